#include "notes/AuthoringNotesStore.h"

#include "notes/AuthoringNotesConversions.h"
#include "notes/AuthoringNotesRepositoryProtocol.h"
#include "support/DateTime.h"
#include "team/AuthoringNotesApi.h"
#include "team/TeamApiError.h"

namespace kelvora {

std::string_view toRaw(AuthoringNotesOrigin origin) {
    return origin == AuthoringNotesOrigin::server ? "server" : "local";
}

AuthoringNotesTopic topicFromReply(const AuthoringNotesTopicDTO& reply) {
    AuthoringNotesTopic topic;
    topic.appId = reply.appId;
    topic.topic = reply.topic;
    topic.kind = reply.kind;
    topic.topicDescription = reply.description;
    topic.notes = reply.notes;
    topic.size = reply.size;
    topic.updatedAt = parseNotesTimestamp(reply.updatedAt);
    topic.updatedBy = reply.updatedBy;
    topic.serverId = reply.id;
    return topic;
}

AuthoringNotesStore::AuthoringNotesStore(AuthoringNotesRepositoryProtocol& repository, AuthoringNotesApi& api,
                                         Clock& clock, AppLogger logger)
    : repository_(repository), api_(api), clock_(clock), logger_(std::move(logger)) {}

AuthoringNotesIndexResult AuthoringNotesStore::index(const Uuid& appId) const {
    const auto index = repository_.index(appId);
    AuthoringNotesIndexDTO dto;
    dto.appId = index.settings.appId;
    dto.language = index.settings.language;
    dto.maxBytesPerTopic = index.settings.maxBytesPerTopic;
    dto.maxTopics = index.settings.maxTopics;
    int unpushed = 0;
    for (const auto& s : index.topics) {
        dto.topics.push_back(AuthoringNotesTopicSummaryDTO{s.topic, s.kind, s.topicDescription, s.size,
                                                           formatNotesTimestamp(s.updatedAt), s.updatedBy,
                                                           s.serverId});
        if (!s.serverId) ++unpushed;
    }
    const auto syncedAt = repository_.lastServerSyncAt(appId);
    logger_.info("index read — app=" + notesIdText(appId) + " " + std::to_string(dto.topics.size()) +
                 " topic(s), language " + dto.language + ", unpushed " + std::to_string(unpushed) + ", syncedAt " +
                 (syncedAt ? formatDate(*syncedAt, "yyyy-MM-dd HH:mm:ss Z", "UTC") : std::string("never")));
    return AuthoringNotesIndexResult{std::move(dto), {AuthoringNotesOrigin::local, syncedAt}};
}

AuthoringNotesTopicResult AuthoringNotesStore::readTopic(const Uuid& appId, const std::string& topic) const {
    requireValidTopicSlug(topic);
    const auto stored = repository_.topicEntity(appId, topic);
    if (!stored) {
        logger_.info("topic read — app=" + notesIdText(appId) + " topic=" + topic + " NOT FOUND locally");
        throw TeamApiError::notFound();
    }
    const auto value = toDomain(*stored);
    logger_.info("topic read — app=" + notesIdText(appId) + " topic=" + topic + " " + std::to_string(value.size) +
                 " bytes, serverId " + (value.serverId ? shortNotesId(value.serverId) : std::string("none")) + ", " +
                 (value.hasUnpushedEdit() ? "UNPUSHED edit" : "in step with the server"));
    const auto settingsRow = repository_.settingsEntity(appId);
    const auto settings = settingsRow ? toDomain(*settingsRow) : AuthoringNotesAppSettings::defaults(appId);
    AuthoringNotesTopicDTO dto;
    dto.appId = value.appId;
    dto.topic = value.topic;
    dto.kind = value.kind;
    dto.description = value.topicDescription;
    dto.notes = value.notes;
    dto.language = settings.language;
    dto.size = value.size;
    dto.limit = settings.maxBytesPerTopic;
    dto.updatedAt = formatNotesTimestamp(value.updatedAt);
    dto.updatedBy = value.updatedBy;
    dto.id = value.serverId;
    return AuthoringNotesTopicResult{std::move(dto), {AuthoringNotesOrigin::local, value.lastServerSyncAt}};
}

AuthoringNotesTopicResult AuthoringNotesStore::writeTopic(const Uuid& appId, const std::string& topic,
                                                          const std::string& notes,
                                                          const std::optional<std::string>& kind,
                                                          const std::optional<std::string>& description,
                                                          std::stop_token stop) {
    const auto stored = repository_.upsertLocal(appId, topic, notes, kind, description);
    const Uuid pushId = stored.pendingPushId.value_or(Uuid::generate());
    const auto reply = api_.updateAuthoringNotesTopic(appId, topic, {notes, kind, description, pushId}, std::move(stop));
    repository_.applyPushed(topicFromReply(reply), pushId);
    logger_.info("save — app=" + notesIdText(appId) + " topic=" + topic + " pushed immediately, id=" +
                 (reply.id ? reply.id->toString() : std::string("nil")));
    return AuthoringNotesTopicResult{reply, {AuthoringNotesOrigin::server, clock_.now()}};
}

AuthoringNotesIndexResult AuthoringNotesStore::setLanguage(const Uuid& appId, const std::string& language,
                                                           std::stop_token stop) {
    const auto before = repository_.settingsEntity(appId);
    const std::string previous = before ? before->language : AuthoringNotesAppSettings::defaults(appId).language;
    repository_.setLanguage(appId, language);
    logger_.info("setLanguage — app=" + notesIdText(appId) + " → " + language +
                 "; it reaches other machines only via the revision bump");
    AuthoringNotesIndexDTO reply;
    try {
        reply = api_.setAuthoringNotesLanguage(appId, language, std::move(stop));
    } catch (const std::exception& e) {
        // Nothing would retry the change, and the next reconcile would quietly undo it: keep the
        // local language where the backend's is, unless another change came in meanwhile.
        try {
            if (repository_.restoreLanguage(appId, language, previous))
                logger_.warning("setLanguage — app=" + notesIdText(appId) + " → " + language +
                                " failed on the server; back to " + previous + ": " + e.what());
        } catch (const std::exception& restore) {
            logger_.error("setLanguage — app=" + notesIdText(appId) + " could not restore language " + previous +
                          ": " + restore.what());
        }
        throw;
    }
    repository_.applyServer(AuthoringNotesAppSettings{reply.appId, reply.language, reply.maxBytesPerTopic,
                                                      reply.maxTopics});
    return AuthoringNotesIndexResult{std::move(reply), {AuthoringNotesOrigin::server, clock_.now()}};
}

bool AuthoringNotesStore::deleteTopic(const Uuid& appId, const std::string& topic, std::stop_token stop) {
    requireValidTopicSlug(topic);
    const auto stored = repository_.topicEntity(appId, topic);
    const auto serverId = stored ? stored->serverId : std::nullopt;
    const bool removed = repository_.deleteLocal(appId, topic);
    // Conditional on the version this machine had, so a teammate's newer version survives.
    const auto reply = api_.deleteAuthoringNotesTopic(appId, topic, serverId, stop);
    if (serverId) {
        try {
            repository_.clearTombstone(appId, topic);
        } catch (const std::exception&) {
            // The tombstone stays; the next sync settles it.
        }
    }
    logger_.info("delete — app=" + notesIdText(appId) + " topic=" + topic +
                 " serverDeleted=" + (reply.deleted ? "true" : "false"));
    if (reply.deleted || !serverId) return reply.deleted || removed;

    // Declined: the backend keeps a version this machine no longer has. Bring it back.
    const std::string reason = reply.reason.value_or("unknown");
    try {
        const auto kept = api_.getAuthoringNotesTopic(appId, topic, stop);
        const bool restored = repository_.applyPushed(topicFromReply(kept), Uuid::generate());
        logger_.info("delete — app=" + notesIdText(appId) + " topic=" + topic + " was declined (" + reason +
                     "); the server's version is kept here too");
        return !restored;
    } catch (const std::exception& e) {
        logger_.warning("delete — app=" + notesIdText(appId) + " topic=" + topic + " was declined (" + reason +
                        ") and the server's version could not be fetched: " + e.what() +
                        "; the next sync reconciles the application");
        try {
            repository_.markReconcileOwed(appId);
        } catch (const std::exception& mark) {
            logger_.error("delete — app=" + notesIdText(appId) + " could not mark the notes behind: " + mark.what());
        }
        return true;
    }
}

void AuthoringNotesStore::resetAll(const Uuid& appId, std::stop_token stop) {
    const auto reply = api_.resetAuthoringNotes(appId, std::move(stop));
    const auto local = repository_.deleteAll(appId);
    logger_.info("resetAll — app=" + notesIdText(appId) + " server removed " + std::to_string(reply.deletedCount) +
                 ", local removed " + std::to_string(local));
}

} // namespace kelvora
