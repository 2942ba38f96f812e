#pragma once

#include <set>

#include "domain/script/BrickCategory.h"

namespace kelvora {

struct BrickExecutionContext;
struct ScriptStep;

namespace PermissionPreStep {

// The categories of the bricks that act on the screen, before which armed permission answers run.
const std::set<BrickCategory>& screenBrickCategories();

// Whether the armed answer runs before the step: armed, a screen brick other than the permission
// bricks themselves, and a device attached.
bool applies(const ScriptStep& step, const BrickExecutionContext& context);

} // namespace PermissionPreStep
} // namespace kelvora
