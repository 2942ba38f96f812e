// app.getAuthoringNotes, app.updateAuthoringNotes and app.deleteAuthoringNotesTopic over the
// notes store's hooks.
#include <exception>

#include "connector/methods/AppConnectorBackend.h"
#include "connector/methods/ConnectorMethodServices.h"
#include "connector/methods/ConnectorMethodSupport.h"
#include "connector/methods/ConnectorParams.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "support/DateTime.h"

namespace kelvora {

namespace {

using Params = std::optional<JSONValue>;

constexpr std::string_view notAvailable = "authoring notes are not available";

[[noreturn]] void notesServerError(const std::string& action, const std::exception& e) {
    failRequest(ConnectorErrorCode::internalError, "could not " + action + " on the server: " + e.what());
}

Uuid requireAppId(const ConnectorParams& p, std::string_view method) {
    return p.requireUuid("appId", method, "from apps.list");
}

void requireKnownApplication(const ConnectorMethodServices& services, const Uuid& appId) {
    bool known = false;
    try {
        known = services.applications.fetch(appId).has_value();
    } catch (const std::exception&) {
        // Answered as not found.
    }
    if (!known) failRequest(ConnectorErrorCode::notFound, "application " + appId.toString() + " not found");
}

// The store keeps dates as texts; they go out in the fractional form, or as sent when unreadable.
JSONValue notesDate(const std::optional<std::string>& text) {
    if (!text) return JSONValue();
    if (const auto t = parseIso8601(*text)) return connectorDate(*t, true);
    return *text;
}

JSONValue source(const ConnectorNotesProvenance& p) { return p.fromServer ? "server" : "local"; }

JSONValue notesIndexJSON(const ConnectorNotesIndex& index) {
    JSONValue::Array topics;
    for (const auto& t : index.dto.topics)
        topics.push_back(JSONValue::object({{"topic", t.topic},
                                            {"kind", t.kind},
                                            {"description", t.description},
                                            {"size", t.size},
                                            {"updatedAt", notesDate(t.updatedAt)}}));
    const auto count = topics.size();
    return JSONValue::object({
        {"appId", index.dto.appId.toString()},
        {"source", source(index.provenance)},
        {"syncedAt", connectorDate(index.provenance.syncedAt, true)},
        {"language", index.dto.language},
        {"topicCount", count},
        {"topics", JSONValue(std::move(topics))},
        {"maxBytesPerTopic", index.dto.maxBytesPerTopic},
        {"maxTopics", index.dto.maxTopics},
    });
}

JSONValue notesTopicJSON(const ConnectorNotesTopic& topic) {
    const auto& d = topic.dto;
    return JSONValue::object({
        {"appId", d.appId.toString()},
        {"source", source(topic.provenance)},
        {"syncedAt", connectorDate(topic.provenance.syncedAt, true)},
        {"topic", d.topic},
        {"kind", d.kind},
        {"description", d.description},
        {"notes", d.notes},
        {"language", d.language},
        {"size", d.size},
        {"limit", d.limit},
        {"updatedAt", notesDate(d.updatedAt)},
        {"updatedBy", stringOrNull(d.updatedBy)},
    });
}

} // namespace

void registerAuthoringNotesMethods(AppConnectorBackend& backend, const ConnectorServicesPtr& services) {
    backend.registerHandler("app.getAuthoringNotes",
                            [services](AppConnectorBackend&, const Params& params, std::stop_token stop) {
        const ConnectorParams p(params);
        const Uuid appId = requireAppId(p, "app.getAuthoringNotes");
        requireKnownApplication(*services, appId);
        if (const auto topic = p.string("topic"); topic && !topic->empty()) {
            const auto& hook = requireHook(services->getAppNotesTopicRemote, notAvailable);
            try {
                return notesTopicJSON(hook(appId, *topic, stop));
            } catch (const std::exception& e) {
                notesServerError("fetch topic '" + *topic + "'", e);
            }
        }
        const auto& hook = requireHook(services->getAppNotesIndexRemote, notAvailable);
        try {
            return notesIndexJSON(hook(appId, stop));
        } catch (const std::exception& e) {
            notesServerError("fetch the notes index", e);
        }
    });

    backend.registerHandler("app.updateAuthoringNotes",
                            [services](AppConnectorBackend&, const Params& params, std::stop_token stop) {
        const ConnectorParams p(params);
        const Uuid appId = requireAppId(p, "app.updateAuthoringNotes");
        const auto topic = p.string("topic");
        if (!topic || topic->empty())
            failRequest(ConnectorErrorCode::invalidParams,
                 "app.updateAuthoringNotes requires 'topic' (lowercase kebab slug, e.g. checkout-flow)");
        const auto notes = p.string("notes");
        if (!notes)
            failRequest(ConnectorErrorCode::invalidParams,
                 "app.updateAuthoringNotes requires 'notes' (string; may be empty to clear the body)");
        requireKnownApplication(*services, appId);
        const auto& hook = requireHook(services->updateAppNotesTopicRemote, notAvailable);
        try {
            return notesTopicJSON(hook(appId, *topic, *notes, p.string("kind"), p.string("description"), stop));
        } catch (const ConnectorNotesRefusal& e) {
            failRequest(ConnectorErrorCode::invalidParams, e.what());
        } catch (const std::exception& e) {
            notesServerError("save topic '" + *topic + "'", e);
        }
    });

    backend.registerHandler("app.deleteAuthoringNotesTopic",
                            [services](AppConnectorBackend&, const Params& params, std::stop_token stop) {
        const ConnectorParams p(params);
        const Uuid appId = requireAppId(p, "app.deleteAuthoringNotesTopic");
        const auto topic = p.string("topic");
        if (!topic || topic->empty())
            failRequest(ConnectorErrorCode::invalidParams, "app.deleteAuthoringNotesTopic requires 'topic'");
        requireKnownApplication(*services, appId);
        const auto& hook = requireHook(services->deleteAppNotesTopicRemote, notAvailable);
        try {
            const auto reply = hook(appId, *topic, stop);
            return JSONValue::object(
                {{"appId", reply.appId.toString()}, {"topic", reply.topic}, {"deleted", reply.deleted}});
        } catch (const std::exception& e) {
            notesServerError("delete topic '" + *topic + "'", e);
        }
    });
}

} // namespace kelvora
