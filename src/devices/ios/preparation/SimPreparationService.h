#pragma once

#include <map>
#include <stop_token>
#include <string>

#include "devices/ios/preparation/SimPipelineResult.h"

namespace kelvora {

class SessionControlBridge;

// The simulator preparation service. So far the two operations its pipeline uses to turn a
// failure into a result.
class SimPreparationService {
public:
    // True when the run's stop token has been asked to stop, or the bridge (when given) has
    // a stop request pending (`abortRequested`).
    static bool isAborted(std::stop_token stop, const SessionControlBridge* bridge);

    // A failed result with the steps so far and no script result. Its error is `cancelled`
    // when the run is aborted at this moment, whatever failed, else the given error.
    static SimPipelineResult failureResult(const SimPipelineError& error, std::stop_token stop,
                                           const SessionControlBridge* bridge,
                                           std::map<std::string, PipelineStepOutcome> steps);
};

} // namespace kelvora
