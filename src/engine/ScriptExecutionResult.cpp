#include "engine/ScriptExecutionResult.h"

#include <algorithm>
#include <chrono>

namespace kelvora {

ScriptExecutionResult::ScriptExecutionResult(std::vector<StepExecutionOutcome> outcomes, bool forceStopped,
                                             SteadyTime startedAt, const Clock& clock)
    : stepOutcomes(std::move(outcomes)) {
    // Stopped steps, ignored failures and passed steps do not fail a run.
    success = std::none_of(stepOutcomes.begin(), stepOutcomes.end(), [](const StepExecutionOutcome& o) {
        return !o.success && !o.stopped && o.action != PostStepAction::continue_;
    });
    for (const auto& o : stepOutcomes) {
        if (o.action == PostStepAction::pause && !o.success && !o.stopped) {
            pausedAtStep = o.stepIndex;
            break;
        }
    }
    stopped = forceStopped || std::any_of(stepOutcomes.begin(), stepOutcomes.end(),
                                          [](const StepExecutionOutcome& o) { return o.stopped; });
    durationSeconds = std::chrono::duration<double>(clock.elapsedSince(startedAt)).count();
}

} // namespace kelvora
