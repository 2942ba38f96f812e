#pragma once

#include <optional>

#include "engine/bricks/BrickExecutionContext.h"
#include "engine/bricks/BrickExecutionResult.h"

namespace kelvora {

// Where one step attempt hands back its result. Made afresh for every attempt and shared with
// the attempt's thread; after an abandonment only that thread still writes it, and nobody reads.
struct StepAttemptBox {
    std::optional<BrickExecutionContext> startingContext;
    std::optional<BrickExecutionResult> result;
    std::optional<BrickExecutionContext> context;
};

} // namespace kelvora
