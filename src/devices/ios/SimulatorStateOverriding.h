#pragma once

#include "devices/ios/SimulatorIdentity.h"
#include "domain/DeviceRuntimeState.h"

namespace kelvora {

// The two calls through which a user-started boot or shutdown is told to the simulator
// supervisor, so its polling does not undo the transition. Thread-safe.
class SimulatorStateOverriding {
public:
    virtual ~SimulatorStateOverriding() = default;
    // Sets the state by hand (tracking the simulator if needed) and announces the change.
    virtual void overrideState(const DeviceRuntimeState& state, const SimulatorIdentity& identity) = 0;
    // Records `starting` for a simulator the supervisor does not track yet; no event, no
    // override time. A tracked simulator keeps its state.
    virtual void markStartingIfUntracked(const SimulatorIdentity& identity) = 0;
};

} // namespace kelvora
