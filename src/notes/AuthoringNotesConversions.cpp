/*
 * Copies authoring-notes topics, settings and tombstones field by field between stored entities
 * and plain values. Nothing is validated or saved here; callers pass in the clock or the time
 * where one is needed.
 */
#include "notes/AuthoringNotesConversions.h"

namespace kelvora {

// The values are matched by position, so their order must follow the declaration of
// AuthoringNotesTopic. Swapping neighbours of one type, such as updatedBy and ownerID, would still
// compile.
AuthoringNotesTopic toDomain(const AuthoringNotesTopicEntity& e) {
    return AuthoringNotesTopic{e.appId,     e.topic,     e.kind,     e.topicDescription, e.notes,
                               e.size,      e.updatedAt, e.updatedBy, e.ownerID,         e.serverId,
                               e.pendingPushSince, e.pendingPushId, e.lastServerSyncAt};
}

AuthoringNotesTopicEntity makeTopicEntity(const AuthoringNotesTopic& topic) {
    AuthoringNotesTopicEntity entity;
    // Going through update keeps a single list of fields for new and existing records.
    update(entity, topic);
    return entity;
}

// appId and topic are overwritten too, so the entity takes on the identity of the value it is
// given.
void update(AuthoringNotesTopicEntity& e, const AuthoringNotesTopic& t) {
    e.appId = t.appId;
    e.topic = t.topic;
    e.kind = t.kind;
    e.topicDescription = t.topicDescription;
    e.notes = t.notes;
    e.size = t.size;
    e.updatedAt = t.updatedAt;
    e.updatedBy = t.updatedBy;
    e.ownerID = t.ownerID;
    e.serverId = t.serverId;
    e.pendingPushSince = t.pendingPushSince;
    e.pendingPushId = t.pendingPushId;
    e.lastServerSyncAt = t.lastServerSyncAt;
}

AuthoringNotesAppSettings toDomain(const AuthoringNotesAppSettingsEntity& e) {
    return AuthoringNotesAppSettings{e.appId, e.language, e.maxBytesPerTopic, e.maxTopics};
}

AuthoringNotesAppSettingsEntity makeSettingsEntity(const Uuid& appId, const Clock& clock) {
    AuthoringNotesAppSettingsEntity entity(clock);
    entity.appId = appId;
    return entity;
}

void update(AuthoringNotesAppSettingsEntity& e, const AuthoringNotesAppSettings& s, const Clock& clock) {
    e.appId = s.appId;
    e.language = s.language;
    e.maxBytesPerTopic = s.maxBytesPerTopic;
    e.maxTopics = s.maxTopics;
    // The settings value carries no time of its own, so each update stamps the record, even when
    // nothing else differs.
    e.updatedAt = clock.now();
}

AuthoringNotesTombstone toDomain(const AuthoringNotesTombstoneEntity& e) {
    return AuthoringNotesTombstone{e.appId, e.topic, e.lastServerId, e.deletedAt};
}

// Takes the time of the delete from the caller instead of reading a clock.
AuthoringNotesTombstoneEntity makeTombstoneEntity(const Uuid& appId, const std::string& topic,
                                                  const Uuid& lastServerId, TimePoint deletedAt) {
    AuthoringNotesTombstoneEntity entity;
    entity.appId = appId;
    entity.topic = topic;
    entity.lastServerId = lastServerId;
    entity.deletedAt = deletedAt;
    return entity;
}

} // namespace kelvora
