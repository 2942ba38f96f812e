/*
 * Reads the backend's answers about authoring notes and writes the bodies of two update requests.
 * Each decode method hands its text to decodeBody, which fills the struct through the from_json
 * overload for that type; nested lists are built from the overloads of their elements. The
 * requests go the other way, collecting their fields in a FieldWriter and encoding its object.
 */
#include "team/records/AuthoringNotesRecords.h"

#include "team/records/RecordJson.h"

namespace kelvora {

using namespace teamrecords;

void from_json(const Json& j, AuthoringNotesTopicSummaryDTO& d) {
    d.topic = requiredKey<std::string>(j, "topic");
    d.kind = requiredKey<std::string>(j, "kind");
    d.description = requiredKey<std::string>(j, "description");
    d.size = requiredKey<std::int64_t>(j, "size");
    // The last editor, the time and the id may be absent from a topic; the fields above may not.
    d.updatedAt = optionalKey<std::string>(j, "updatedAt");
    d.updatedBy = optionalKey<std::string>(j, "updatedBy");
    d.id = optionalKey<Uuid>(j, "id");
}

void from_json(const Json& j, AuthoringNotesIndexDTO& d) {
    d.appId = requiredKey<Uuid>(j, "appId");
    d.language = requiredKey<std::string>(j, "language");
    // Each element is read by the topic summary overload above, so one topic without a required
    // key fails the whole index.
    d.topics = requiredList<AuthoringNotesTopicSummaryDTO>(j, "topics");
    d.maxBytesPerTopic = requiredKey<std::int64_t>(j, "maxBytesPerTopic");
    d.maxTopics = requiredKey<std::int64_t>(j, "maxTopics");
    d.notesRevision = optionalKey<std::int64_t>(j, "notesRevision");
}

void from_json(const Json& j, AuthoringNotesIndexesResponseDTO& d) {
    d.indexes = requiredList<AuthoringNotesIndexDTO>(j, "indexes");
}

// Carries the notes text itself, which the summary in an index lacks, along with the topic's app,
// language and size limit.
void from_json(const Json& j, AuthoringNotesTopicDTO& d) {
    d.appId = requiredKey<Uuid>(j, "appId");
    d.topic = requiredKey<std::string>(j, "topic");
    d.kind = requiredKey<std::string>(j, "kind");
    d.description = requiredKey<std::string>(j, "description");
    d.notes = requiredKey<std::string>(j, "notes");
    d.language = requiredKey<std::string>(j, "language");
    d.size = requiredKey<std::int64_t>(j, "size");
    d.limit = requiredKey<std::int64_t>(j, "limit");
    d.updatedAt = optionalKey<std::string>(j, "updatedAt");
    d.updatedBy = optionalKey<std::string>(j, "updatedBy");
    d.id = optionalKey<Uuid>(j, "id");
}

void from_json(const Json& j, DeleteNotesTopicResponseDTO& d) {
    d.appId = requiredKey<Uuid>(j, "appId");
    d.topic = requiredKey<std::string>(j, "topic");
    // A flag in the answer, so a successful decode alone does not mean that the topic was deleted;
    // callers have to read it.
    d.deleted = requiredKey<bool>(j, "deleted");
    d.reason = optionalKey<std::string>(j, "reason");
}

void from_json(const Json& j, ResetNotesResponseDTO& d) {
    d.appId = requiredKey<Uuid>(j, "appId");
    d.deletedCount = requiredKey<std::int64_t>(j, "deletedCount");
}

// kind and description are written as optional fields, while notes and id are part of every body.
// An empty notes text is therefore still passed on as a value.
std::string UpdateAuthoringNotesRequestDTO::encode() const {
    FieldWriter writer;
    writer.required("notes", notes);
    writer.optional("kind", kind);
    writer.optional("description", description);
    writer.required("id", id);
    return encodeObject(writer.object);
}

std::string UpdateNotesLanguageRequestDTO::encode() const {
    FieldWriter writer;
    writer.required("language", language);
    return encodeObject(writer.object);
}

AuthoringNotesIndexDTO AuthoringNotesIndexDTO::decode(std::string_view json) {
    return decodeBody<AuthoringNotesIndexDTO>(json);
}
AuthoringNotesIndexesResponseDTO AuthoringNotesIndexesResponseDTO::decode(std::string_view json) {
    return decodeBody<AuthoringNotesIndexesResponseDTO>(json);
}
AuthoringNotesTopicDTO AuthoringNotesTopicDTO::decode(std::string_view json) {
    return decodeBody<AuthoringNotesTopicDTO>(json);
}
DeleteNotesTopicResponseDTO DeleteNotesTopicResponseDTO::decode(std::string_view json) {
    return decodeBody<DeleteNotesTopicResponseDTO>(json);
}
ResetNotesResponseDTO ResetNotesResponseDTO::decode(std::string_view json) {
    return decodeBody<ResetNotesResponseDTO>(json);
}

} // namespace kelvora
