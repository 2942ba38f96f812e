#pragma once

#include <set>
#include <stop_token>
#include <unordered_map>

#include "devices/ios/SimulatorIdentity.h"
#include "devices/ios/SimulatorSnapshot.h"

namespace kelvora {

// One look at a set of simulators.
class SimulatorProbing {
public:
    using Result = std::unordered_map<SimulatorIdentity, SimulatorSnapshot>;

    virtual ~SimulatorProbing() = default;
    // A snapshot for each requested simulator that the listing shows; a simulator missing from
    // it has none. Throws when the listing cannot be had or read (the caller then changes
    // nothing), including the runner's ShellTimeoutError and CancellationError.
    virtual Result probe(const std::set<SimulatorIdentity>& identities, std::stop_token stop = {}) = 0;
};

} // namespace kelvora
