#pragma once

#include <memory>

#include "devices/ios/SimPipelineStepRunning.h"
#include "devices/ios/SimulatorControlling.h"

namespace kelvora {

// The production SimulatorControlling: each operation forwards to one SimctlClient operation
// with a fixed time-out (shutdown, erase, boot 30 s; opening the Simulator 10 s; install 60 s;
// launch 15 s), or to one step of the preparation pipeline. Nothing is retried, cached or
// logged here, except that without pipeline steps the three pipeline operations answer false
// with a warning, as for a missing toolchain. Stateless apart from the pipeline steps it is
// given; cheap to build.
class RealSimulatorControl final : public SimulatorControlling {
public:
    explicit RealSimulatorControl(std::shared_ptr<SimPipelineStepRunning> pipelineSteps = nullptr);

    bool preflightCheck(const std::string& udid, int stepIndex, std::stop_token stop = {}) override;
    bool checkToolchain(int stepIndex, std::stop_token stop = {}) override;
    bool shutdown(const std::string& udid, std::stop_token stop = {}) override;
    bool erase(const std::string& udid, std::stop_token stop = {}) override;
    bool boot(const std::string& udid, std::stop_token stop = {}) override;
    bool openSimulatorApp(std::stop_token stop = {}) override;
    bool waitUntilReady(const std::string& udid, const std::filesystem::path& sessionLogFile, int stepIndex,
                        Duration timeout, std::stop_token stop = {}) override;
    bool install(const std::string& udid, const std::string& appPath, std::stop_token stop = {}) override;
    std::optional<std::int64_t> launch(const std::string& udid, const std::string& bundleId,
                                       std::stop_token stop = {}) override;

    static constexpr Duration shutdownTimeout = std::chrono::seconds(30);
    static constexpr Duration eraseTimeout = std::chrono::seconds(30);
    static constexpr Duration bootTimeout = std::chrono::seconds(30);
    static constexpr Duration openSimulatorTimeout = std::chrono::seconds(10);
    static constexpr Duration installTimeout = std::chrono::seconds(60);
    static constexpr Duration launchTimeout = std::chrono::seconds(15);

private:
    std::shared_ptr<SimPipelineStepRunning> pipelineSteps_;
};

} // namespace kelvora
