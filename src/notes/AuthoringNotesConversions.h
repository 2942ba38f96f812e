#pragma once

// Conversions between the stored notes entities and the notes values.
#include "domain/AuthoringNotesAppSettingsEntity.h"
#include "domain/AuthoringNotesTombstoneEntity.h"
#include "domain/AuthoringNotesTopicEntity.h"
#include "notes/AuthoringNotesModel.h"

namespace kelvora {

// All thirteen fields, one to one.
AuthoringNotesTopic toDomain(const AuthoringNotesTopicEntity& entity);
AuthoringNotesTopicEntity makeTopicEntity(const AuthoringNotesTopic& topic);
// Overwrites every field, absent optionals included.
void update(AuthoringNotesTopicEntity& entity, const AuthoringNotesTopic& topic);

// Language and limits; the revisions and updatedAt stay on the record.
AuthoringNotesAppSettings toDomain(const AuthoringNotesAppSettingsEntity& entity);
// A record of the application with every other attribute at its default.
AuthoringNotesAppSettingsEntity makeSettingsEntity(const Uuid& appId, const Clock& clock);
// Language and limits, and updatedAt the clock's now; the revisions are left as they were.
void update(AuthoringNotesAppSettingsEntity& entity, const AuthoringNotesAppSettings& settings, const Clock& clock);

AuthoringNotesTombstone toDomain(const AuthoringNotesTombstoneEntity& entity);
AuthoringNotesTombstoneEntity makeTombstoneEntity(const Uuid& appId, const std::string& topic,
                                                  const Uuid& lastServerId, TimePoint deletedAt);

} // namespace kelvora
