#pragma once

#include <cstdint>
#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// The probe's device listing failed.
//  simctlFailed: "simctl list devices exited with code <status>: <stderr>"
//  listingUndecodable: "Failed to parse devices JSON: <reason>"
class SimulatorProbeError : public KelvoraError {
public:
    enum class Case { simctlFailed, listingUndecodable };

    static SimulatorProbeError simctlFailed(std::int32_t exitCode, std::string stderrText);
    static SimulatorProbeError listingUndecodable(std::string reason);

    Case errorCase() const { return case_; }
    std::int32_t exitCode() const { return exitCode_; }
    // The standard error of simctlFailed, the reason of listingUndecodable.
    const std::string& detail() const { return detail_; }

private:
    SimulatorProbeError(Case c, std::string description, std::int32_t exitCode, std::string detail);

    Case case_;
    std::int32_t exitCode_;
    std::string detail_;
};

} // namespace kelvora
