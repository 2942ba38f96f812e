#pragma once

#include <optional>
#include <vector>

#include "engine/StepExecutionOutcome.h"
#include "support/Clock.h"

namespace kelvora {

// The result of one script run. Callers look at `stopped` before `success`: a stopped run
// whose steps all passed is successful and stopped.
struct ScriptExecutionResult {
    bool success = true;
    std::vector<StepExecutionOutcome> stepOutcomes;
    bool stopped = false;
    // The first step whose failure paused the run.
    std::optional<int> pausedAtStep;
    double durationSeconds = 0;

    ScriptExecutionResult() = default;
    // `stopped` forces the result's stopped flag; any stopped outcome sets it too.
    ScriptExecutionResult(std::vector<StepExecutionOutcome> outcomes, bool stopped, SteadyTime startedAt,
                          const Clock& clock = Clock::system());
};

} // namespace kelvora
