/*
 * Serves a team's applications, test cases, suites, plans, file records, presets and sessions,
 * kept as JSON documents in one record store. Most writing routes go through create or modify,
 * which resolve the caller's team, check the body and run a small callback that builds or edits
 * the document. A callback refuses the request by returning a reply, and then nothing it did to
 * the document is stored. Otherwise write stamps and stores the document and adds a change record.
 * syncPage later hands out records by these stamps, while the history and the session search do
 * their own paging.
 */
#include "TeamService.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "AccountDirectory.h"
#include "BackendStore.h"
#include "RecordSchema.h"
#include "Router.h"
#include "support/Clock.h"
#include "support/DateTime.h"
#include "support/Uuid.h"

namespace kelvora::backend {

using nlohmann::json;
using T = RecordSchema::Type;

namespace {

// kind is the name under which the store keeps a record, entityType its name in change records,
// and listKey the array it joins on a sync page. versioned and hasUpdatedAt decide which of these
// two fields write puts into the document; the stored record gets a version number either way.
struct KindInfo {
    const char* kind;
    const char* entityType;
    const char* listKey;
    bool versioned;
    bool hasUpdatedAt;
};

// A kind that can come out of the team feed needs a row here, because syncPage looks up the kind
// of each row it gets. An empty entityType keeps write from adding a change record.
constexpr KindInfo kKinds[] = {
    {"application", "TESTED_APPLICATION", "applications", true, true},
    {"testCase", "TEST_CASE", "testCases", true, true},
    {"testFileInfo", "TEST_FILE_INFO", "testFileInfos", false, true},
    {"preset", "SCRIPT_PRESET", "presets", true, true},
    {"testSuite", "TEST_SUITE", "testSuites", false, true},
    {"testPlan", "TEST_PLAN", "testPlans", false, true},
    {"testSession", "TEST_SESSION", "testSessions", false, false},
    {"changeRecord", "", "changeRecords", false, false},
    {"sessionTag", "", "sessionTags", false, false},
    {"notesRevision", "", "notesRevisions", false, false},
};

// No route takes a kind from its request, so an unknown one is a programming error: this throws
// and makes no reply.
const KindInfo& kindInfo(const std::string& kind) {
    for (const auto& k : kKinds)
        if (kind == k.kind) return k;
    throw std::logic_error("unknown record kind " + kind);
}

// Brings an identifier to the one spelling used for storing and comparing, so that ids differing
// in letter case still meet in plain string comparisons. Text that is not a UUID gives nullopt.
std::optional<std::string> normalizedId(const std::string& text) {
    auto id = Uuid::parse(text);
    if (!id) return std::nullopt;
    return id->toString();
}

// nullopt means broken JSON. The text "null" is valid JSON and gets through here; the schema check
// then refuses it because it is not an object.
std::optional<json> parseBody(const std::string& body) {
    auto j = json::parse(body, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// Copies the listed keys from the body, identifiers ("...Id") upper-cased; an absent or null key
// clears the field.
void assign(json& doc, const json& body, std::initializer_list<const char*> keys) {
    // Erasing from a null document throws, so a builder that starts with an empty document must
    // list a required key first: storing that one turns the document into an object. In an update
    // the rule means replacement: a PUT without "tag" removes the stored tag.
    for (const char* key : keys) {
        auto it = body.find(key);
        const std::string_view name(key);
        if (it == body.end() || it->is_null()) {
            doc.erase(key);
        } else if (it->is_string() && name.size() > 2 && name.substr(name.size() - 2) == "Id") {
            // Of the keys passed by the callers, applicationId is the one that ends this way. A
            // key such as bundleIdentifier does not and is copied as sent.
            doc[key] = normalizedId(it->get<std::string>()).value_or(it->get<std::string>());
        } else {
            doc[key] = *it;
        }
    }
}

// The list must have passed a uuidList check, because each parse result is dereferenced without a
// test. Order and duplicates are kept.
json normalizedIdList(const json& list) {
    json out = json::array();
    for (const auto& e : list) out.push_back(*normalizedId(e.get<std::string>()));
    return out;
}

ApiReply entityNotFound() { return ApiReply::error(404, "NOT_FOUND", "The requested entity was not found."); }

ApiReply teamBadRequest(const std::string& message) { return ApiReply::error(400, "VALIDATION_ERROR", message); }

// A missing, null or non-text field counts as different, so callers need not test for the field
// first.
bool sameText(const json& doc, const char* key, const std::string& value) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_string() && it->get<std::string>() == value;
}

bool archived(const json& doc) { return doc.value("isArchived", false); }

// Answers the change word that modify passes on to write, or an empty string when the document is
// archived already. In that case nothing is stored, and the first archivedAt and archivedBy stay.
// The variant matches what modify expects of its callback; neither this nor restore makes a reply.
std::variant<std::string, ApiReply> archive(const TeamContext& ctx, json& doc, const std::string& now) {
    if (archived(doc)) return std::string();
    doc["isArchived"] = true;
    doc["archivedAt"] = now;
    doc["archivedBy"] = ctx.caller.userId;
    return std::string("archived");
}

std::variant<std::string, ApiReply> restore(json& doc) {
    if (!archived(doc)) return std::string();
    doc["isArchived"] = false;
    doc.erase("archivedAt");
    doc.erase("archivedBy");
    return std::string("restored");
}

// Guards against lost updates. Two clients read version 3; the first sends 3, passes, and write
// stores 4; the second also sends 3 and gets 409. The body must have passed a schema that requires
// version, because at() throws on a missing key.
std::optional<ApiReply> versionCheck(const json& doc, const json& body) {
    if (body.at("version").get<std::int64_t>() != doc.value("version", std::int64_t{0}))
        return ApiReply::error(409, "VERSION_CONFLICT", "The entity was changed by someone else.");
    return std::nullopt;
}

// Adds or removes `value` in the list under `key`; answers whether the list changed.
bool editList(json& doc, const char* key, const std::string& value, bool add) {
    // Seeded sessions can lack the list, so a missing one starts out empty. If the edit then
    // changes nothing, the new list is not stored either, because the callers report no change.
    if (!doc.contains(key) || !doc[key].is_array()) doc[key] = json::array();
    auto& list = doc[key];
    auto it = std::find(list.begin(), list.end(), json(value));
    // Nothing to do when the wish matches the state: adding a value that is present (true == true)
    // or removing one that is absent (false == false). Past this line the iterator is valid
    // whenever add is false.
    if (add == (it != list.end())) return false;
    if (add) list.push_back(value);
    else list.erase(it);
    return true;
}

// Create schemas let the client choose the id, which makes a repeated request recognisable. Update
// schemas leave it out, since the id comes from the path. Applications, test cases and presets
// also require the version that versionCheck compares.
const RecordSchema kCreateApplication{{"appName", T::text, true}, {"tag", T::text, false},
                                      {"appDescription", T::text, false}, {"id", T::uuid, false}};
const RecordSchema kUpdateApplication{{"appName", T::text, true}, {"tag", T::text, false},
                                      {"appDescription", T::text, false}, {"version", T::integer, true}};
// createdVia is accepted at creation and is absent from the update schema, so later edits leave it
// as it was.
const RecordSchema kCreateTestCase{{"title", T::text, true},           {"testDescription", T::text, false},
                                   {"testScript", T::text, false},     {"applicationId", T::uuid, false},
                                   {"applicationName", T::text, false}, {"id", T::uuid, false},
                                   {"createdVia", T::text, false}};
const RecordSchema kUpdateTestCase{{"title", T::text, true},           {"testDescription", T::text, false},
                                   {"testScript", T::text, false},     {"applicationId", T::uuid, false},
                                   {"applicationName", T::text, false}, {"version", T::integer, true}};
// File records have no update schema: after creation they can just be archived and restored.
// applicationId is required, which the duplicate check in the create route relies on.
const RecordSchema kCreateTestFileInfo{
    {"id", T::uuid, false},           {"applicationId", T::uuid, true},       {"fileName", T::text, true},
    {"downloadUrl", T::text, true},   {"checksum", T::text, false},           {"fileSizeBytes", T::integer, false},
    {"platform", T::text, false},     {"bundleIdentifier", T::text, false},   {"shortVersion", T::text, false},
    {"buildNumber", T::text, false},  {"minimumOSVersion", T::text, false},   {"architectures", T::text, false},
    {"isSimulatorCompatible", T::boolean, false}, {"branchKind", T::text, true}, {"fileDescription", T::text, false}};
const RecordSchema kCreatePreset{{"id", T::uuid, false}, {"name", T::text, true}, {"presetDescription", T::text, false},
                                 {"steps", T::text, false}, {"sharingScope", T::text, true}};
// sharingScope is missing here on purpose of the flow: an edit cannot move a preset between
// scopes, and copy-to-team makes a new team preset instead.
const RecordSchema kUpdatePreset{{"name", T::text, true}, {"presetDescription", T::text, false},
                                 {"steps", T::text, false}, {"version", T::integer, true}};
const RecordSchema kCreateTestSuite{{"id", T::uuid, false}, {"applicationId", T::uuid, true}, {"name", T::text, true},
                                    {"suiteDescription", T::text, false}};
// Suites and plans carry no version in their documents, so their edits have no conflict check and
// the last writer wins.
const RecordSchema kUpdateTestSuite{{"name", T::text, true}, {"suiteDescription", T::text, false}};
// The body replaces the whole list; there is no route for adding or removing a single case. An
// empty list is accepted and detaches the cases.
const RecordSchema kSetSuiteCases{{"caseIds", T::uuidList, true}};
const RecordSchema kCreateTestPlan{{"id", T::uuid, false}, {"name", T::text, true}, {"planDescription", T::text, false}};
const RecordSchema kUpdateTestPlan{{"name", T::text, true}, {"planDescription", T::text, false}};
const RecordSchema kSetPlanSuites{{"suiteIds", T::uuidList, true}};
const RecordSchema kShareBody{{"recipientUserId", T::uuid, true}};
const RecordSchema kTagBody{{"tagId", T::uuid, true}};
// Unlike the other create schemas this one requires the id, so a session sent twice is found by
// create and not stored a second time. createdAt is required too, and the search sorts and pages
// by it.
const RecordSchema kCreateTestSession{
    {"id", T::uuid, true},
    {"platform", T::text, true},
    {"applicationName", T::text, true},
    {"fileName", T::text, true},
    {"applicationId", T::uuid, false},
    {"fileId", T::uuid, false},
    {"testCaseId", T::uuid, false},
    {"testCaseName", T::text, false},
    {"testCaseSnapshot", T::text, false},
    {"status", T::text, true},
    {"reportPath", T::text, false},
    {"logFolderPath", T::text, false},
    {"logFilePath", T::text, false},
    {"createdAt", T::text, true},
    {"startedAt", T::text, false},
    {"finishedAt", T::text, false},
    {"scriptSucceeded", T::boolean, false},
    {"sessionTimeout", T::integer, true},
    {"wipeData", T::boolean, true},
    {"keepAlive", T::boolean, true},
    {"verboseLogcat", T::boolean, true},
    {"avdName", T::text, false},
    {"avdDisplayName", T::text, false},
    {"avdApiLevel", T::text, false},
    {"avdAndroidVersion", T::text, false},
    {"simulatorUdid", T::text, false},
    {"simulatorName", T::text, false},
    {"simulatorRuntime", T::text, false},
    {"avdScreenWidth", T::integer, false},
    {"avdScreenHeight", T::integer, false},
    {"avdDensity", T::integer, false},
    {"avdAbi", T::text, false},
    {"avdPath", T::text, false},
    {"simulatorRuntimeVersion", T::text, false},
    {"simulatorDeviceTypeIdentifier", T::text, false},
    {"origin", T::text, false},
    {"originSuiteId", T::uuid, false},
    {"originSuiteName", T::text, false},
};

} // namespace

TeamService::TeamService(BackendStore& store, AccountDirectory& accounts, AuthService& auth)
    : store_(store), accounts_(accounts), auth_(auth) {}

// Creation, update and archive times all come from the store's clock, so they can be compared with
// one another.
std::string TeamService::nowText(BackendStore& store) { return formatIso8601(store.clock().now(), true); }

// Turns a request into the caller, the team and the role, or into the reply to send back. Every
// route here starts with it, directly or through create and modify. The team comes from the
// caller's current membership and not from the request, so a client cannot name another team.
std::variant<TeamContext, ApiReply> TeamService::context(const ApiRequest& request) {
    auto who = auth_.authenticate(request);
    if (auto* reply = std::get_if<ApiReply>(&who)) return *reply;
    const auto& caller = std::get<Caller>(who);
    auto membership = accounts_.currentMembership(caller.userId);
    if (!membership) return ApiReply::error(403, "NOT_ORG_MEMBER", "You are not a member of a team.");
    return TeamContext{caller, membership->orgId, membership->role};
}

// Fetches a record for a caller and enforces the team boundary. A malformed id gets the same 404
// as an unknown one, while a record of another team gets 403. Code that calls store_.find directly
// has to compare orgId itself.
std::variant<StoredRecord, ApiReply> TeamService::load(const TeamContext& ctx, const std::string& kind,
                                                       const std::string& id) {
    const auto normalized = normalizedId(id);
    if (!normalized) return entityNotFound();
    auto record = store_.find(kind, *normalized);
    if (!record) return entityNotFound();
    if (record->orgId != ctx.orgId)
        return ApiReply::error(403, "NOT_ORG_MEMBER", "The entity belongs to another team.");
    return *record;
}

// Stores the document and, for kinds with an entityType, a change record holding a snapshot of it.
// It sets updatedAt and version in the caller's document, so callers must dump their answer after
// this call, or the client would keep an outdated version. The document needs its id by now,
// because at() throws without one.
void TeamService::write(const TeamContext& ctx, const std::string& kind, json& doc, std::int64_t version,
                        const std::string& changeType) {
    const auto& info = kindInfo(kind);
    const std::string now = nowText(store_);
    if (info.hasUpdatedAt) doc["updatedAt"] = now;
    if (info.versioned) doc["version"] = version;
    StoredRecord record;
    record.kind = kind;
    record.id = doc.at("id").get<std::string>();
    record.orgId = ctx.orgId;
    // A fresh stamp on each write is what brings a changed record into the sync feed again, also
    // for sessions, which have no updatedAt.
    record.stamp = store_.nextStamp();
    record.version = version;
    // The owner is the one named in the document, not the person editing, so a teammate's edit
    // does not take over the record.
    record.ownerId = doc.value("ownerId", ctx.caller.userId);
    record.doc = doc.dump();
    store_.put(record);
    if (changeType.empty() || info.entityType[0] == '\0') return;

    json change = {{"id", Uuid::generate().toString()},
                   {"orgId", ctx.orgId},
                   {"entityType", info.entityType},
                   {"entityId", record.id},
                   {"authorId", ctx.caller.userId},
                   {"changeType", changeType},
                   {"snapshot", record.doc},
                   {"createdAt", now}};
    // The display name is stored as it is now, so a later renaming does not alter the history.
    // Without a user or a name the key is left out.
    if (auto user = accounts_.user(ctx.caller.userId); user && !user->displayName.empty())
        change["authorName"] = user->displayName;
    StoredRecord changeRecord;
    changeRecord.kind = "changeRecord";
    changeRecord.id = change["id"].get<std::string>();
    changeRecord.orgId = ctx.orgId;
    // The change record shares the stamp of the entity it describes and takes no new one.
    changeRecord.stamp = record.stamp;
    changeRecord.version = 1;
    changeRecord.ownerId = ctx.caller.userId;
    // The type and id are repeated outside the JSON text, next to the team, matching the values by
    // which changeRecordsOf is asked for an entity's history.
    changeRecord.refType = info.entityType;
    changeRecord.refId = record.id;
    changeRecord.doc = change.dump();
    store_.put(changeRecord);
}

// Runs the common path of the create routes. The order matters: the schema check comes before the
// id is read, the lookup of an existing record before the callback. If the callback ran first, a
// repeated request would meet its own record in the name check and get 409 instead of the first
// answer.
ApiReply TeamService::create(ApiRequest& request, const std::string& kind, const RecordSchema& schema,
                             const Build& build) {
    auto c = context(request);
    if (auto* reply = std::get_if<ApiReply>(&c)) return *reply;
    const auto& ctx = std::get<TeamContext>(c);
    const auto body = parseBody(request.body);
    if (!body) return teamBadRequest("The body is not JSON.");
    if (auto problem = schema.check(*body)) return teamBadRequest(*problem);

    // The schema has checked a given id already, so the parse result can be dereferenced. A null
    // or absent id gets a generated one.
    std::string id = body->contains("id") && (*body)["id"].is_string() ? *normalizedId((*body)["id"].get<std::string>())
                                                                        : Uuid::generate().toString();
    // A repeated create (an answer lost on the way) gets the first answer again.
    if (auto existing = store_.find(kind, id)) {
        // The team is compared before anything is returned, so an id used by another team does not
        // reveal that team's document.
        if (existing->orgId != ctx.orgId)
            return ApiReply::error(403, "NOT_ORG_MEMBER", "The entity belongs to another team.");
        if (auto stored = store_.storedReply("create|" + kind + "|" + id))
            return ApiReply::json(stored->status, stored->body);
        // A record can exist without a stored answer, for example one from seedRecord. The client
        // then gets the current document with 200 instead of 201.
        return ApiReply::json(200, existing->doc);
    }
    auto built = build(ctx, *body);
    if (auto* reply = std::get_if<ApiReply>(&built)) return *reply;
    json doc = std::get<json>(std::move(built));
    const std::string now = nowText(store_);
    // These fields are set after the callback, so values for id, team, owner or archive state that
    // came in with the body are overwritten. createdAt is the exception: a session brings its own,
    // and other kinds get the current time.
    doc["id"] = id;
    doc["orgId"] = ctx.orgId;
    doc["ownerId"] = ctx.caller.userId;
    doc["isArchived"] = false;
    doc["createdAt"] = doc.value("createdAt", now);
    write(ctx, kind, doc, 1, "created");
    // Dumped after write, which has added version and updatedAt. The same text is stored and sent,
    // so a repeated create answers with the first state even if the record was edited in between.
    const std::string answer = doc.dump();
    store_.storeReply("create|" + kind + "|" + id, 201, answer);
    return ApiReply::json(201, answer);
}

// Runs the common path of the routes that change one record named by "id" in the path. The
// callback edits a copy and answers a change word, an empty string for no change, or a reply that
// refuses. A null schema means that the request body is not read at all, and the callback gets an
// empty object.
ApiReply TeamService::modify(ApiRequest& request, const std::string& kind, const RecordSchema* schema,
                             const Mutate& mutate) {
    auto c = context(request);
    if (auto* reply = std::get_if<ApiReply>(&c)) return *reply;
    const auto& ctx = std::get<TeamContext>(c);
    // The record is loaded before the body is looked at, so an unknown id gives 404 even when the
    // body is broken as well.
    auto loaded = load(ctx, kind, request.param("id"));
    if (auto* reply = std::get_if<ApiReply>(&loaded)) return *reply;
    const auto& record = std::get<StoredRecord>(loaded);
    json body = json::object();
    if (schema) {
        auto parsed = parseBody(request.body);
        if (!parsed) return teamBadRequest("The body is not JSON.");
        if (auto problem = schema->check(*parsed)) return teamBadRequest(*problem);
        body = std::move(*parsed);
    }
    json doc = json::parse(record.doc);
    auto result = mutate(ctx, doc, body);
    if (auto* reply = std::get_if<ApiReply>(&result)) return *reply;
    const auto& change = std::get<std::string>(result);
    // The version grows by one for each stored change: a record at 3 is written as 4. With an
    // empty change word there is no write, no stamp and no change record, and the client gets the
    // present document with 200. That makes repeated archive or share requests harmless.
    if (!change.empty()) write(ctx, kind, doc, record.version + 1, change);
    return ApiReply::json(200, doc.dump());
}

// The handlers capture this, so the service must outlive the router.
void TeamService::registerRoutes(Router& router) {
    router.add("GET", "api/v1/sync", [this](ApiRequest& r) { return syncPage(r); });
    router.add("GET", "api/v1/change-records", [this](ApiRequest& r) { return changeRecords(r); });
    router.add("GET", "api/v1/test-sessions/search", [this](ApiRequest& r) { return searchSessions(r); });
    addCatalogueRoutes(router);
    addSessionRoutes(router);
}

// Registers the routes of everything except sessions. The rules they share are local lambdas
// defined first. Route handlers run long after this method has returned, so they must capture
// these helpers by value; a reference would dangle.
void TeamService::addCatalogueRoutes(Router& router) {
    // A body without an application passes, since a test case may stand alone. An application of
    // another team is treated as missing. The id has been checked by the schema, which is why it
    // is dereferenced directly.
    auto appExists = [this](const TeamContext& ctx, const json& body) {
        auto it = body.find("applicationId");
        if (it == body.end() || it->is_null()) return true;
        auto app = store_.find("application", *normalizedId(it->get<std::string>()));
        return app && app->orgId == ctx.orgId;
    };
    // Looks for an unarchived record of the team with exactly this name, letter case included. An
    // archived record does not hold its name. With scopeKey set, records count just when that
    // field matches as well: suites use it to keep names unique within an application instead of
    // the whole team.
    auto nameTaken = [this](const TeamContext& ctx, const char* kind, const char* key, const std::string& name,
                            const std::string& exceptId, const std::string& scopeKey = {},
                            const std::string& scopeValue = {}) {
        for (const auto& r : store_.list(ctx.orgId, kind)) {
            // An update passes its own id here; otherwise saving a record under its unchanged name
            // would be reported as a duplicate.
            if (r.id == exceptId) continue;
            const json doc = json::parse(r.doc);
            if (archived(doc) || !sameText(doc, key, name)) continue;
            if (!scopeKey.empty() && !sameText(doc, scopeKey.c_str(), scopeValue)) continue;
            return true;
        }
        return false;
    };
    // Promoting a suite or plan: every member must be ready first.
    auto promote = [this](const char* listKey, const char* memberKind, const char* members, const char* advice) {
        return [=, this](const TeamContext&, json& doc, const json&) -> std::variant<std::string, ApiReply> {
            if (sameText(doc, "status", "READY"))
                return ApiReply::error(409, "ALREADY_TEAM", "It is already promoted.");
            int drafts = 0;
            for (const auto& id : doc.value(listKey, json::array())) {
                auto member = store_.find(memberKind, id.get<std::string>());
                // A member that has been removed counts as a draft too. With three cases, one
                // READY, one DRAFT and one gone, drafts is 2 and the answer is 409 with "2
                // attached test case(s) are still drafts. Publish them first." An empty list gives
                // 0, so the promotion goes through.
                if (!member || !sameText(json::parse(member->doc), "status", "READY")) ++drafts;
            }
            if (drafts > 0)
                return ApiReply::error(409, "DRAFT_CHILD_BLOCKS_PROMOTE",
                                       std::to_string(drafts) + " attached " + members + " are still drafts. " +
                                           advice + " them first.");
            doc["status"] = "READY";
            return std::string("updated");
        };
    };
    auto duplicateName = [] {
        return ApiReply::error(409, "DUPLICATE_NAME", "An entity with this name already exists.");
    };
    auto archiveOp = [this](const TeamContext& ctx, json& doc, const json&) { return archive(ctx, doc, nowText(store_)); };
    auto restoreOp = [](const TeamContext&, json& doc, const json&) { return restore(doc); };
    // This helper runs just during registration and may capture by reference; the two handlers it
    // adds copy kind and the operation. Neither route takes a body, hence the null schema.
    auto addArchiveRestore = [&](const std::string& path, const std::string& kind) {
        router.add("DELETE", path + "/{id}", [=, this](ApiRequest& r) { return modify(r, kind, nullptr, archiveOp); });
        router.add("POST", path + "/{id}/restore",
                   [=, this](ApiRequest& r) { return modify(r, kind, nullptr, restoreOp); });
    };

    // Tested applications.
    router.add("POST", "api/v1/applications", [=, this](ApiRequest& r) {
        return create(r, "application", kCreateApplication,
                      [=](const TeamContext& ctx, const json& body) -> std::variant<json, ApiReply> {
                          // No id is excluded, since the new record is not in the store yet.
                          if (nameTaken(ctx, "application", "appName", body["appName"], {})) return duplicateName();
                          json doc;
                          // appName is required and comes first, which turns the null document
                          // into an object before an absent tag is erased from it.
                          assign(doc, body, {"appName", "tag", "appDescription"});
                          // Applications belong to the team from the start and have no draft
                          // state, unlike test cases.
                          doc["sharingScope"] = "TEAM";
                          return doc;
                      });
    });
    router.add("PUT", "api/v1/applications/{id}", [=, this](ApiRequest& r) {
        return modify(r, "application", &kUpdateApplication,
                      [=](const TeamContext& ctx, json& doc, const json& body) -> std::variant<std::string, ApiReply> {
                          // The version goes first: a client with an outdated copy should hear
                          // about the conflict rather than about a name taken from old data.
                          if (auto conflict = versionCheck(doc, body)) return *conflict;
                          if (nameTaken(ctx, "application", "appName", body["appName"], doc["id"]))
                              return duplicateName();
                          assign(doc, body, {"appName", "tag", "appDescription"});
                          return std::string("updated");
                      });
    });
    addArchiveRestore("api/v1/applications", "application");

    // Test cases.
    router.add("POST", "api/v1/test-cases", [=, this](ApiRequest& r) {
        return create(r, "testCase", kCreateTestCase,
                      [=](const TeamContext& ctx, const json& body) -> std::variant<json, ApiReply> {
                          if (!appExists(ctx, body)) return teamBadRequest("The application does not exist.");
                          json doc;
                          assign(doc, body,
                                 {"title", "testDescription", "testScript", "applicationId", "applicationName",
                                  "createdVia"});
                          // A new test case starts as a draft and blocks the promotion of suites
                          // that hold it until the publish route makes it TEAM and READY.
                          doc["sharingScope"] = "LOCAL";
                          doc["status"] = "DRAFT";
                          return doc;
                      });
    });
    router.add("PUT", "api/v1/test-cases/{id}", [=, this](ApiRequest& r) {
        return modify(r, "testCase", &kUpdateTestCase,
                      [=](const TeamContext& ctx, json& doc, const json& body) -> std::variant<std::string, ApiReply> {
                          if (auto conflict = versionCheck(doc, body)) return *conflict;
                          // Checked again because an update can move the test case to another
                          // application. Leaving applicationId out is accepted and clears it.
                          if (!appExists(ctx, body)) return teamBadRequest("The application does not exist.");
                          assign(doc, body,
                                 {"title", "testDescription", "testScript", "applicationId", "applicationName"});
                          return std::string("updated");
                      });
    });
    router.add("PATCH", "api/v1/test-cases/{id}/publish", [=, this](ApiRequest& r) {
        return modify(r, "testCase", nullptr,
                      [](const TeamContext&, json& doc, const json&) -> std::variant<std::string, ApiReply> {
                          // Both fields change together: the scope is what this route tests for a
                          // repeated publish, and the status is what promote tests in a suite's
                          // members.
                          if (sameText(doc, "sharingScope", "TEAM"))
                              return ApiReply::error(409, "ALREADY_TEAM", "The test case is already published.");
                          doc["sharingScope"] = "TEAM";
                          doc["status"] = "READY";
                          return std::string("updated");
                      });
    });
    addArchiveRestore("api/v1/test-cases", "testCase");

    // Test suites.
    router.add("POST", "api/v1/test-suites", [=, this](ApiRequest& r) {
        return create(r, "testSuite", kCreateTestSuite,
                      [=](const TeamContext& ctx, const json& body) -> std::variant<json, ApiReply> {
                          if (!appExists(ctx, body)) return teamBadRequest("The application does not exist.");
                          // The id is normalized before the comparison, because the stored suites
                          // hold the normalized form and sameText compares plain text. The name
                          // may exist already under another application.
                          const std::string appId = *normalizedId(body["applicationId"]);
                          if (nameTaken(ctx, "testSuite", "name", body["name"], {}, "applicationId", appId))
                              return duplicateName();
                          json doc;
                          assign(doc, body, {"applicationId", "name", "suiteDescription"});
                          doc["status"] = "DRAFT";
                          // The list begins empty and is filled by the separate cases route; a
                          // caseIds key in this body is ignored.
                          doc["caseIds"] = json::array();
                          return doc;
                      });
    });
    router.add("PUT", "api/v1/test-suites/{id}", [=, this](ApiRequest& r) {
        return modify(r, "testSuite", &kUpdateTestSuite,
                      [=](const TeamContext& ctx, json& doc, const json& body) -> std::variant<std::string, ApiReply> {
                          // The update schema has no applicationId, so a suite stays with its
                          // application and the stored value gives the scope for the name check.
                          if (nameTaken(ctx, "testSuite", "name", body["name"], doc["id"], "applicationId",
                                        doc.value("applicationId", "")))
                              return duplicateName();
                          assign(doc, body, {"name", "suiteDescription"});
                          return std::string("updated");
                      });
    });
    router.add("PUT", "api/v1/test-suites/{id}/cases", [=, this](ApiRequest& r) {
        return modify(r, "testSuite", &kSetSuiteCases,
                      [this](const TeamContext& ctx, json& doc, const json& body) -> std::variant<std::string, ApiReply> {
                          // The document is touched after the loop has accepted each id, and the
                          // first bad one ends the request, so a list is taken over completely or
                          // not at all. The given order is kept.
                          json ids = normalizedIdList(body["caseIds"]);
                          for (const auto& id : ids) {
                              auto tc = store_.find("testCase", id);
                              if (!tc || tc->orgId != ctx.orgId) return teamBadRequest("Unknown test case " + id.get<std::string>());
                              const json caseDoc = json::parse(tc->doc);
                              // Compared when both sides name an application. A test case without
                              // one fits into any suite of the team.
                              if (doc.contains("applicationId") && caseDoc.contains("applicationId") &&
                                  caseDoc["applicationId"] != doc["applicationId"])
                                  return ApiReply::error(409, "CASE_APP_MISMATCH",
                                                         "The test case belongs to another application.");
                          }
                          doc["caseIds"] = ids;
                          return std::string("updated");
                      });
    });
    // A suite asks for published cases and a plan for promoted suites, so work goes upward:
    // publish the cases, promote the suite, then the plan.
    router.add("POST", "api/v1/test-suites/{id}/promote", [=, this](ApiRequest& r) {
        return modify(r, "testSuite", nullptr, promote("caseIds", "testCase", "test case(s)", "Publish"));
    });
    addArchiveRestore("api/v1/test-suites", "testSuite");

    // Test plans.
    router.add("POST", "api/v1/test-plans", [=, this](ApiRequest& r) {
        return create(r, "testPlan", kCreateTestPlan,
                      [=](const TeamContext& ctx, const json& body) -> std::variant<json, ApiReply> {
                          // Plans are not tied to an application, so their names are compared
                          // across the whole team.
                          if (nameTaken(ctx, "testPlan", "name", body["name"], {})) return duplicateName();
                          json doc;
                          assign(doc, body, {"name", "planDescription"});
                          doc["status"] = "DRAFT";
                          doc["suiteIds"] = json::array();
                          return doc;
                      });
    });
    router.add("PUT", "api/v1/test-plans/{id}", [=, this](ApiRequest& r) {
        return modify(r, "testPlan", &kUpdateTestPlan,
                      [=](const TeamContext& ctx, json& doc, const json& body) -> std::variant<std::string, ApiReply> {
                          if (nameTaken(ctx, "testPlan", "name", body["name"], doc["id"])) return duplicateName();
                          assign(doc, body, {"name", "planDescription"});
                          return std::string("updated");
                      });
    });
    router.add("PUT", "api/v1/test-plans/{id}/suites", [=, this](ApiRequest& r) {
        return modify(r, "testPlan", &kSetPlanSuites,
                      [this](const TeamContext& ctx, json& doc, const json& body) -> std::variant<std::string, ApiReply> {
                          json ids = normalizedIdList(body["suiteIds"]);
                          // Unlike a suite's cases, the suites of a plan may belong to different
                          // applications; being in the caller's team is enough. Drafts are
                          // accepted here and are stopped later by promote.
                          for (const auto& id : ids) {
                              auto suite = store_.find("testSuite", id);
                              if (!suite || suite->orgId != ctx.orgId)
                                  return teamBadRequest("Unknown test suite " + id.get<std::string>());
                          }
                          doc["suiteIds"] = ids;
                          return std::string("updated");
                      });
    });
    router.add("POST", "api/v1/test-plans/{id}/promote", [=, this](ApiRequest& r) {
        return modify(r, "testPlan", nullptr, promote("suiteIds", "testSuite", "suite(s)", "Promote"));
    });
    addArchiveRestore("api/v1/test-plans", "testPlan");

    // Test file records.
    router.add("POST", "api/v1/test-file-infos", [=, this](ApiRequest& r) {
        return create(r, "testFileInfo", kCreateTestFileInfo,
                      [=, this](const TeamContext& ctx, const json& body) -> std::variant<json, ApiReply> {
                          if (!appExists(ctx, body)) return teamBadRequest("The application does not exist.");
                          json doc;
                          assign(doc, body,
                                 {"applicationId", "fileName", "downloadUrl", "checksum", "fileSizeBytes", "platform",
                                  "bundleIdentifier", "shortVersion", "buildNumber", "minimumOSVersion",
                                  "architectures", "isSimulatorCompatible", "branchKind", "fileDescription"});
                          // Without a checksum there is nothing to compare, and the file is
                          // registered as new.
                          if (doc.contains("checksum")) {
                              for (const auto& rec : store_.list(ctx.orgId, "testFileInfo")) {
                                  const json other = json::parse(rec.doc);
                                  // The same file may be registered once per application: an equal
                                  // checksum under another application passes, and so does one
                                  // whose earlier record is archived. The reply is built by hand
                                  // because it carries existingId, which points the client to the
                                  // record it can use.
                                  if (!archived(other) && other.value("checksum", "") == doc["checksum"] &&
                                      other.value("applicationId", "") == doc["applicationId"])
                                      return ApiReply::json(
                                          409, json{{"errorCode", "DUPLICATE_CHECKSUM"},
                                                    {"message", "This file is already registered."},
                                                    {"existingId", rec.id}}
                                                   .dump());
                              }
                          }
                          // The name is copied into the document at creation and is not refreshed
                          // when the user changes it. It is left out when there is none.
                          if (auto user = accounts_.user(ctx.caller.userId); user && !user->displayName.empty())
                              doc["ownerDisplayName"] = user->displayName;
                          doc["sharingScope"] = "TEAM";
                          return doc;
                      });
    });
    addArchiveRestore("api/v1/test-file-infos", "testFileInfo");

    // Script presets.
    router.add("POST", "api/v1/presets", [=, this](ApiRequest& r) {
        return create(r, "preset", kCreatePreset,
                      [](const TeamContext&, const json& body) -> std::variant<json, ApiReply> {
                          json doc;
                          assign(doc, body, {"name", "presetDescription", "steps"});
                          std::string scope = body["sharingScope"];
                          // The scope is accepted in either letter case and stored in capitals,
                          // because later comparisons such as the one in copy-to-team look for
                          // exactly "TEAM".
                          std::transform(scope.begin(), scope.end(), scope.begin(), ::toupper);
                          if (scope != "LOCAL" && scope != "TEAM") return teamBadRequest("Unknown sharingScope.");
                          doc["sharingScope"] = scope;
                          // The status follows from the scope: a preset created for the team is
                          // READY at once, while a local one is a DRAFT.
                          doc["status"] = scope == "TEAM" ? "READY" : "DRAFT";
                          doc["isBuiltIn"] = false;
                          return doc;
                      });
    });
    router.add("PUT", "api/v1/presets/{id}", [=, this](ApiRequest& r) {
        return modify(r, "preset", &kUpdatePreset,
                      [this](const TeamContext& ctx, json& doc, const json& body) -> std::variant<std::string, ApiReply> {
                          if (auto conflict = versionCheck(doc, body)) return *conflict;
                          // The organization is looked up when it can matter: a team preset edited
                          // by someone who is neither its owner nor a team OWNER. The edit is then
                          // refused under the AUTHOR_ONLY policy and allowed under others.
                          if (sameText(doc, "sharingScope", "TEAM") && doc.value("ownerId", "") != ctx.caller.userId &&
                              ctx.role != "OWNER") {
                              auto org = accounts_.organization(ctx.orgId);
                              if (org && org->presetPolicy == "AUTHOR_ONLY")
                                  return ApiReply::error(403, "TEAM_PRESET_EDIT_FORBIDDEN",
                                                         "Only the author or a team owner can edit this preset.");
                          }
                          assign(doc, body, {"name", "presetDescription", "steps"});
                          return std::string("updated");
                      });
    });
    // Does not use modify, because the source stays as it is and a different record is written.
    // The caller becomes the owner of the copy, whoever owns the source.
    router.add("POST", "api/v1/presets/{id}/copy-to-team", [=, this](ApiRequest& r) {
        auto c = context(r);
        if (auto* reply = std::get_if<ApiReply>(&c)) return *reply;
        const auto& ctx = std::get<TeamContext>(c);
        auto loaded = load(ctx, "preset", r.param("id"));
        if (auto* reply = std::get_if<ApiReply>(&loaded)) return *reply;
        json source = json::parse(std::get<StoredRecord>(loaded).doc);
        if (sameText(source, "sharingScope", "TEAM"))
            return ApiReply::error(409, "ALREADY_TEAM", "The preset is already a team preset.");
        // Starting from the full source carries over name, description and steps. What must not be
        // inherited is replaced below: identity, owner, scope, status, archive marks and creation
        // time.
        json copy = source;
        const std::string now = nowText(store_);
        copy["id"] = Uuid::generate().toString();
        copy["ownerId"] = ctx.caller.userId;
        copy["sharingScope"] = "TEAM";
        copy["status"] = "READY";
        copy["isArchived"] = false;
        copy.erase("archivedAt");
        copy.erase("archivedBy");
        copy["createdAt"] = now;
        // Version 1 replaces the version copied from the source, and updatedAt is set anew, so the
        // copy starts its own history with a "created" entry.
        write(ctx, "preset", copy, 1, "created");
        return ApiReply::json(201, copy.dump());
    });
    addArchiveRestore("api/v1/presets", "preset");
}

// Registers the session routes. A session has two independent archive states: isArchived holds for
// everybody, while archivedByUserIds lists the people who put it away for themselves. Shares, tags
// and personal archiving are each a list edited by editList.
void TeamService::addSessionRoutes(Router& router) {
    router.add("POST", "api/v1/test-sessions", [this](ApiRequest& r) {
        return create(r, "testSession", kCreateTestSession,
                      [](const TeamContext&, const json& body) -> std::variant<json, ApiReply> {
                          json doc;
                          // Copies what the client sent, including keys that the schema does not
                          // list. Nulls are left out, so an absent key is the one form of "no
                          // value" in storage. The id is skipped because create has worked it out
                          // already.
                          for (auto it = body.begin(); it != body.end(); ++it) {
                              if (it.key() == "id" || it->is_null()) continue;
                              // One field is stored under another name than the one it is sent
                              // under, so readers of a stored session must look for
                              // simulatorRuntimeIdentifier.
                              doc[it.key() == "simulatorRuntime" ? "simulatorRuntimeIdentifier" : it.key()] = *it;
                          }
                          // The loop copied ids as sent. They need the normalized form, since
                          // searchSessions compares applicationId as plain text. A new id field in
                          // the schema has to be added to this list too.
                          for (const char* key : {"applicationId", "fileId", "testCaseId", "originSuiteId"})
                              if (doc.contains(key)) doc[key] = *normalizedId(doc[key]);
                          // Set after the copying, so a body cannot bring its own recipients or
                          // tags: each session starts private with empty lists.
                          doc["sharingScope"] = "PRIVATE";
                          doc["sharedRecipientIds"] = json::array();
                          doc["archivedByUserIds"] = json::array();
                          doc["tagIds"] = json::array();
                          doc["artifacts"] = json::array();
                          return doc;
                      });
    });
    auto archiveOp = [this](const TeamContext& ctx, json& doc, const json&) { return archive(ctx, doc, nowText(store_)); };
    router.add("DELETE", "api/v1/test-sessions/{id}",
               [=, this](ApiRequest& r) { return modify(r, "testSession", nullptr, archiveOp); });
    router.add("POST", "api/v1/test-sessions/{id}/restore", [this](ApiRequest& r) {
        return modify(r, "testSession", nullptr, [](const TeamContext&, json& doc, const json&) { return restore(doc); });
    });
    // Removes the record itself, without archiving it first and without a change record. A second
    // call finds nothing and gets 404.
    router.add("DELETE", "api/v1/test-sessions/{id}/permanent", [this](ApiRequest& r) {
        auto c = context(r);
        if (auto* reply = std::get_if<ApiReply>(&c)) return *reply;
        auto loaded = load(std::get<TeamContext>(c), "testSession", r.param("id"));
        if (auto* reply = std::get_if<ApiReply>(&loaded)) return *reply;
        store_.remove("testSession", std::get<StoredRecord>(loaded).id);
        return ApiReply::empty(204);
    });
    // Builds both personal archive handlers, with add telling them apart. The id in the list is
    // the caller's own and is not taken from the request, so nobody can archive for someone else.
    auto forMe = [this](bool add) {
        return [this, add](ApiRequest& r) {
            return modify(r, "testSession", nullptr,
                          [add](const TeamContext& ctx, json& doc, const json&) -> std::variant<std::string, ApiReply> {
                              return editList(doc, "archivedByUserIds", ctx.caller.userId, add) ? std::string("updated")
                                                                                                : std::string();
                          });
        };
    };
    router.add("POST", "api/v1/test-sessions/{id}/archive-for-me", forMe(true));
    router.add("DELETE", "api/v1/test-sessions/{id}/archive-for-me", forMe(false));
    router.add("POST", "api/v1/test-sessions/{id}/shares", [this](ApiRequest& r) {
        return modify(r, "testSession", &kShareBody,
                      [this](const TeamContext& ctx, json& doc, const json& body) -> std::variant<std::string, ApiReply> {
                          const std::string user = *normalizedId(body["recipientUserId"]);
                          bool member = false;
                          // A session can be shared within the team alone, so the recipient is
                          // looked up among its present members.
                          for (const auto& m : accounts_.membersOf(ctx.orgId)) member = member || m.userId == user;
                          if (!member) return teamBadRequest("The recipient is not a member of the team.");
                          return editList(doc, "sharedRecipientIds", user, true) ? std::string("updated") : std::string();
                      });
    });
    router.add("DELETE", "api/v1/test-sessions/{id}/shares/{userId}", [this](ApiRequest& r) {
        // Text that is not a UUID is kept as it is; it can then remove an equally spelled entry or
        // match nothing, which answers 200 without a change. Membership is not checked, so a share
        // can still be withdrawn after the recipient has left the team.
        const auto user = normalizedId(r.param("userId")).value_or(r.param("userId"));
        return modify(r, "testSession", nullptr,
                      [user](const TeamContext&, json& doc, const json&) -> std::variant<std::string, ApiReply> {
                          return editList(doc, "sharedRecipientIds", user, false) ? std::string("updated") : std::string();
                      });
    });
    router.add("POST", "api/v1/test-sessions/{id}/tags", [this](ApiRequest& r) {
        return modify(r, "testSession", &kTagBody,
                      [this](const TeamContext& ctx, json& doc, const json& body) -> std::variant<std::string, ApiReply> {
                          const std::string tag = *normalizedId(body["tagId"]);
                          auto stored = store_.find("sessionTag", tag);
                          // The tag must exist in the caller's team; one of another team gets the
                          // same 404 as an unknown one.
                          if (!stored || stored->orgId != ctx.orgId) return entityNotFound();
                          return editList(doc, "tagIds", tag, true) ? std::string("updated") : std::string();
                      });
    });
    router.add("DELETE", "api/v1/test-sessions/{id}/tags/{tagId}", [this](ApiRequest& r) {
        // The tag is not looked up here, so a tag that no longer exists can still be taken off a
        // session.
        const auto tag = normalizedId(r.param("tagId")).value_or(r.param("tagId"));
        return modify(r, "testSession", nullptr,
                      [tag](const TeamContext&, json& doc, const json&) -> std::variant<std::string, ApiReply> {
                          return editList(doc, "tagIds", tag, false) ? std::string("updated") : std::string();
                      });
    });
}

namespace {
// Accepts plain digits and nothing else: no sign, no space, no fraction. Nine digits at most keep
// the value at or below 999999999, so stoll cannot overflow and the result also fits into an int.
// Zero passes, and callers that need a positive number test for it.
std::optional<std::int64_t> parseCount(const std::string& text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}
} // namespace

// Gives a client the records of its team that changed since its last call, one page at a time.
// Records of all kinds come in one sequence by stamp and are sorted into their lists here, so
// limit applies to the page as a whole and not to each list.
ApiReply TeamService::syncPage(const ApiRequest& request) {
    auto c = context(request);
    if (auto* reply = std::get_if<ApiReply>(&c)) return *reply;
    const auto& ctx = std::get<TeamContext>(c);

    std::int64_t limit = 200;
    if (request.hasQuery("limit")) {
        auto parsed = parseCount(request.queryValue("limit"));
        if (!parsed || *parsed < 1) return teamBadRequest("limit must be a positive whole number.");
        // A larger limit is cut down quietly: 5000 becomes 1000. Zero and malformed text get 400
        // instead.
        limit = std::min<std::int64_t>(*parsed, 1000);
    }
    // -1 stands for "from the beginning" when the client sends no since, or an empty one.
    std::int64_t since = -1;
    if (const std::string text = request.queryValue("since"); !text.empty()) {
        auto parsed = parseIso8601(text);
        if (!parsed) return teamBadRequest("since must be an ISO-8601 date-time.");
        since = toUnixMillis(*parsed);
    }

    json page = json::object();
    // Each list is present even when it has no rows, so a client can read them without testing for
    // the key.
    for (const auto& k : kKinds) page[k.listKey] = json::array();
    const auto rows = store_.feed(ctx.orgId, since, static_cast<int>(limit));
    for (const auto& row : rows) page[kindInfo(row.kind).listKey].push_back(json::parse(row.doc));
    // What this read could see: every stamp up to the last one handed out.
    page["syncTimestamp"] = formatIso8601(fromUnixMillis(std::max(store_.lastStamp(), std::max<std::int64_t>(since, 0))), true);
    if (rows.empty()) {
        page["hasMore"] = false;
    } else {
        // The stamp of the last delivered row is where the next page begins, given as a time and
        // as a number. While hasMore is true a client must continue from here: syncTimestamp can
        // lie beyond rows that did not fit on this page, and those would be skipped.
        const std::int64_t last = rows.back().stamp;
        page["nextSince"] = formatIso8601(fromUnixMillis(last), true);
        page["cursor"] = std::to_string(last);
        page["hasMore"] = store_.hasFeedAfter(ctx.orgId, last);
    }
    return ApiReply::json(200, page.dump());
}

// Lists the history of one entity, by offset and limit. The entity itself is not loaded, so the
// history stays readable after a permanent removal. The team is passed to the store, which
// confines the result to the caller's own records.
ApiReply TeamService::changeRecords(const ApiRequest& request) {
    auto c = context(request);
    if (auto* reply = std::get_if<ApiReply>(&c)) return *reply;
    const auto& ctx = std::get<TeamContext>(c);
    const auto entityId = normalizedId(request.queryValue("entityId"));
    // An absent or empty value takes the default, 0 here and 50 for the limit, while malformed
    // text fails the check below.
    const auto offset = parseCount(request.queryValue("offset").empty() ? "0" : request.queryValue("offset"));
    const auto limit = parseCount(request.queryValue("limit").empty() ? "50" : request.queryValue("limit"));
    if (request.queryValue("entityType").empty() || !entityId || !offset || !limit || *limit < 1)
        return teamBadRequest("entityType, entityId, offset and limit are required.");
    // Filled in by the store during the call in the loop header. It is a count apart from the
    // page, so it can be larger than the number of records returned.
    std::int64_t total = 0;
    json content = json::array();
    for (const auto& r : store_.changeRecordsOf(ctx.orgId, request.queryValue("entityType"), *entityId, *offset,
                                                std::min<std::int64_t>(*limit, 1000), total))
        content.push_back(json::parse(r.doc));
    return ApiReply::json(200, json{{"content", content}, {"totalElements", total}}.dump());
}

// Filters the team's sessions in memory, sorts them newest first and cuts a page. Every session is
// read and parsed for each call, so the cost grows with the team's history and not with the limit.
// Paging uses the place of the last item instead of an offset, so sessions added in the meantime
// do not shift the next page.
ApiReply TeamService::searchSessions(const ApiRequest& request) {
    auto c = context(request);
    if (auto* reply = std::get_if<ApiReply>(&c)) return *reply;
    const auto& ctx = std::get<TeamContext>(c);
    const auto limit = parseCount(request.queryValue("limit").empty() ? "50" : request.queryValue("limit"));
    if (!limit || *limit < 1) return teamBadRequest("limit must be a positive whole number.");

    auto timeOf = [](const json& doc) {
        auto t = parseIso8601(doc.value("createdAt", ""));
        // A session with an unreadable creation time counts as 0, which sorts it behind the dated
        // ones instead of failing the search.
        return t ? toUnixMillis(*t) : 0;
    };
    auto bound = [&](const char* name) -> std::optional<std::int64_t> {
        const std::string text = request.queryValue(name);
        if (text.empty()) return std::nullopt;
        auto t = parseIso8601(text);
        // An unreadable date is treated like an absent one: the filter is not applied and no error
        // is given. applicationId below behaves in the same way.
        return t ? std::optional(toUnixMillis(*t)) : std::nullopt;
    };
    const auto from = bound("createdFrom"), to = bound("createdTo"), max = bound("createdMax"),
               cursorAt = bound("cursorCreatedAt");
    const std::string cursorId = normalizedId(request.queryValue("cursorId")).value_or("");
    const std::string q = request.queryValue("q");
    const std::string app = normalizedId(request.queryValue("applicationId")).value_or("");
    const std::string platform = request.queryValue("platform");
    const std::string outcome = request.queryValue("outcome");

    std::vector<std::pair<std::int64_t, json>> hits;
    for (const auto& r : store_.list(ctx.orgId, "testSession")) {
        json doc = json::parse(r.doc);
        const std::int64_t at = timeOf(doc);
        // The bounds include their end points. createdTo and createdMax are both upper bounds, and
        // the earlier of them decides.
        if ((from && at < *from) || (to && at > *to) || (max && at > *max)) continue;
        if (!app.empty() && doc.value("applicationId", "") != app) continue;
        if (!platform.empty() && doc.value("platform", "") != platform) continue;
        // A session without scriptSucceeded compares as null, so it is neither passed nor failed
        // and appears just when no outcome is asked for. An outcome other than these two words
        // does not filter.
        if (outcome == "passed" && doc.value("scriptSucceeded", json()) != json(true)) continue;
        if (outcome == "failed" && doc.value("scriptSucceeded", json()) != json(false)) continue;
        if (!q.empty()) {
            bool found = false;
            // One matching field is enough. The search is for a piece of text and heeds letter
            // case: "log" finds "login" but not "Login".
            for (const char* key : {"applicationName", "testCaseName", "fileName"})
                found = found || doc.value(key, "").find(q) != std::string::npos;
            if (!found) continue;
        }
        // Keeps what comes after the cursor in the order of the sort below. With a cursor at time
        // 1000 and id "B", a session at 1000 with id "A" stays, as does one at 999; "B" itself,
        // "C" at 1000 and anything newer are left out.
        if (cursorAt && (at > *cursorAt || (at == *cursorAt && r.id >= cursorId))) continue;
        hits.emplace_back(at, std::move(doc));
    }
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        // The id breaks ties, which gives sessions of the same millisecond a fixed order. This
        // must agree with the cursor test above, or sessions would be repeated or lost between
        // pages.
        return a.first != b.first ? a.first > b.first : a.second["id"] > b.second["id"];
    });
    // hits still holds everything that passed the filters, so its size tells whether more remains:
    // 51 hits with a limit of 50 give true. searchStartedAt is the time of this call by the
    // store's clock.
    json page = {{"items", json::array()}, {"hasMore", static_cast<std::int64_t>(hits.size()) > *limit},
                 {"searchStartedAt", nowText(store_)}};
    for (std::size_t i = 0; i < hits.size() && static_cast<std::int64_t>(i) < *limit; ++i)
        page["items"].push_back(hits[i].second);
    if (page["hasMore"].get<bool>()) {
        // hasMore together with a limit of at least 1 means that the page has an item, so back()
        // is valid. The time goes out as stored text, which bound parses again when the client
        // returns it as cursorCreatedAt.
        const auto& last = page["items"].back();
        page["nextCursor"] = {{"createdAt", last["createdAt"]}, {"id", last["id"]}};
    }
    return ApiReply::json(200, page.dump());
}

