#pragma once

#include <functional>
#include <string>

#include <QObject>

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/adb/AdbStatus.h"
#include "devices/android/avd/AvdStatus.h"
#include "support/AppLogger.h"
#include "ui/base/UiPoster.h"

namespace kelvora {
class AndroidToolRunner;
}

namespace kelvora::ui {

class WorkExecutor;

// Finds adb, then the machine's AVDs, for a picker of emulators; performs no device action.
// Both steps are injected and blocking: they run on the executor, their results come back to
// the model's thread. A discovery started while one runs is ignored. UI thread only.
class AvdPickerViewModel : public QObject {
    Q_OBJECT

public:
    using DiscoverAdb = std::function<AdbStatus()>;
    using ListAvds = std::function<AvdStatus(const std::string& adbPath)>;

    struct Discovery {
        DiscoverAdb discoverAdb;
        ListAvds listAvds;
    };
    // The machine's: adb from the locator (an empty path is notFound), the AVDs from the listing.
    static Discovery machineDiscovery(AndroidSDKLocator locator = {}, AndroidToolRunner* runner = nullptr);

    AvdPickerViewModel(DiscoverAdb discoverAdb, ListAvds listAvds, WorkExecutor& executor, QObject* parent = nullptr);

    const AdbStatus& adbStatus() const { return adbStatus_; }
    const AvdStatus& avdStatus() const { return avdStatus_; }
    bool isCheckingAdb() const { return isCheckingAdb_; }
    bool isCheckingAvds() const { return isCheckingAvds_; }

    void startDiscovery();

Q_SIGNALS:
    // A status or flag took a new value.
    void changed();

private:
    void fetchAvds();
    template <class T>
    void assign(T& field, T value);

    DiscoverAdb discoverAdb_;
    ListAvds listAvds_;
    WorkExecutor& executor_;
    AppLogger logger_{"AvdPicker"};

    AdbStatus adbStatus_;
    AvdStatus avdStatus_;
    bool isCheckingAdb_ = false;
    bool isCheckingAvds_ = false;
    UiPoster poster_{this};
};

} // namespace kelvora::ui
