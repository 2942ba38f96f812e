#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/AndroidToolRunner.h"
#include "devices/android/avd/AvdDiscovery.h"
#include "devices/android/avd/AvdStatus.h"
#include "support/BackgroundTasks.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "devices/android/emulator/EmulatorController.h"
#include "support/Scheduler.h"
#include "support/Signal.h"

namespace kelvora {

// Keeps the AVD list of the AVD screen current while emulators start and stop, and carries out
// the user's actions on one AVD (stop, wipe, launch, cancel a stuck launch). The list belongs to
// the owner, read and written through the provider and updater it installs; every change
// replaces one record by a changed copy. Supervisor events are applied at once, and a full
// discovery follows one second after the last event of a burst.
//
// Thread-safe. The provider and updater are called with the manager's lock held: they must be
// quick and must not call back into the manager.
class AvdLifecycleManager {
public:
    using StatusProvider = std::function<AvdStatus()>;
    using StatusUpdater = std::function<void(const AvdStatus&)>;

    static constexpr Duration refreshDelay = std::chrono::seconds(1);
    static constexpr Duration settleDelay = std::chrono::seconds(2);
    // How long a cancelled launch waits for the emulator process to end before the lock goes.
    static constexpr double cancelWaitSeconds = 10;

    explicit AvdLifecycleManager(AvdRuntimeSupervisor& supervisor, AndroidSDKLocator locator = {},
                                 AndroidToolRunner& runner = AndroidToolRunner::shell(),
                                 Scheduler& scheduler = Scheduler::shared(),
                                 std::shared_ptr<BackgroundTasks> tasks = nullptr);
    ~AvdLifecycleManager();
    AvdLifecycleManager(const AvdLifecycleManager&) = delete;
    AvdLifecycleManager& operator=(const AvdLifecycleManager&) = delete;

    void setStatusProvider(StatusProvider provider);
    void setStatusUpdater(StatusUpdater updater);

    void start();
    void stop();
    bool isSubscribed() const;

    // The record is taken by value: the list it came from is replaced while the action runs.
    void stopEmulator(AvdInfo avd);
    void wipeEmulatorData(AvdInfo avd);
    void launchEmulator(AvdInfo avd);
    void cancelLaunch(AvdInfo avd);

    void applyEvent(const EmulatorLifecycleEvent& event);
    void scheduleRefresh();

private:
    struct SlotGate {
        std::mutex mutex;
        std::condition_variable idle;
        bool open = true;
        int inFlight = 0;
    };

    void handleEvent(const EmulatorLifecycleEvent& event);
    void runRefresh(std::uint64_t generation, std::stop_token stop);
    // Replaces the record named `name` by `change` applied to it; nothing when the status is
    // not found or holds no such record. Lock held.
    void updateRecordLocked(const std::string& name, const std::function<void(AvdInfo&)>& change);
    void updateRecord(const std::string& name, const std::function<void(AvdInfo&)>& change);
    void pause(std::stop_token stop);

    AvdRuntimeSupervisor& supervisor_;
    AndroidSDKLocator locator_;
    EmulatorController controller_;
    AvdDiscovery discovery_;
    Scheduler& scheduler_;
    Clock& clock_;

    mutable std::mutex mutex_;
    StatusProvider provider_ = [] { return AvdStatus::unknown(); };
    StatusUpdater updater_ = [](const AvdStatus&) {};
    bool subscribed_ = false;
    std::uint64_t refreshGeneration_ = 0;
    ScheduledWork pendingRefresh_;

    std::shared_ptr<SlotGate> gate_ = std::make_shared<SlotGate>();
    Connection subscription_;
    std::shared_ptr<BackgroundTasks> tasks_;  // last: its threads end before the members above go
};

} // namespace kelvora
