/*
 * Describes the connector's methods for clients that build their calls from JSON Schema. The
 * hand-written table in methodDocs holds the texts and parameters, advertisedConnectorMethods
 * decides which methods appear and in what order, and findConnectorMethod supplies the scope;
 * connectorMethodsDescribe joins the three by method name. paramSchema turns one parameter row
 * into its schema, with the brick names from bricksDescribe as the allowed values of a step's
 * brickType. The compiler does not tie the table to the handlers, so a handler that starts reading
 * another parameter needs its row changed by hand.
 */
#include "connector/methods/ConnectorMethodGuide.h"

#include <string_view>
#include <vector>

#include "connector/methods/AppConnectorBackend.h"
#include "connector/methods/ConnectorCapabilities.h"

namespace kelvora {

namespace {

// What a parameter looks like in JSON, as paramSchema spells it: uuid is a string with a format,
// scenario and step are objects with members of their own. A new kind needs a case there, or its
// schema would carry a description and no type.
enum class ParamKind { string, number, boolean, uuid, scenario, step };

// One parameter of a method. The views point at string literals in methodDocs, which live as long
// as the program. Limits and defaults have no field, so they reach the client only as words in
// description: maxLines of app.log says 1 to 2000, default 500, and its handler clamps with the
// same numbers.
struct ParamDoc {
    std::string_view name;
    ParamKind kind;
    bool required;
    std::string_view description;
};

struct MethodDoc {
    std::string_view method;
    std::string_view description;
    std::vector<ParamDoc> params;
};

using K = ParamKind;

// The table is built on the first call and then shared; initialisation of a local static is
// thread-safe, which matters as requests may run at once. Row order has no effect on the answer,
// and a row whose method is not advertised never shows up in it.
const std::vector<MethodDoc>& methodDocs() {
    static const std::vector<MethodDoc> docs = {
        {"connector.status", "Checks the connection to Kelvora and names the current organization.", {}},
        {"connector.describe",
         "Describes what the connector offers: the scenario document format (TestCaseImportV1), every brick a "
         "scenario may use and the methods.",
         {}},
        {"bricks.describe",
         "Lists every brick a scenario step may use, with its category, parameters and caveats.",
         {}},
        {"testfiles.list", "Lists the build files (APK, IPA) registered in Kelvora, with their application.", {}},
        {"apps.list", "Lists the applications under test.", {}},
        {"scenario.list", "Lists the test cases (scenarios) with their application and step count.", {}},
        {"scenario.get",
         "Returns one test case as a TestCaseImportV1 document.",
         {{"id", K::uuid, true, "The scenario's id (from scenario.list)."}}},
        {"devices.list", "Lists the emulators and simulators Kelvora can run on, and whether each is ready.", {}},
        {"app.log",
         "Reads the end of Kelvora's application log.",
         {{"sinceMinutes", K::number, false, "Only entries of the last minutes; all entries when omitted."},
          {"maxLines", K::number, false, "At most this many lines (1 to 2000, default 500)."}}},
        {"device.checkRoot",
         "Checks whether an Android device's adb can run as root (some bricks need it).",
         {{"deviceId", K::string, true, "The device's id (from devices.list)."}}},
        {"scenario.validate",
         "Checks a TestCaseImportV1 document without storing it and lists its problems.",
         {{"scenario", K::scenario, true, "The scenario document."}}},
        {"scenario.create",
         "Stores a new test case from a TestCaseImportV1 document for an application.",
         {{"appId", K::uuid, true, "The application's id (from apps.list)."},
          {"scenario", K::scenario, true, "The scenario document."}}},
        {"scenario.update",
         "Replaces the steps and texts of a test case with a TestCaseImportV1 document.",
         {{"scenarioId", K::uuid, true, "The scenario's id."},
          {"scenario", K::scenario, true, "The scenario document."}}},
        {"scenario.publish",
         "Marks a test case as ready.",
         {{"scenarioId", K::uuid, true, "The scenario's id."}}},
        {"run.start",
         "Starts a test case on a device with a build file. Answers at once with the run's id; follow it with "
         "run.get or run.wait.",
         {{"scenarioId", K::uuid, true, "The scenario to run (from scenario.list)."},
          {"deviceId", K::string, true, "The device (from devices.list)."},
          {"fileId", K::uuid, true, "The build file to install (from testfiles.list)."}}},
        {"run.get",
         "Returns a run's phase, its steps so far and, once prepared, its session.",
         {{"runId", K::uuid, true, "The run's id (from run.start)."}}},
        {"run.wait",
         "Waits until a run ends or the time is up, then returns its status.",
         {{"runId", K::uuid, true, "The run's id."},
          {"maxWaitSeconds", K::number, false, "How long to wait at most (up to 25 seconds)."}}},
        {"run.cancel", "Cancels a run.", {{"runId", K::uuid, true, "The run's id."}}},
        {"run.pause", "Pauses a run at its next step.", {{"runId", K::uuid, true, "The run's id."}}},
        {"run.resume", "Resumes a paused run.", {{"runId", K::uuid, true, "The run's id."}}},
        {"sessions.list",
         "Lists the latest test sessions, newest first.",
         {{"limit", K::number, false, "At most this many sessions (1 to 200, default 50)."}}},
        {"session.export",
         "Exports a session (logs, screenshots, report) as a folder.",
         {{"sessionId", K::uuid, true, "The session's id (from sessions.list or run.get)."},
          {"destination", K::string, false, "An existing folder under the home folder; a temporary one when omitted."},
          {"locale", K::string, false, "The report's language, for example en."}}},
        {"session.stopDevice",
         "Stops the device of a session.",
         {{"sessionId", K::uuid, true, "The session's id."}}},
        {"log.export",
         "Exports Kelvora's application log as a file.",
         {{"sinceMinutes", K::number, false, "Only entries of the last minutes; all entries when omitted."},
          {"destination", K::string, false, "An existing folder under the home folder; a temporary one when omitted."}}},
        {"run.log.get",
         "Reads the end of a run's session log.",
         {{"runId", K::uuid, true, "The run's id."},
          {"maxLines", K::number, false, "At most this many lines (1 to 2000, default 500)."}}},
        {"authoring.guide",
         "Returns the guide to writing scenario documents, whole or one section.",
         {{"section", K::string, false, "The section to return; the whole guide when omitted."}}},
        {"device.readScreen",
         "Reads the text on the screen of a session's live device.",
         {{"sessionId", K::uuid, true, "The session whose device to read."},
          {"targetLanguage", K::string, false, "The language of the screen's text, for example en."}}},
        {"app.getAuthoringNotes",
         "Reads an application's authoring notes: the index, or one topic.",
         {{"appId", K::uuid, true, "The application's id (from apps.list)."},
          {"topic", K::string, false, "The topic to read; the index when omitted."}}},
        {"app.updateAuthoringNotes",
         "Writes one topic of an application's authoring notes.",
         {{"appId", K::uuid, true, "The application's id."},
          {"topic", K::string, true, "The topic, a lowercase kebab slug such as checkout-flow."},
          {"notes", K::string, true, "The topic's text; empty to clear it."},
          {"kind", K::string, false, "The kind of topic."},
          {"description", K::string, false, "One line saying what the topic is about."}}},
        {"app.deleteAuthoringNotesTopic",
         "Deletes one topic of an application's authoring notes.",
         {{"appId", K::uuid, true, "The application's id."}, {"topic", K::string, true, "The topic."}}},
        {"brick.execute",
         "Runs one brick on the live device of a finished session, as a probe.",
         {{"sessionId", K::uuid, true, "The session whose device to use (its device must still be alive)."},
          {"step", K::step, true, "One step in TestCaseImportV1 form."}}},
    };
    return docs;
}

// Collects the brickType names in bricksDescribe's order, so the values offered for a step are the
// same set that bricksDescribe lists.
JSONValue brickTypes() {
    JSONValue::Array names;
    // Kept in a named value because asArray points into it; looping straight over the result of a
    // bricksDescribe call could leave the loop reading a destroyed temporary.
    const JSONValue bricks = bricksDescribe();
    for (const auto& brick : *bricks.asArray())
        if (const auto* type = brick.member("brickType")) names.push_back(*type);
    return JSONValue(std::move(names));
}

// Starts from the description and adds the type and whatever else the kind needs. Whether the
// parameter is required is not recorded here, since JSON Schema lists that on the enclosing
// object; the caller does it.
JSONValue paramSchema(const ParamDoc& p, const JSONValue& bricks) {
    JSONValue schema = JSONValue::object({{"description", std::string(p.description)}});
    switch (p.kind) {
    case K::string: schema.set("type", "string"); break;
    case K::number: schema.set("type", "number"); break;
    case K::boolean: schema.set("type", "boolean"); break;
    case K::uuid:
        schema.set("type", "string");
        schema.set("format", "uuid");
        break;
    case K::scenario:
        schema.set("type", "object");
        // Outlines the document only: steps is an array of objects whose members are left open.
        // The const must stay equal to the schemaVersion that connectorCapabilities announces, "1"
        // as a string and not a number.
        schema.set("properties",
                   JSONValue::object({{"schemaVersion", JSONValue::object({{"type", "string"}, {"const", "1"}})},
                                      {"title", JSONValue::object({{"type", "string"}})},
                                      {"description", JSONValue::object({{"type", "string"}})},
                                      {"steps", JSONValue::object({{"type", "array"},
                                                                   {"items", JSONValue::object({{"type", "object"}})}})}}));
        // As far as this schema goes, schemaVersion may be left out, but when present it must
        // match the const.
        schema.set("required", JSONValue::array({"title", "steps"}));
        break;
    case K::step:
        schema.set("type", "object");
        // Names only brickType; JSON Schema lets other members through unless additionalProperties
        // forbids them, so a step's own parameters can be sent beside it.
        schema.set("properties",
                   JSONValue::object({{"brickType", JSONValue::object({{"type", "string"}, {"enum", bricks}})}}));
        schema.set("required", JSONValue::array({"brickType"}));
        break;
    }
    return schema;
}

} // namespace

JSONValue connectorMethodsDescribe() {
    // Computed once for the whole answer and handed to each paramSchema call, though just the step
    // kind uses it.
    const JSONValue bricks = brickTypes();
    JSONValue::Array methods;
    for (const auto name : advertisedConnectorMethods) {
        const MethodDoc* doc = nullptr;
        // Runs to the end without a break, so of two rows with the same method the later would
        // win. The pointer stays valid because the table is static.
        for (const auto& d : methodDocs())
            if (d.method == name) doc = &d;
        JSONValue properties = JSONValue::object();
        JSONValue::Array required;
        // Without a row the method is still listed, with an empty properties object and its own
        // name as description.
        if (doc)
            for (const auto& p : doc->params) {
                properties.set(std::string(p.name), paramSchema(p, bricks));
                if (p.required) required.emplace_back(std::string(p.name));
            }
        // For run.wait this gives runId as a uuid string and maxWaitSeconds as a number under
        // properties, with runId alone in required.
        JSONValue schema = JSONValue::object({{"type", "object"}, {"properties", std::move(properties)}});
        // Left out when empty, as older JSON Schema drafts demand at least one entry in required.
        if (!required.empty()) schema.set("required", JSONValue(std::move(required)));
        const ConnectorMethod* row = findConnectorMethod(name);
        methods.push_back(JSONValue::object({
            {"method", std::string(name)},
            {"scope", row ? JSONValue(std::string(toRaw(row->scope))) : JSONValue()},
            {"description", doc ? JSONValue(std::string(doc->description)) : JSONValue(std::string(name))},
            {"inputSchema", std::move(schema)},
        }));
    }
    return JSONValue::object({{"methods", JSONValue(std::move(methods))}});
}

} // namespace kelvora
