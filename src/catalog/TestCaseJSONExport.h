#pragma once

#include <string>
#include <vector>

#include "domain/script/ScriptStep.h"

namespace kelvora {

// Writes a test case as its portable document (schema version "1"): pretty JSON with sorted
// keys and bare slashes, the steps without preflight, each with only the keys its brick uses.
// Never fails: a value that cannot be written (a real that is not finite, text that is not
// UTF-8) gives "{}". Pure; any thread.
std::string exportTestCaseJSON(const std::string& title, const std::string& description,
                               const std::vector<ScriptStep>& steps);

} // namespace kelvora
