/*
 * Turns a pipeline failure into a result, letting an abort take precedence over the error that was
 * reported.
 */
#include "devices/ios/preparation/SimPreparationService.h"

#include "devices/PreparationSteps.h"

namespace kelvora {

bool SimPreparationService::isAborted(std::stop_token stop, const SessionControlBridge* bridge) {
    return isPreparationAborted(std::move(stop), bridge);
}

SimPipelineResult SimPreparationService::failureResult(const SimPipelineError& error, std::stop_token stop,
                                                       const SessionControlBridge* bridge,
                                                       std::map<std::string, PipelineStepOutcome> steps) {
    SimPipelineResult result;
    result.success = false;
    result.steps = std::move(steps);
    // Checked when the result is built: a step that failed because the run was being stopped is
    // reported as cancelled, not as its own error.
    result.error = isAborted(std::move(stop), bridge) ? SimPipelineError::cancelled() : error;
    return result;
}

} // namespace kelvora
