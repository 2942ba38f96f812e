/*
 * Turns the "scenario" parameter into JSON text for the importer, and turns import problems and
 * lint findings back into JSON for replies. The functions keep no state: a handler fetches the
 * text first, then reports either the import error or the warnings of an accepted document. A
 * document that is missing or cannot be encoded leaves as an RPCErrorBody with invalidParams.
 */
#include "connector/methods/ScenarioDocument.h"

#include "catalog/TestCaseJSONImport.h"
#include "connector/protocol/ConnectorProtocol.h"
#include "connector/protocol/RPCErrorBody.h"

namespace kelvora {

std::string scenarioDocumentData(const std::optional<JSONValue>& params) {
    const JSONValue* document = params ? params->member("scenario") : nullptr;
    if (!document)
        throw RPCErrorBody(ConnectorErrorCode::invalidParams, "requires a 'scenario' document (TestCaseImportV1)");
    auto bytes = document->serialized();
    if (!bytes) throw RPCErrorBody(ConnectorErrorCode::invalidParams, "scenario document could not be encoded");
    // The text sits inside the optional, so without the move it would be copied on return.
    return std::move(*bytes);
}

JSONValue importIssueJSON(const TestCaseImportError& e) {
    using Case = TestCaseImportError::Case;
    auto issue = JSONValue::object({{"message", e.errorDescription()}});
    // Called only in the cases tied to one step; the others leave stepIndex out of the issue
    // altogether.
    const auto step = [&] { issue.set("stepIndex", e.stepIndex()); };
    switch (e.kind()) {
    case Case::invalidJSON:
        issue.set("code", "invalidJSON");
        issue.set("detail", e.underlying());
        break;
    case Case::unsupportedSchemaVersion:
        issue.set("code", "unsupportedSchemaVersion");
        issue.set("found", e.found());
        break;
    case Case::unknownBrickType:
        issue.set("code", "unknownBrickType");
        step();
        issue.set("raw", e.raw());
        break;
    case Case::preflightNotAllowed:
        issue.set("code", "preflightNotAllowed");
        step();
        break;
    case Case::missingRequiredParameter:
        issue.set("code", "missingRequiredParameter");
        step();
        issue.set("brick", e.brick());
        issue.set("parameter", e.parameter());
        break;
    case Case::invalidEnumValue: {
        issue.set("code", "invalidEnumValue");
        step();
        issue.set("parameter", e.parameter());
        issue.set("raw", e.raw());
        // Here "expected" is an array of the accepted values, whereas numericOutOfRange puts a
        // range under the same key, so a reader of the issue must look at "code" first.
        JSONValue::Array expected(e.expectedValues().begin(), e.expectedValues().end());
        issue.set("expected", JSONValue(std::move(expected)));
        break;
    }
    case Case::numericOutOfRange:
        issue.set("code", "numericOutOfRange");
        step();
        issue.set("parameter", e.parameter());
        issue.set("value", e.value());
        issue.set("expected", e.expectedRange());
        break;
    case Case::emptyTitle: issue.set("code", "emptyTitle"); break;
    case Case::noSteps: issue.set("code", "noSteps"); break;
    }
    return issue;
}

JSONValue lintWarningsJSON(const std::vector<ScenarioLintWarning>& warnings) {
    // With no warnings the result is an empty array, not null.
    JSONValue::Array out;
    for (const auto& w : warnings)
        out.push_back(JSONValue::object({{"stepIndex", w.stepIndex}, {"rule", w.rule}, {"message", w.message}}));
    return JSONValue(std::move(out));
}

} // namespace kelvora
