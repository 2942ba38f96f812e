/*
 * Builds the answers that tell a client what the connector offers. Bricks are walked in allCases
 * order, looked up in BrickCatalogue and turned into JSON one at a time; bricksDescribe collects
 * them, and connectorCapabilities wraps that list with the scenario contract and the method names.
 * Nothing is cached here, so each call builds its JSON afresh.
 */
#include "connector/methods/ConnectorCapabilities.h"

#include "domain/script/BrickCatalogue.h"

namespace kelvora {

// The array size is part of the type: one name too many fails to compile, but one too few compiles
// and leaves an empty name at the end, so change the 31 here and in the header together with the
// list.
const std::array<std::string_view, 31> advertisedConnectorMethods = {
    "connector.status", "connector.describe", "bricks.describe", "testfiles.list", "apps.list",
    "scenario.list", "scenario.get", "devices.list", "app.log", "device.checkRoot",
    "scenario.validate", "scenario.create", "scenario.update", "scenario.publish", "run.start",
    "run.get", "run.wait", "run.cancel", "run.pause", "run.resume",
    "sessions.list", "session.export", "session.stopDevice", "log.export", "run.log.get",
    "authoring.guide", "device.readScreen", "app.getAuthoringNotes", "app.updateAuthoringNotes",
    "app.deleteAuthoringNotesTopic", "brick.execute",
};

JSONValue describeBrick(BrickType type, const BrickDescriptor& d) {
    JSONValue::Array params;
    // Walks the enum, not the descriptor's set, so parameter names come out in the same order for
    // every brick.
    for (BrickParam p : allCases<BrickParam>())
        if (d.params.contains(p)) params.emplace_back(std::string(toRaw(p)));
    auto out = JSONValue::object({
        {"brickType", std::string(toRaw(type))},
        {"category", std::string(toRaw(d.category))},
        {"params", JSONValue(std::move(params))},
        {"requiresAdbRoot", d.requiresAdbRoot},
        {"requiresFoundElement", d.requiresFoundElement},
        {"producesFoundElement", d.producesFoundElement},
        {"allowedAdHoc", isAdhocExecutable(type)},
    });
    // These three keys appear only when they say something, so a client must read a missing
    // experimental as false.
    if (d.experimental) out.set("experimental", true);
    if (d.verdictCaveat) out.set("verdictCaveat", std::string(toRaw(*d.verdictCaveat)));
    if (!d.caveatNote.empty()) out.set("caveatNote", std::string(d.caveatNote));
    return out;
}

std::optional<JSONValue> describeBrick(BrickType type) {
    for (const auto& entry : BrickCatalogue::entries())
        if (entry.type == type) return describeBrick(type, entry.descriptor);
    return std::nullopt;
}

JSONValue bricksDescribe() {
    JSONValue::Array bricks;
    for (BrickType type : allCases<BrickType>()) {
        if (type == BrickType::preflight) continue;
        if (auto d = describeBrick(type)) bricks.push_back(std::move(*d));
    }
    return JSONValue(std::move(bricks));
}

JSONValue connectorCapabilities() {
    JSONValue::Array methods;
    for (auto m : advertisedConnectorMethods) methods.emplace_back(std::string(m));
    return JSONValue::object({
        {"scenarioContract", JSONValue::object({{"schema", "TestCaseImportV1"}, {"schemaVersion", "1"}})},
        {"bricks", bricksDescribe()},
        {"devices", JSONValue::array()},
        {"methods", JSONValue(std::move(methods))},
    });
}

} // namespace kelvora
