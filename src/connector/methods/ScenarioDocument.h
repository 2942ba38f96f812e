#pragma once

#include <optional>
#include <string>
#include <vector>

#include "connector/protocol/JSONValue.h"
#include "domain/script/ScenarioLintWarning.h"

namespace kelvora {

class TestCaseImportError;

// The JSON bytes of params' "scenario" member (any value, null included). Throws -32602
// "requires a 'scenario' document (TestCaseImportV1)" without one, and "scenario document
// could not be encoded" for a value JSON cannot carry.
std::string scenarioDocumentData(const std::optional<JSONValue>& params);

// The import problem as scenario.validate reports it: message, code and the case's values.
JSONValue importIssueJSON(const TestCaseImportError& error);

// [{"stepIndex", "rule", "message"}, ...] in the lint's order.
JSONValue lintWarningsJSON(const std::vector<ScenarioLintWarning>& warnings);

} // namespace kelvora
