/*
 * Converts a TestPlan to and from a JSON object. Both directions use the same key names, so a key
 * renamed in one function must be renamed in the other. The sync state is left out of the JSON, so
 * a round trip doesn't preserve it.
 */
#include "domain/TestPlan.h"

#include "support/JsonFields.h"

namespace kelvora {

using namespace jsonfields;

void to_json(nlohmann::json& j, const TestPlan& p) {
    // Starts from an empty object, so keys that j held before don't survive.
    j = nlohmann::json::object();
    j["id"] = write(p.id);
    j["name"] = p.name;
    j["planDescription"] = p.planDescription;
    j["status"] = std::string(toRaw(p.status));
    // An empty optional leaves its key out, and optionalKey turns the absent key back into an
    // empty optional when reading.
    putOptional(j, "ownerID", p.ownerID);
    // Written even when the list is empty, because from_json requires the key.
    j["suiteIds"] = write(p.suiteIds);
    j["isArchived"] = p.isArchived;
    putOptional(j, "archivedAt", p.archivedAt);
    putOptional(j, "archivedBy", p.archivedBy);
    putOptional(j, "createdAt", p.createdAt);
    putOptional(j, "updatedAt", p.updatedAt);
}

// Required keys throw when missing; the owner, the dates and the archiver may be absent.
void from_json(const nlohmann::json& j, TestPlan& p) {
    // Everything is decoded into a local first, so an exception midway leaves p unchanged.
    TestPlan out;
    out.id = requiredKey<Uuid>(j, "id");
    out.name = requiredKey<std::string>(j, "name");
    out.planDescription = requiredKey<std::string>(j, "planDescription");
    const auto status = fromRaw<TestEntityStatus>(requiredKey<std::string>(j, "status"));
    // Unlike TestPlanEntity::status(), which falls back to draft, JSON input with an unknown
    // status is rejected.
    if (!status) throw DecodingError("unknown status");
    out.status = *status;
    out.ownerID = optionalKey<std::string>(j, "ownerID");
    out.suiteIds = requiredKey<std::vector<Uuid>>(j, "suiteIds");
    out.isArchived = requiredKey<bool>(j, "isArchived");
    out.archivedAt = optionalKey<TimePoint>(j, "archivedAt");
    out.archivedBy = optionalKey<std::string>(j, "archivedBy");
    out.createdAt = optionalKey<TimePoint>(j, "createdAt");
    out.updatedAt = optionalKey<TimePoint>(j, "updatedAt");
    // Replaces every field of p, including its sync state, which becomes the default synced
    // because no key carries it.
    p = std::move(out);
}

} // namespace kelvora
