#pragma once

#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include <QObject>

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/avd/AvdLifecycleManager.h"
#include "devices/android/avd/AvdStatus.h"
#include "support/AppLogger.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class AndroidToolRunner;
class AvdRuntimeSupervisor;
class BackgroundTasks;
class Scheduler;
} // namespace kelvora

namespace kelvora::ui {

// The Android page of the Devices window: the last AVD listing, whether a check runs, and the
// lifecycle manager behind the table's actions, which keeps the listing current from the
// emulator supervisor's events. Of two overlapping checks only the newer one's result is
// applied, and only its end clears the flag. UI thread only, except discoverAvds.
class AdbCheckViewModel : public QObject {
    Q_OBJECT

public:
    // Where the listings and the manager's tools come from; defaults are the machine's.
    struct Tools {
        AndroidSDKLocator locator;
        AndroidToolRunner* runner = nullptr;         // the shell runner when null
        std::shared_ptr<BackgroundTasks> tasks;      // the manager's own threads when null
    };

    AdbCheckViewModel(AvdRuntimeSupervisor& supervisor, WorkExecutor& executor, Scheduler& scheduler, Tools tools,
                      QObject* parent = nullptr);
    AdbCheckViewModel(AvdRuntimeSupervisor& supervisor, WorkExecutor& executor, Scheduler& scheduler,
                      QObject* parent = nullptr);
    ~AdbCheckViewModel() override;

    const AvdStatus& avdStatus() const { return avdStatus_; }
    bool isCheckingAvds() const { return isCheckingAvds_; }
    AvdLifecycleManager& lifecycleManager() { return *lifecycleManager_; }
    AvdRuntimeSupervisor& supervisor() { return supervisor_; }

    // Starts a listing on the executor and returns at once.
    void checkAvds();
    // The same listing, run on the calling thread (a worker: it blocks on the tools); the
    // status reaches the model through its thread. Returns the AVDs found, else none.
    std::vector<AvdInfo> discoverAvds(std::stop_token stop = {});

    // The page became visible or went away: the lifecycle subscription follows it.
    void pageShown();
    void pageHidden();

Q_SIGNALS:
    void avdStatusChanged();
    void isCheckingAvdsChanged();

private:
    // The status the manager reads and writes from its threads.
    struct SharedStatus {
        std::mutex mutex;
        AvdStatus status;
    };

    static AvdStatus listAvds(const AndroidSDKLocator& locator, AndroidToolRunner& runner, std::stop_token stop);
    unsigned long long beginCheck();
    void finishCheck(unsigned long long generation, AvdStatus result, const char* finishedText);
    void storeStatus(AvdStatus status);
    // Copies the shared status into the observed one.
    void syncStatus();
    void setChecking(bool checking);

    AvdRuntimeSupervisor& supervisor_;
    WorkExecutor& executor_;
    AndroidSDKLocator locator_;
    AndroidToolRunner& runner_;
    AppLogger logger_{"AdbCheck"};

    AvdStatus avdStatus_;
    bool isCheckingAvds_ = false;
    std::shared_ptr<SharedStatus> shared_ = std::make_shared<SharedStatus>();
    RequestGenerations generations_;
    UiPoster poster_{this};
    std::unique_ptr<AvdLifecycleManager> lifecycleManager_;
};

} // namespace kelvora::ui
