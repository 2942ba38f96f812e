#pragma once

#include <cstdint>
#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// The device listing of the catalogue failed: "simctl exited with code <status>: <stderr>".
class SimulatorDiscoveryError : public KelvoraError {
public:
    enum class Case { simctlFailed };

    static SimulatorDiscoveryError simctlFailed(std::int32_t exitCode, std::string stderrText);

    Case errorCase() const { return Case::simctlFailed; }
    std::int32_t exitCode() const { return exitCode_; }
    const std::string& stderrText() const { return stderr_; }

private:
    SimulatorDiscoveryError(std::int32_t exitCode, std::string stderrText);

    std::int32_t exitCode_;
    std::string stderr_;
};

} // namespace kelvora
