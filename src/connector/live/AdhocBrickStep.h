#pragma once

#include <string>

#include "connector/protocol/JSONValue.h"
#include "domain/script/ScriptStep.h"

namespace kelvora {

// The one step of a brick.execute request, imported as a one-step scenario document would be.
// Throws -32602 "step is not encodable JSON" or "invalid step: " and the import's reason.
ScriptStep adhocStepFromJSON(const JSONValue& step);

// The raw names of the bricks that may run ad hoc, sorted, joined with ", ".
const std::string& adhocAllowedBrickList();

} // namespace kelvora
