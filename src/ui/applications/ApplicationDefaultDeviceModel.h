#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "devices/android/avd/AvdInfo.h"
#include "devices/ios/SimulatorInfo.h"
#include "domain/Platform.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"
#include "ui/devices/AvdPickerViewModel.h"

namespace kelvora {
class UserDefaults;
}

namespace kelvora::ui {

// Where the section's device lists come from: the AVDs through an AVD picker model over
// these two steps (adb, then its AVDs), the simulators from the listing. Blocking; an empty
// function lists nothing.
struct DefaultDeviceDiscovery {
    AvdPickerViewModel::Discovery avds;
    std::function<std::vector<SimulatorInfo>(std::stop_token)> discoverSimulators;
};

// One entry of a default-device picker: "— None —" (no value), a listed device, or a stored
// value that is not listed, marked unavailable.
struct DefaultDeviceEntry {
    QString text;
    std::optional<std::string> value;
    friend bool operator==(const DefaultDeviceEntry&, const DefaultDeviceEntry&) = default;
};

// The default emulator and simulator of one tested application on this computer: the device
// lists discovered once, the pickers' entries, and the choice written to the store. UI
// thread only; the discoveries run on the executor.
class ApplicationDefaultDeviceModel : public QObject {
    Q_OBJECT

public:
    ApplicationDefaultDeviceModel(const Uuid& appId, UserDefaults& defaults, DefaultDeviceDiscovery discovery,
                                  WorkExecutor& executor, QObject* parent = nullptr);

    // Starts both discoveries, once per model.
    void load();
    bool isDiscovering(Platform platform) const;
    std::vector<DefaultDeviceEntry> entries(Platform platform) const;
    // The stored default, read from the store on every call.
    std::optional<std::string> storedDefault(Platform platform) const;
    void choose(Platform platform, const std::optional<std::string>& device);
    int revision() const { return revision_; }

Q_SIGNALS:
    void changed();

private:
    Uuid appId_;
    UserDefaults& defaults_;
    DefaultDeviceDiscovery discovery_;
    WorkExecutor& executor_;
    AvdPickerViewModel* avdPicker_;
    bool didLoad_ = false;
    bool checkingAvds_ = false;
    bool checkingSimulators_ = false;
    std::vector<AvdInfo> avds_;
    std::vector<SimulatorInfo> simulators_;
    int revision_ = 0;
    UiPoster poster_{this};
    RequestGenerations generations_;
};

} // namespace kelvora::ui
