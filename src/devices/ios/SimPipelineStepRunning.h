#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "devices/ios/SimulatorInfo.h"
#include "support/Clock.h"

namespace kelvora {

// The three steps of the simulator preparation pipeline that the control adapter forwards
// to: the device check, the toolchain check and the readiness wait. Each writes its own
// application-log and run-log lines (none to a session log when `sessionLogFile` is absent).
class SimPipelineStepRunning {
public:
    virtual ~SimPipelineStepRunning() = default;

    // The listed simulator with that UDID, or none.
    virtual std::optional<SimulatorInfo> preflightCheck(const std::string& udid,
                                                        const std::optional<std::filesystem::path>& sessionLogFile,
                                                        int stepIndex, std::stop_token stop) = 0;
    virtual bool checkToolchain(const std::optional<std::filesystem::path>& sessionLogFile, int stepIndex,
                                std::stop_token stop) = 0;
    // True when the simulator is booted and ready within `timeout`.
    virtual bool waitUntilReady(const std::string& udid, const std::filesystem::path& sessionLogFile, int stepIndex,
                                Duration timeout, std::stop_token stop) = 0;
};

} // namespace kelvora
