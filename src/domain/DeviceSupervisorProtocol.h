#pragma once

#include <functional>
#include <string>

#include "domain/DeviceLifecycleEvent.h"
#include "domain/DeviceRuntimeState.h"
#include "domain/Platform.h"
#include "support/Signal.h"

namespace kelvora {

// What the device monitor needs of a device runtime supervisor, so that it follows emulators
// and simulators alike.
class DeviceSupervisorProtocol {
public:
    virtual ~DeviceSupervisorProtocol() = default;

    virtual Platform platform() const = 0;
    // The stored state of a device (AVD name or simulator UDID); unknown when untracked.
    virtual DeviceRuntimeState runtimeState(const std::string& deviceId) const = 0;
    // Subscribes to the lifecycle events emitted after the call, until the connection ends.
    [[nodiscard]] virtual Connection deviceLifecycleEvents(std::function<void(const DeviceLifecycleEvent&)> slot) = 0;
};

} // namespace kelvora
