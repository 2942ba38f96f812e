#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "domain/DeviceLifecycleEvent.h"
#include "domain/DeviceRuntimeState.h"

namespace kelvora {

// The last runtime state heard of each device (AVD name or simulator UDID). Entries are
// replaced by later events and never removed. Safe to use from any thread.
class DeviceLivenessRegistry {
public:
    static DeviceLivenessRegistry& shared();

    // The state an event leaves its device in.
    static DeviceRuntimeState stateAfter(const DeviceLifecycleEvent& event);

    void record(const DeviceLifecycleEvent& event);
    // Nothing for a device never heard of; true while booting or running.
    std::optional<bool> isAlive(const std::string& deviceName) const;
    std::optional<DeviceRuntimeState> state(const std::string& deviceName) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, DeviceRuntimeState> states_;
};

} // namespace kelvora
