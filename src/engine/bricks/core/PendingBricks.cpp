// The bricks not built yet: each answers a plain failure. A brick that lands moves its
// definition out of this file into its own.
#include "engine/bricks/core/BrickExecutor.h"

namespace kelvora {

BrickExecutionResult BrickExecutor::pickFromList(const ScriptStep& step, BrickExecutionContext&) {
    return notAvailable(step.brickType);
}

BrickExecutionResult BrickExecutor::filterAndTap(const ScriptStep& step, BrickExecutionContext&) {
    return notAvailable(step.brickType);
}

BrickExecutionResult BrickExecutor::toggleRowControl(const ScriptStep& step, BrickExecutionContext&) {
    return notAvailable(step.brickType);
}

} // namespace kelvora
