#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "domain/script/BrickType.h"
#include "domain/script/StepExecutionState.h"
#include "support/Uuid.h"

namespace kelvora::ui {

// One row of a live session's steps column.
struct ExecutableStep {
    Uuid id;
    std::int64_t index = 0; // position in the script, preflight first
    BrickType brickType = BrickType::preflight;
    std::string title;
    std::optional<std::string> subtitle;
    StepExecutionState state = StepExecutionState::pending();

    friend bool operator==(const ExecutableStep&, const ExecutableStep&) = default;
};

// The colour class of a live session's status line.
enum class StatusTone { running, passed, failed, other, neutral };

} // namespace kelvora::ui