// Puts a record into the store directly, filling in what the given document leaves out. It
// bypasses the schemas, the name checks and the change history, so the caller must supply a
// consistent document. Values that are present are kept, except for orgId, which is replaced, and
// the id, which is normalized.
void TeamService::seedRecord(const std::string& kind, json doc, const std::string& orgId, const std::string& ownerId) {
    const auto& info = kindInfo(kind);
    const std::string now = nowText(store_);
    if (!doc.contains("id")) doc["id"] = Uuid::generate().toString();
    // An id that is not a UUID is kept as given. One that is not text throws.
    doc["id"] = normalizedId(doc["id"]).value_or(doc["id"].get<std::string>());
    doc["orgId"] = orgId;
    const bool changeRecord = kind == "changeRecord";
    // Tags, notes revisions and change records have no ownerId in their documents. The stored
    // record still gets the owner that was passed in.
    if (!doc.contains("ownerId") && kind != "sessionTag" && kind != "notesRevision" && !changeRecord)
        doc["ownerId"] = ownerId;
    if (kind == "sessionTag") {
        if (!doc.contains("createdBy")) doc["createdBy"] = ownerId;
        if (!doc.contains("color")) doc["color"] = "#3366FF";
        if (!doc.contains("name")) doc["name"] = "Tag";
    } else if (changeRecord) {
        if (!doc.contains("changeType")) doc["changeType"] = "created";
        // Normalized because the history query normalizes the entityId it is asked for; a
        // different spelling would not be found.
        if (doc.contains("entityId")) doc["entityId"] = normalizedId(doc["entityId"]).value_or(doc["entityId"].get<std::string>());
    } else if (kind != "notesRevision") {
        if (!doc.contains("isArchived")) doc["isArchived"] = false;
    }
    if (!doc.contains("createdAt")) doc["createdAt"] = now;
    if ((info.hasUpdatedAt || kind == "sessionTag") && !doc.contains("updatedAt")) doc["updatedAt"] = now;
    // Seeded entities default to shared and ready, whereas a test case created through its route
    // starts as LOCAL and DRAFT. Seeded suites can thus be promoted into plans without publishing
    // each case first.
    if (kind == "application" || kind == "testFileInfo" || kind == "testCase" || kind == "preset")
        if (!doc.contains("sharingScope")) doc["sharingScope"] = "TEAM";
    if (kind == "testSuite" || kind == "testPlan" || kind == "testCase" || kind == "preset")
        if (!doc.contains("status")) doc["status"] = "READY";
    // A given version is kept, so a record seeded at 5 goes to 6 with its first edit. Kinds
    // without a version in the document still store the number beside it.
    const std::int64_t version = doc.value("version", std::int64_t{1});
    if (info.versioned) doc["version"] = version;

    StoredRecord record;
    record.kind = kind;
    record.id = doc["id"].get<std::string>();
    record.orgId = orgId;
    record.stamp = store_.nextStamp();
    record.version = version;
    record.ownerId = doc.value("ownerId", ownerId);
    // A seeded change record needs the same reference fields that write sets, since the history is
    // looked up by entity type and id.
    if (changeRecord) {
        record.refType = doc.value("entityType", "");
        record.refId = doc.value("entityId", "");
    }
    record.doc = doc.dump();
    store_.put(record);
}

} // namespace kelvora::backend
