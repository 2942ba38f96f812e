#pragma once

#include <memory>

#include "devices/ios/SimulatorProbing.h"
#include "devices/ios/SimulatorReadinessChecking.h"
#include "support/Clock.h"

namespace kelvora {

// Lists every simulator once ("simctl list devices -j") and builds a snapshot of each
// requested one that is listed, with the readiness checks for booted ones (run in parallel
// across simulators). Logs under "SimulatorProbe". Holds no mutable state; calls may overlap.
class SimulatorProbe final : public SimulatorProbing {
public:
    explicit SimulatorProbe(std::shared_ptr<const SimulatorReadinessChecking> readinessChecker,
                            Duration commandTimeout = std::chrono::seconds(10), Clock& clock = Clock::system());

    // Throws SimulatorProbeError when the listing exits non-zero or does not decode.
    Result probe(const std::set<SimulatorIdentity>& identities, std::stop_token stop = {}) override;

    Duration commandTimeout() const { return commandTimeout_; }

private:
    std::shared_ptr<const SimulatorReadinessChecking> readinessChecker_;
    Duration commandTimeout_;
    Clock& clock_;
};

} // namespace kelvora
