#pragma once

#include <optional>

#include "control/StopInitiator.h"
#include "domain/script/BrickType.h"
#include "engine/PostStepAction.h"
#include "logs/RunText.h"

namespace kelvora {

// The verdict on one step the loop handled.
struct StepExecutionOutcome {
    int stepIndex = 0; // 0-based
    BrickType brickType = BrickType::preflight;
    // Passed; a step skipped because it was already done counts as passed.
    bool success = false;
    // The brick's message on success, the failure detail on a final failure, the stop message.
    RunText message;
    int attempts = 0;
    PostStepAction action = PostStepAction::continue_;
    // Ended by a stop (operator, connector, skip, sign-out, cancellation) or a lost device.
    bool stopped = false;
    // Failed, but its failure policy is `ignore`.
    bool skipped = false;
    // Time the run spent paused around this step.
    std::optional<double> pausedSeconds;
    // Who stopped the run; empty otherwise (also for a lost device).
    std::optional<StopInitiator> stoppedBy;

    friend bool operator==(const StepExecutionOutcome&, const StepExecutionOutcome&) = default;
};

} // namespace kelvora
