#pragma once

#include <map>
#include <optional>
#include <string>

#include "devices/ios/SimPipelineError.h"
#include "domain/PipelineStepOutcome.h"
#include "engine/ScriptExecutionResult.h"

namespace kelvora {

// What a simulator preparation pipeline run came to.
struct SimPipelineResult {
    // True only when the pipeline ran to its end without a failure.
    bool success = false;
    // The outcome of each step reached, by step name.
    std::map<std::string, PipelineStepOutcome> steps;
    // Why the run did not succeed; absent on success.
    std::optional<SimPipelineError> error;
    // The script engine's result when the script was run.
    std::optional<ScriptExecutionResult> scriptResult;
};

} // namespace kelvora
