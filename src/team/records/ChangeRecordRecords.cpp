/*
 * Fills the session tag and change-history records from JSON objects, one named key at a time.
 * Each decode passes its text to decodeBody, which checks that it is a JSON object and then calls
 * the from_json overload here; list readers reach the same overloads for each element.
 */
#include "team/records/ChangeRecordRecords.h"

#include "team/records/RecordJson.h"

namespace kelvora {

using namespace teamrecords;

void from_json(const Json& j, SessionTagDTO& d) {
    d.id = requiredKey<Uuid>(j, "id");
    d.orgId = requiredKey<Uuid>(j, "orgId");
    d.name = requiredKey<std::string>(j, "name");
    d.color = requiredKey<std::string>(j, "color");
    d.createdBy = optionalKey<std::string>(j, "createdBy");
    d.createdAt = requiredKey<std::string>(j, "createdAt");
    d.updatedAt = requiredKey<std::string>(j, "updatedAt");
}

// Timestamps and changeType stay plain text here, so an odd value passes decoding. A throw midway
// leaves d partly filled; decodeBody discards its local record then.
void from_json(const Json& j, ChangeRecordDTO& d) {
    d.id = requiredKey<Uuid>(j, "id");
    d.orgId = requiredKey<Uuid>(j, "orgId");
    d.entityType = requiredKey<std::string>(j, "entityType");
    d.entityId = requiredKey<Uuid>(j, "entityId");
    d.authorId = optionalKey<std::string>(j, "authorId");
    d.authorName = optionalKey<std::string>(j, "authorName");
    d.changeType = requiredKey<std::string>(j, "changeType");
    d.snapshot = optionalKey<std::string>(j, "snapshot");
    d.createdAt = requiredKey<std::string>(j, "createdAt");
}

SessionTagDTO SessionTagDTO::decode(std::string_view json) { return decodeBody<SessionTagDTO>(json); }
ChangeRecordDTO ChangeRecordDTO::decode(std::string_view json) { return decodeBody<ChangeRecordDTO>(json); }

} // namespace kelvora
