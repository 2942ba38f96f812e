#include "devices/ios/preparation/SimPreparationService.h"

#include "sessions/SessionControlBridge.h"

namespace kelvora {

bool SimPreparationService::isAborted(std::stop_token stop, const SessionControlBridge* bridge) {
    return stop.stop_requested() || (bridge && bridge->abortRequested.get());
}

SimPipelineResult SimPreparationService::failureResult(const SimPipelineError& error, std::stop_token stop,
                                                       const SessionControlBridge* bridge,
                                                       std::map<std::string, PipelineStepOutcome> steps) {
    SimPipelineResult result;
    result.success = false;
    result.steps = std::move(steps);
    result.error = isAborted(std::move(stop), bridge) ? SimPipelineError::cancelled() : error;
    return result;
}

} // namespace kelvora
