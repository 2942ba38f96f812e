/*
 * Keeps the authoring notes of each application, split into named topics, and answers the requests
 * that read and change them. Requests for one application first go through `scope`, which yields
 * the caller's team context and the application's id or the reply that refuses them. Topic texts
 * live in `notes_topics`, while `notes_apps` holds one language and one revision number per
 * application. A handler that changes something writes its topic rows first and then calls
 * `bumpRevision`, which raises the number and tells the sync feed; a request that changes no topic
 * row, other than setting the language, leaves the revision alone.
 */
#include "NotesService.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>

#include "BackendOptions.h"
#include "BackendStore.h"
#include "RecordSchema.h"
#include "Router.h"
#include "TeamService.h"
#include "support/Uuid.h"

namespace kelvora::backend {

using nlohmann::json;
using T = RecordSchema::Type;

namespace {
// `putTopic` reads `notes` and `id` without testing that they are there and relies on this check
// for it; `kind` and `description` it tests itself.
const RecordSchema kUpdateNotes{{"notes", T::text, true}, {"kind", T::text, false}, {"description", T::text, false},
                                {"id", T::uuid, true}};
const RecordSchema kUpdateLanguage{{"language", T::text, true}};
// Bounds the work of one `indexes` request, as each id costs an application lookup and, when
// found, two queries.
constexpr std::size_t kMaxIndexApps = 100;

// One row of `notes_topics`. The member order matters: `topicsOf` fills the struct by position
// from its SELECT list. `id` names the stored version of the topic, not the topic itself, and
// changes with each new version.
struct Topic {
    std::string topic, id, kind, description, notes, updatedAt, updatedBy;
};

// Lists an application's topics by name, or just the one called `only`. One statement serves both
// uses, which is why `only` is bound twice: once to switch the filter off when it is left out,
// once to compare.
std::vector<Topic> topicsOf(BackendStore& store, const std::string& appId, const std::string& only = {}) {
    std::vector<Topic> out;
    SQLite::Statement q(store.db(), "SELECT topic, id, kind, description, notes, updated_at, updated_by FROM "
                                    "notes_topics WHERE app_id = ? AND (? = '' OR topic = ?) ORDER BY topic");
    q.bind(1, appId);
    q.bind(2, only);
    q.bind(3, only);
    while (q.executeStep())
        out.push_back(Topic{q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                            q.getColumn(3).getString(), q.getColumn(4).getString(), q.getColumn(5).getString(),
                            q.getColumn(6).getString()});
    return out;
}

// The defaults stand for an application that has no row in `notes_apps` yet, so its first change
// gets revision 1.
struct AppNotes {
    std::string language = "en";
    std::int64_t revision = 0;
};

AppNotes appNotes(BackendStore& store, const std::string& appId) {
    SQLite::Statement q(store.db(), "SELECT language, revision FROM notes_apps WHERE app_id = ?");
    q.bind(1, appId);
    if (!q.executeStep()) return {};
    return AppNotes{q.getColumn(0).getString(), q.getColumn(1).getInt64()};
}

// Raises the application's revision and puts the signal into the sync feed.
void bumpRevision(BackendStore& store, TeamService& team, const TeamContext& ctx, const std::string& appId,
                  const std::string& language) {
    // The row is replaced as a whole, so the old number must be read before the write, and a
    // caller that does not mean to change the language has to pass in the present one.
    const std::int64_t revision = appNotes(store, appId).revision + 1;
    SQLite::Statement q(store.db(), "INSERT OR REPLACE INTO notes_apps (app_id, language, revision) VALUES (?, ?, ?)");
    q.bind(1, appId);
    q.bind(2, language);
    q.bind(3, static_cast<std::int64_t>(revision));
    q.exec();
    // The signal carries the application's own id and the new number but no notes, so a reader of
    // the feed learns that something changed and has to fetch the topics itself.
    json signal = {{"id", appId}, {"appId", appId}, {"notesRevision", revision}};
    team.write(ctx, "notesRevision", signal, revision, "");
}

// `size` counts bytes, the same unit as `limit`: an "é" in UTF-8 adds 2.
json topicJson(const Topic& t, const std::string& appId, const std::string& language, std::int64_t limit) {
    return json{{"appId", appId},
                {"topic", t.topic},
                {"kind", t.kind},
                {"description", t.description},
                {"notes", t.notes},
                {"language", language},
                {"size", static_cast<std::int64_t>(t.notes.size())},
                {"limit", limit},
                {"updatedAt", t.updatedAt},
                {"updatedBy", t.updatedBy},
                {"id", t.id}};
}
} // namespace

NotesService::NotesService(BackendStore& store, TeamService& team, const BackendOptions& options)
    : store_(store), team_(team), options_(options) {}

// The handlers capture `this`, so the service has to outlive the router's use of them.
void NotesService::registerRoutes(Router& router) {
    const std::string topicPath = "api/v1/applications/{appId}/authoring-notes/topics/{topic}";
    router.add("GET", "api/v1/authoring-notes/indexes", [this](ApiRequest& r) { return indexes(r); });
    router.add("GET", topicPath, [this](ApiRequest& r) { return getTopic(r); });
    router.add("PUT", topicPath, [this](ApiRequest& r) { return putTopic(r); });
    router.add("DELETE", topicPath, [this](ApiRequest& r) { return deleteTopic(r); });
    router.add("DELETE", "api/v1/applications/{appId}/authoring-notes", [this](ApiRequest& r) { return reset(r); });
    router.add("PUT", "api/v1/applications/{appId}/authoring-notes/language",
               [this](ApiRequest& r) { return setLanguage(r); });
}

std::variant<NotesService::AppScope, ApiReply> NotesService::scope(const ApiRequest& request) {
    auto c = team_.context(request);
    if (auto* reply = std::get_if<ApiReply>(&c)) return *reply;
    const auto& ctx = std::get<TeamContext>(c);
    auto app = team_.load(ctx, "application", request.param("appId"));
    if (auto* reply = std::get_if<ApiReply>(&app)) return *reply;
    // The id comes from the loaded record and not from the path, so the notes tables are keyed by
    // the id as it is stored.
    return AppScope{ctx, std::get<StoredRecord>(app).id};
}

ApiReply NotesService::getTopic(ApiRequest& request) {
    auto s = scope(request);
    if (auto* reply = std::get_if<ApiReply>(&s)) return *reply;
    // Both names refer into `s`, which must stay alive and unchanged for the rest of the handler.
    // The other handlers do the same.
    const auto& [ctx, appId] = std::get<AppScope>(s);
    const auto topics = topicsOf(store_, appId, request.param("topic"));
    if (topics.empty()) return ApiReply::error(404, "NOT_FOUND", "The topic does not exist.");
    return ApiReply::json(200, topicJson(topics.front(), appId, appNotes(store_, appId).language,
                                         options_.maxNotesBytesPerTopic)
                                   .dump());
}

// Creates a topic or replaces its text in full. The order of the steps matters: a repeated push is
// recognized before the topic limit is looked at, and nothing is written until every check has
// passed.
ApiReply NotesService::putTopic(ApiRequest& request) {
    auto s = scope(request);
    if (auto* reply = std::get_if<ApiReply>(&s)) return *reply;
    const auto& [ctx, appId] = std::get<AppScope>(s);
    const json body = json::parse(request.body, nullptr, false);
    // Parsing does not throw here; broken JSON gives a discarded value, and it is left to the
    // schema check to turn that down before any field is read.
    if (auto problem = kUpdateNotes.check(body)) return ApiReply::error(400, "VALIDATION_ERROR", *problem);
    const std::string notes = body["notes"];
    // Text of exactly the maximum size is still accepted.
    if (static_cast<std::int64_t>(notes.size()) > options_.maxNotesBytesPerTopic)
        return ApiReply::error(413, "PAYLOAD_TOO_LARGE",
                               "The notes of a topic may hold at most " +
                                   std::to_string(options_.maxNotesBytesPerTopic) + " bytes.");
    const std::string name = request.param("topic");
    const auto existing = topicsOf(store_, appId, name);
    // A push retried with the version id it already landed as is answered with that version,
    // without a new revision.
    if (!existing.empty() && Uuid::parse(existing[0].id) == Uuid::parse(body["id"].get<std::string>()))
        return ApiReply::json(200, topicJson(existing[0], appId, appNotes(store_, appId).language,
                                             options_.maxNotesBytesPerTopic)
                                       .dump());
    // The limit holds for new topics only. With a maximum of 3, an application that has 3 topics
    // can go on updating them, but a fourth name is refused.
    if (existing.empty() && static_cast<std::int64_t>(topicsOf(store_, appId).size()) >= options_.maxNotesTopics)
        return ApiReply::error(409, "TOO_MANY_TOPICS",
                               "An application may have at most " + std::to_string(options_.maxNotesTopics) +
                                   " topics.");
    Topic t;
    t.topic = name;
    t.id = Uuid::fromString(body["id"].get<std::string>()).toString();
    // A kind that is missing or not a string keeps the stored one, and a new topic becomes
    // "custom". The description follows the same pattern, starting out empty, so an update that
    // sends only `id` and `notes` loses neither.
    t.kind = body.contains("kind") && body["kind"].is_string() ? body["kind"].get<std::string>()
                                                                : (existing.empty() ? "custom" : existing[0].kind);
    t.description = body.contains("description") && body["description"].is_string()
                        ? body["description"].get<std::string>()
                        : (existing.empty() ? "" : existing[0].description);
    t.notes = notes;
    t.updatedAt = TeamService::nowText(store_);
    t.updatedBy = ctx.caller.userId;
    SQLite::Statement q(store_.db(), "INSERT OR REPLACE INTO notes_topics (app_id, topic, id, kind, description, "
                                     "notes, updated_at, updated_by) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, appId);
    q.bind(2, t.topic);
    q.bind(3, t.id);
    q.bind(4, t.kind);
    q.bind(5, t.description);
    q.bind(6, t.notes);
    q.bind(7, t.updatedAt);
    q.bind(8, t.updatedBy);
    q.exec();
    // Read back so that `bumpRevision`, which rewrites the row, keeps the language as it is.
    const auto language = appNotes(store_, appId).language;
    bumpRevision(store_, team_, ctx, appId, language);
    return ApiReply::json(200, topicJson(t, appId, language, options_.maxNotesBytesPerTopic).dump());
}

// A topic that is absent or has another version is no error: the reply is 200 with `deleted` false
// and a reason, so a repeated delete gets a normal answer.
ApiReply NotesService::deleteTopic(ApiRequest& request) {
    auto s = scope(request);
    if (auto* reply = std::get_if<ApiReply>(&s)) return *reply;
    const auto& [ctx, appId] = std::get<AppScope>(s);
    const std::string name = request.param("topic");
    json reply = {{"appId", appId}, {"topic", name}, {"deleted", false}};
    const auto existing = topicsOf(store_, appId, name);
    if (existing.empty()) {
        reply["reason"] = "NOT_FOUND";
        return ApiReply::json(200, reply.dump());
    }
    // With `ifMatchId` the topic goes only if it is still the version the caller names; after
    // someone else's push the id differs and the newer text stays. An id that does not parse
    // counts as a mismatch. Without the parameter, whatever version is stored is deleted.
    if (request.hasQuery("ifMatchId")) {
        auto wanted = Uuid::parse(request.queryValue("ifMatchId"));
        if (!wanted || wanted->toString() != Uuid::parse(existing[0].id).value_or(Uuid()).toString()) {
            reply["reason"] = "ID_MISMATCH";
            return ApiReply::json(200, reply.dump());
        }
    }
    SQLite::Statement q(store_.db(), "DELETE FROM notes_topics WHERE app_id = ? AND topic = ?");
    q.bind(1, appId);
    q.bind(2, name);
    q.exec();
    // The `notes_apps` row outlives its topics, so the revision keeps rising instead of starting
    // over.
    bumpRevision(store_, team_, ctx, appId, appNotes(store_, appId).language);
    reply["deleted"] = true;
    return ApiReply::json(200, reply.dump());
}

ApiReply NotesService::reset(ApiRequest& request) {
    auto s = scope(request);
    if (auto* reply = std::get_if<ApiReply>(&s)) return *reply;
    const auto& [ctx, appId] = std::get<AppScope>(s);
    SQLite::Statement q(store_.db(), "DELETE FROM notes_topics WHERE app_id = ?");
    q.bind(1, appId);
    const int deleted = q.exec();
    // One bump covers all the deleted topics: with 3 topics at revision 7 the reply counts 3 and
    // the revision becomes 8. Repeating the call deletes 0 rows, leaves it at 8 and sends no
    // signal. The language survives the reset.
    if (deleted > 0) bumpRevision(store_, team_, ctx, appId, appNotes(store_, appId).language);
    return ApiReply::json(200, json{{"appId", appId}, {"deletedCount", deleted}}.dump());
}

namespace {
// Describes an application's topics without their text, giving just its size; the text itself
// comes from `getTopic`. The limits are included, so a client can know them before it pushes.
json indexJson(BackendStore& store, const std::string& appId, const BackendOptions& options) {
    const auto notes = appNotes(store, appId);
    json topics = json::array();
    for (const auto& t : topicsOf(store, appId))
        topics.push_back(json{{"topic", t.topic},
                              {"kind", t.kind},
                              {"description", t.description},
                              {"size", static_cast<std::int64_t>(t.notes.size())},
                              {"updatedAt", t.updatedAt},
                              {"updatedBy", t.updatedBy},
                              {"id", t.id}});
    return json{{"appId", appId},
                {"language", notes.language},
                {"topics", topics},
                {"maxBytesPerTopic", options.maxNotesBytesPerTopic},
                {"maxTopics", options.maxNotesTopics},
                {"notesRevision", notes.revision}};
}
} // namespace

ApiReply NotesService::setLanguage(ApiRequest& request) {
    auto s = scope(request);
    if (auto* reply = std::get_if<ApiReply>(&s)) return *reply;
    const auto& [ctx, appId] = std::get<AppScope>(s);
    const json body = json::parse(request.body, nullptr, false);
    if (auto problem = kUpdateLanguage.check(body)) return ApiReply::error(400, "VALIDATION_ERROR", *problem);
    const std::string language = body["language"];
    if (language.empty()) return ApiReply::error(400, "VALIDATION_ERROR", "language must not be empty.");
    // Stores the language and raises the revision in one write, creating the row if there is none.
    // Sending the present language again still counts as a change.
    bumpRevision(store_, team_, ctx, appId, language);
    // Built after the bump, so the reply already shows the new language and revision.
    return ApiReply::json(200, indexJson(store_, appId, options_).dump());
}

// Works on a list of applications, so it takes the team context directly instead of going through
// `scope`, where one unknown id would refuse the whole request.
ApiReply NotesService::indexes(ApiRequest& request) {
    auto c = team_.context(request);
    if (auto* reply = std::get_if<ApiReply>(&c)) return *reply;
    const auto& ctx = std::get<TeamContext>(c);
    json list = json::array();
    const std::string ids = request.queryValue("appIds");
    std::vector<std::string> wanted;
    std::size_t i = 0;
    // Splits at the commas: "a,b" gives two ids, and a comma at the very end adds none, but "a,,b"
    // also yields an empty id in the middle. An empty list of ids leads to an empty `indexes`
    // array.
    while (i < ids.size()) {
        std::size_t j = ids.find(',', i);
        if (j == std::string::npos) j = ids.size();
        wanted.push_back(ids.substr(i, j - i));
        i = j + 1;
    }
    // Checked before the first lookup. Repeated ids are not merged, so each one counts towards the
    // limit and gets its own entry in the reply.
    if (wanted.size() > kMaxIndexApps)
        return ApiReply::error(400, "VALIDATION_ERROR",
                               "appIds may name at most " + std::to_string(kMaxIndexApps) + " applications.");
    for (const auto& id : wanted) {
        auto app = team_.load(ctx, "application", id);
        // Applications the caller cannot see are left out.
        if (auto* record = std::get_if<StoredRecord>(&app)) list.push_back(indexJson(store_, record->id, options_));
    }
    return ApiReply::json(200, json{{"indexes", list}}.dump());
}

} // namespace kelvora::backend
