#pragma once

#include <optional>

#include "devices/ios/SimulatorSnapshot.h"
#include "domain/DeviceRuntimeState.h"

namespace kelvora {

// Decides a tracked simulator's next runtime state from its previous state and the latest
// probe's snapshot (none when the probe did not list it). Pure.
class SimulatorStateReducing {
public:
    virtual ~SimulatorStateReducing() = default;
    virtual DeviceRuntimeState reduce(const DeviceRuntimeState& previous,
                                      const std::optional<SimulatorSnapshot>& snapshot) const = 0;
};

} // namespace kelvora
