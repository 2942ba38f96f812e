#include "connector/live/AdhocBrickStep.h"

#include <algorithm>
#include <vector>

#include "catalog/TestCaseJSONImport.h"
#include "connector/protocol/ConnectorProtocol.h"
#include "connector/protocol/RPCErrorBody.h"
#include "domain/script/BrickType.h"

namespace kelvora {

ScriptStep adhocStepFromJSON(const JSONValue& step) {
    const JSONValue document =
        JSONValue::object({{"schemaVersion", "1"}, {"title", "adhoc"}, {"steps", JSONValue::array({step})}});
    const auto bytes = document.serialized();
    if (!bytes) throw RPCErrorBody(ConnectorErrorCode::invalidParams, "step is not encodable JSON");
    ImportedTestCase imported;
    try {
        imported = importTestCaseJSON(*bytes);
    } catch (const TestCaseImportError& e) {
        throw RPCErrorBody(ConnectorErrorCode::invalidParams, "invalid step: " + e.errorDescription());
    }
    if (imported.steps.empty()) throw RPCErrorBody(ConnectorErrorCode::invalidParams, "step is not encodable JSON");
    return imported.steps.front();
}

const std::string& adhocAllowedBrickList() {
    static const std::string list = [] {
        std::vector<std::string> names;
        for (const auto& [type, name] : RawEnumTraits<BrickType>::values)
            if (isAdhocExecutable(type)) names.emplace_back(name);
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const auto& name : names) joined += (joined.empty() ? "" : ", ") + name;
        return joined;
    }();
    return list;
}

} // namespace kelvora
