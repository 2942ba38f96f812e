/*
 * Reports on the backend itself and stores incoming usage events. Four of the five handlers work
 * without the database, so they still answer while it sleeps; the events handler needs a signed-in
 * caller, the database and a one-minute history of batch sizes shared by its callers. The options
 * and the sleep flag are held by reference and must outlive the object.
 */
#include "PublicService.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>

#include "AuthService.h"
#include "BackendOptions.h"
#include "BackendStore.h"
#include "Router.h"
#include "support/Clock.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "support/Uuid.h"

namespace kelvora::backend {

using nlohmann::json;

PublicService::PublicService(BackendStore& store, AuthService& auth, const BackendOptions& options,
                             const std::atomic<bool>& databaseAsleep)
    : store_(store), auth_(auth), options_(options), databaseAsleep_(databaseAsleep) {}

void PublicService::registerRoutes(Router& router) {
    // Health and maintenance have to answer during sleep, because they report it. The events route
    // is added without options and so keeps both defaults: it needs the database and passes the
    // gate.
    const Router::Options open{.needsDatabase = false, .gated = false};
    router.add("GET", "actuator/health", [this](ApiRequest& r) { return health(r); }, open);
    router.add("GET", "api/v1/public/maintenance", [this](ApiRequest& r) { return maintenance(r); }, open);
    router.add("GET", "api/public/config", [this](ApiRequest& r) { return publicConfig(r); }, open);
    router.add("POST", "api/v1/public/test/echo", [this](ApiRequest& r) { return echo(r); }, open);
    router.add("POST", "api/events", [this](ApiRequest& r) { return events(r); });
}

ApiReply PublicService::health(ApiRequest&) {
    if (databaseAsleep_) return ApiReply::json(503, R"({"status":"DOWN"})");
    return ApiReply::json(200, R"({"status":"UP"})");
}

ApiReply PublicService::maintenance(ApiRequest&) {
    if (options_.maintenanceFile) {
        // The file is read on each request, so an edit shows without a restart. Parsing just tests
        // the text, which then goes out unchanged.
        auto text = readFile(*options_.maintenanceFile);
        if (!text || json::parse(*text, nullptr, false).is_discarded())
            return ApiReply::error(500, "MAINTENANCE_FILE_UNREADABLE", "The maintenance file cannot be read.");
        return ApiReply::json(200, *text);
    }
    const json reply = {{"environment", "local"},
                        {"db_schedule", {{"enabled", false}, {"timezone", "UTC"}, {"windows", json::array()}}},
                        {"db_available_now", !databaseAsleep_.load()}};
    return ApiReply::json(200, reply.dump());
}

ApiReply PublicService::publicConfig(ApiRequest&) {
    if (options_.publicConfigFile) {
        auto text = readFile(*options_.publicConfigFile);
        if (text && !json::parse(*text, nullptr, false).is_discarded()) return ApiReply::json(200, *text);
        return ApiReply::error(500, "CONFIG_FILE_UNREADABLE", "The public configuration file cannot be read.");
    }
    return ApiReply::json(200, R"({"links":{}})");
}

ApiReply PublicService::echo(ApiRequest& request) {
    json received = json::parse(request.body, nullptr, false);
    json reply = {{"user_ip", request.remoteAddress}, {"tag", request.queryValue("tag")}};
    // A body that is broken JSON, an array or a scalar is echoed as an empty object instead of
    // failing.
    reply["received_body"] = received.is_object() ? received : json::object();
    return ApiReply::json(200, reply.dump());
}

ApiReply PublicService::events(ApiRequest& request) {
    auto who = auth_.authenticate(request);
    if (std::holds_alternative<ApiReply>(who))
        return ApiReply::error(401, "UNAUTHORIZED", "A valid bearer token is required.");
    const auto& caller = std::get<Caller>(who);
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.value("events", json()).is_array())
        return ApiReply::error(400, "VALIDATION_ERROR", "events must be an array.");
    // The whole batch is checked before anything is counted or stored, so one bad event refuses
    // the rest with it. is_object comes first because value() throws on other JSON types.
    for (const auto& e : body["events"]) {
        const bool ok = e.is_object() && e.value("eventUid", json()).is_string() &&
                        Uuid::parse(e["eventUid"].get<std::string>()) && e.value("eventType", json()).is_string() &&
                        e.value("payload", json()).is_object() && e.value("occurredAt", json()).is_string() &&
                        e.value("sessionUid", json()).is_string() && e.value("channel", json()).is_string();
        if (!ok) return ApiReply::error(400, "VALIDATION_ERROR", "An event breaks its record.");
    }

    const auto now = store_.clock().now();
    // Entries are in order of arrival, so the expired ones sit at the front; one exactly a minute
    // old is dropped. With a limit of 100 and 70 events left, a batch of 31 gets 429 and leaves no
    // entry, while a batch of 30 passes.
    while (!recentEvents_.empty() && recentEvents_.front().first <= now - std::chrono::minutes(1))
        recentEvents_.pop_front();
    int recent = 0;
    for (const auto& [at, count] : recentEvents_) recent += count;
    const int incoming = static_cast<int>(body["events"].size());
    if (recent + incoming > options_.eventsPerMinute)
        return ApiReply::error(429, "RATE_LIMITED", "Too many events; try again later.");
    recentEvents_.emplace_back(now, incoming);

    int accepted = 0;
    for (const auto& e : body["events"]) {
        SQLite::Statement q(store_.db(), "INSERT OR IGNORE INTO events (uid, user_id, type, occurred_at, received_at) "
                                         "VALUES (?, ?, ?, ?, ?)");
        q.bind(1, Uuid::fromString(e["eventUid"].get<std::string>()).toString());
        q.bind(2, caller.userId);
        q.bind(3, e["eventType"].get<std::string>());
        q.bind(4, e["occurredAt"].get<std::string>());
        q.bind(5, static_cast<std::int64_t>(toUnixMillis(now)));
        // exec gives the number of rows changed: 1 for a stored event, 0 for one that OR IGNORE
        // skipped. The answer can thus be lower than the batch size counted against the limit.
        accepted += q.exec();
    }
    return ApiReply::json(202, json{{"accepted", accepted}}.dump());
}

} // namespace kelvora::backend
