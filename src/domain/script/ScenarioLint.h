#pragma once

#include <vector>

#include "domain/script/ScenarioLintWarning.h"

namespace kelvora {

struct ScriptStep;

// Reviews a script against the authoring rules and returns advisory warnings: first the
// per-step rules for every step in order, then the whole-script rules. Never changes or
// rejects the script.
std::vector<ScenarioLintWarning> lintScenario(const std::vector<ScriptStep>& steps);

} // namespace kelvora
