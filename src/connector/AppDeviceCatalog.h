#pragma once

#include <functional>

#include "connector/ConnectorDeviceCatalog.h"
#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/AndroidToolRunner.h"
#include "devices/android/adb/ADBDevice.h"
#include "devices/android/avd/AvdInfo.h"
#include "devices/ios/SimulatorInfo.h"

namespace kelvora {

// Lists the AVDs, then the iOS simulators, then what `adb devices` shows, each in its tool's
// order. A running emulator therefore appears twice (as its AVD and as its serial); the two
// entries are not linked. Holds no state; blocking.
class AppDeviceCatalog final : public ConnectorDeviceCatalog {
public:
    using SimulatorLister = std::function<std::vector<SimulatorInfo>(std::stop_token)>;

    // `simulators` defaults to the simctl listing; it may throw, which leaves them out.
    explicit AppDeviceCatalog(AndroidSDKLocator locator = {}, AndroidToolRunner& runner = AndroidToolRunner::shell(),
                              SimulatorLister simulators = {});

    std::vector<ConnectorDevice> devices(std::stop_token stop = {}) override;

    static ConnectorDevice fromAvd(const AvdInfo& avd);
    static ConnectorDevice fromSimulator(const SimulatorInfo& simulator);
    static ConnectorDevice fromAdb(const ADBDevice& device);

private:
    AndroidSDKLocator locator_;
    AndroidToolRunner& runner_;
    SimulatorLister simulators_;
};

} // namespace kelvora
