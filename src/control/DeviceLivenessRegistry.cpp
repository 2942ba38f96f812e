/*
 * Turns lifecycle events into the latest runtime state per device name. record maps an event with
 * stateAfter and overwrites the entry; state reads it back under the same mutex, and isAlive
 * derives its answer from state.
 */
#include "control/DeviceLivenessRegistry.h"

namespace kelvora {

DeviceLivenessRegistry& DeviceLivenessRegistry::shared() {
    static DeviceLivenessRegistry registry;
    return registry;
}

DeviceRuntimeState DeviceLivenessRegistry::stateAfter(const DeviceLifecycleEvent& event) {
    using Kind = DeviceLifecycleEvent::Kind;
    const std::string id = event.deviceId().value_or("");
    switch (event.kind()) {
    case Kind::appeared: return DeviceRuntimeState::booting(id);
    case Kind::bootCompleted:
    case Kind::running: return DeviceRuntimeState::running(id);
    case Kind::stopping: return DeviceRuntimeState::stopping(id);
    case Kind::stopped: return DeviceRuntimeState::stopped();
    // The id stays optional here, whereas booting, running and stopping get an empty string when
    // the event has none.
    case Kind::lost: return DeviceRuntimeState::lost(event.deviceId());
    case Kind::failed: return DeviceRuntimeState::failed(event.reason().value_or(""));
    }
    return DeviceRuntimeState::unknown();
}

void DeviceLivenessRegistry::record(const DeviceLifecycleEvent& event) {
    auto next = stateAfter(event);
    std::lock_guard lock(mutex_);
    states_.insert_or_assign(event.deviceName(), std::move(next));
}

// Any other recorded state, such as stopping or lost, gives false, which callers must tell apart
// from the empty answer.
std::optional<bool> DeviceLivenessRegistry::isAlive(const std::string& deviceName) const {
    const auto current = state(deviceName);
    if (!current) return std::nullopt;
    const auto kind = current->kind();
    return kind == DeviceRuntimeState::Kind::booting || kind == DeviceRuntimeState::Kind::running;
}

std::optional<DeviceRuntimeState> DeviceLivenessRegistry::state(const std::string& deviceName) const {
    std::lock_guard lock(mutex_);
    const auto it = states_.find(deviceName);
    if (it == states_.end()) return std::nullopt;
    // Copied out while the lock is held, so a later record does not change the caller's value.
    return it->second;
}

} // namespace kelvora
