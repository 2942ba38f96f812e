#pragma once

#include <optional>

#include "devices/ios/SimulatorIdentity.h"
#include "devices/ios/SimulatorStateReducing.h"
#include "domain/DeviceLifecycleEvent.h"

namespace kelvora {

// The transitions of a simulator's runtime state, and the event that announces each change.
class SimulatorStateMachine final : public SimulatorStateReducing {
public:
    DeviceRuntimeState reduce(const DeviceRuntimeState& previous,
                              const std::optional<SimulatorSnapshot>& snapshot) const override;

    // The event announcing a change from `from` to `to` (called only when they differ), if
    // any. Events name the simulator by its UDID and carry the platform iOS.
    static std::optional<DeviceLifecycleEvent> lifecycleEvent(const SimulatorIdentity& identity,
                                                              const DeviceRuntimeState& from,
                                                              const DeviceRuntimeState& to);
};

} // namespace kelvora
