/*
 * Converts a TestSuite to and from a JSON object. Writing starts from an empty object, and reading
 * fills a temporary that replaces the target only after each key has been decoded. The key names
 * are spelled out in both functions and have to stay equal.
 */
#include "domain/TestSuite.h"

#include "support/JsonFields.h"

namespace kelvora {

using namespace jsonfields;

void to_json(nlohmann::json& j, const TestSuite& s) {
    // Drops whatever j held before, so the result has no stray keys.
    j = nlohmann::json::object();
    j["id"] = write(s.id);
    j["name"] = s.name;
    j["suiteDescription"] = s.suiteDescription;
    j["status"] = std::string(toRaw(s.status));
    putOptional(j, "ownerID", s.ownerID);
    // A suite without an application gets no applicationId key at all, not a null.
    putOptional(j, "applicationId", s.applicationId);
    // Written for an empty list too, since reading treats this key as required.
    j["caseIds"] = write(s.caseIds);
    j["isArchived"] = s.isArchived;
    putOptional(j, "archivedAt", s.archivedAt);
    putOptional(j, "archivedBy", s.archivedBy);
    putOptional(j, "createdAt", s.createdAt);
    putOptional(j, "updatedAt", s.updatedAt);
}

// The exceptions come from the required keys, from the status check below and from values that
// can't be decoded.
void from_json(const nlohmann::json& j, TestSuite& s) {
    // A local target keeps s unchanged when a later key throws.
    TestSuite out;
    out.id = requiredKey<Uuid>(j, "id");
    out.name = requiredKey<std::string>(j, "name");
    out.suiteDescription = requiredKey<std::string>(j, "suiteDescription");
    const auto status = fromRaw<TestEntityStatus>(requiredKey<std::string>(j, "status"));
    // The text was present but matched no status. It is refused here, while
    // TestSuiteEntity::status() would read the same text as draft.
    if (!status) throw DecodingError("unknown status");
    out.status = *status;
    out.ownerID = optionalKey<std::string>(j, "ownerID");
    out.applicationId = optionalKey<Uuid>(j, "applicationId");
    out.caseIds = requiredKey<std::vector<Uuid>>(j, "caseIds");
    out.isArchived = requiredKey<bool>(j, "isArchived");
    out.archivedAt = optionalKey<TimePoint>(j, "archivedAt");
    out.archivedBy = optionalKey<std::string>(j, "archivedBy");
    out.createdAt = optionalKey<TimePoint>(j, "createdAt");
    out.updatedAt = optionalKey<TimePoint>(j, "updatedAt");
    // The move also resets the sync state of s, because out still has its default.
    s = std::move(out);
}

} // namespace kelvora
