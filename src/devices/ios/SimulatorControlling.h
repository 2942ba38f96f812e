#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "support/Clock.h"

namespace kelvora {

// The simulator operations through which the brick executor drives a simulator. None
// throws: each reports failure through its result.
class SimulatorControlling {
public:
    virtual ~SimulatorControlling() = default;

    // Whether simctl lists the simulator.
    virtual bool preflightCheck(const std::string& udid, int stepIndex, std::stop_token stop = {}) = 0;
    // Whether the Xcode tools answer.
    virtual bool checkToolchain(int stepIndex, std::stop_token stop = {}) = 0;
    virtual bool shutdown(const std::string& udid, std::stop_token stop = {}) = 0;
    virtual bool erase(const std::string& udid, std::stop_token stop = {}) = 0;
    virtual bool boot(const std::string& udid, std::stop_token stop = {}) = 0;
    virtual bool openSimulatorApp(std::stop_token stop = {}) = 0;
    // Whether the simulator is booted and ready within `timeout`.
    virtual bool waitUntilReady(const std::string& udid, const std::filesystem::path& sessionLogFile, int stepIndex,
                                Duration timeout, std::stop_token stop = {}) = 0;
    virtual bool install(const std::string& udid, const std::string& appPath, std::stop_token stop = {}) = 0;
    // The launched process id, or none.
    virtual std::optional<std::int64_t> launch(const std::string& udid, const std::string& bundleId,
                                               std::stop_token stop = {}) = 0;
};

} // namespace kelvora
