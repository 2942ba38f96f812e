#include "devices/ios/RealSimulatorControl.h"

#include "devices/ios/SimctlClient.h"
#include "support/AppLogger.h"

namespace kelvora {

namespace {

// Without the preparation pipeline the pipeline steps answer as a missing toolchain would.
bool pipelineMissing(int stepIndex) {
    static const AppLogger log("RealSimulatorControl");
    log.warning("[" + std::to_string(stepIndex) + "] iOS toolchain unavailable: no simulator preparation pipeline");
    return false;
}

} // namespace

RealSimulatorControl::RealSimulatorControl(std::shared_ptr<SimPipelineStepRunning> pipelineSteps)
    : pipelineSteps_(std::move(pipelineSteps)) {}

bool RealSimulatorControl::preflightCheck(const std::string& udid, int stepIndex, std::stop_token stop) {
    if (!pipelineSteps_) return pipelineMissing(stepIndex);
    return pipelineSteps_->preflightCheck(udid, std::nullopt, stepIndex, std::move(stop)).has_value();
}

bool RealSimulatorControl::checkToolchain(int stepIndex, std::stop_token stop) {
    if (!pipelineSteps_) return pipelineMissing(stepIndex);
    return pipelineSteps_->checkToolchain(std::nullopt, stepIndex, std::move(stop));
}

bool RealSimulatorControl::shutdown(const std::string& udid, std::stop_token stop) {
    return SimctlClient::shutdown(udid, shutdownTimeout, std::move(stop));
}

bool RealSimulatorControl::erase(const std::string& udid, std::stop_token stop) {
    return SimctlClient::erase(udid, eraseTimeout, std::move(stop));
}

bool RealSimulatorControl::boot(const std::string& udid, std::stop_token stop) {
    return SimctlClient::boot(udid, bootTimeout, std::move(stop));
}

bool RealSimulatorControl::openSimulatorApp(std::stop_token stop) {
    return SimctlClient::openSimulatorApp(openSimulatorTimeout, std::move(stop));
}

bool RealSimulatorControl::waitUntilReady(const std::string& udid, const std::filesystem::path& sessionLogFile,
                                          int stepIndex, Duration timeout, std::stop_token stop) {
    if (!pipelineSteps_) return pipelineMissing(stepIndex);
    return pipelineSteps_->waitUntilReady(udid, sessionLogFile, stepIndex, timeout, std::move(stop));
}

bool RealSimulatorControl::install(const std::string& udid, const std::string& appPath, std::stop_token stop) {
    return SimctlClient::install(udid, appPath, installTimeout, std::move(stop));
}

std::optional<std::int64_t> RealSimulatorControl::launch(const std::string& udid, const std::string& bundleId,
                                                         std::stop_token stop) {
    return SimctlClient::launch(udid, bundleId, launchTimeout, std::move(stop));
}

} // namespace kelvora
