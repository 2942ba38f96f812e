/*
 * Converts the organization API's records between JSON and C++ structs. Each record reads its keys
 * one by one through the shared field helpers, and the first bad key ends the decoding with an
 * error, so a caller never receives a half-read answer from get. Answers that hold lists go
 * through requiredList, which decodes each element with that element's own from_json.
 */
#include "organization/OrganizationRecords.h"

#include <nlohmann/json.hpp>

#include "support/JsonFields.h"

namespace kelvora {

using namespace jsonfields;

namespace {
// Reads a key that must hold an array. An empty array gives an empty vector, but a missing key or
// a null is an error. One bad element fails the whole list, since the elements gathered so far are
// in a local vector that is dropped when get throws.
template <class T>
std::vector<T> requiredList(const nlohmann::json& j, const char* key) {
    // Checked first because find on a JSON value that is not an object just returns end(), which
    // would be reported as a missing key.
    if (!j.is_object()) fail(kPlainWording, "Expected an object.");
    const auto it = j.find(key);
    // Has to leave by throwing: the next line dereferences the iterator, which is end() here.
    if (it == j.end()) missingKey(key);
    if (!it->is_array()) fail(kPlainWording, plainDetail(it->is_null() ? Fault::null : Fault::wrongType, key, Kind::array));
    std::vector<T> out;
    out.reserve(it->size());
    for (const auto& e : *it) out.push_back(e.template get<T>());
    return out;
}
} // namespace

void from_json(const nlohmann::json& j, OrganizationResponse& r) {
    r.id = requiredKey<Uuid>(j, "id");
    r.type = requiredKey<std::string>(j, "type");
    r.name = requiredKey<std::string>(j, "name");
    r.status = requiredKey<std::string>(j, "status");
    r.createdByUserId = requiredKey<Uuid>(j, "createdByUserId");
    r.createdAt = requiredKey<std::string>(j, "createdAt");
    r.updatedAt = requiredKey<std::string>(j, "updatedAt");
    r.teamPresetEditPolicy = optionalKey<std::string>(j, "teamPresetEditPolicy");
}

void to_json(nlohmann::json& j, const OrganizationResponse& r) {
    // A brace list made only of string-and-value pairs becomes a JSON object. The assignment
    // replaces whatever j held, so the optional key has to be added after it.
    j = nlohmann::json{{"id", r.id.toString()},
                       {"type", r.type},
                       {"name", r.name},
                       {"status", r.status},
                       {"createdByUserId", r.createdByUserId.toString()},
                       {"createdAt", r.createdAt},
                       {"updatedAt", r.updatedAt}};
    putOptional(j, "teamPresetEditPolicy", r.teamPresetEditPolicy);
}

void from_json(const nlohmann::json& j, CreateOrganizationApiResponse& r) {
    // The organization sits one level down, under its own key; get then runs the
    // OrganizationResponse decoder above.
    r.organization = requiredObject(j, "organization").get<OrganizationResponse>();
}

void from_json(const nlohmann::json& j, OrganizationMemberResponse& r) {
    r.id = requiredKey<Uuid>(j, "id");
    r.organizationId = requiredKey<Uuid>(j, "organizationId");
    r.userId = requiredKey<Uuid>(j, "userId");
    r.role = requiredKey<std::string>(j, "role");
    r.status = requiredKey<std::string>(j, "status");
    r.joinedAt = requiredKey<std::string>(j, "joinedAt");
    r.displayName = optionalKey<std::string>(j, "displayName");
    r.email = optionalKey<std::string>(j, "email");
    r.authProvider = optionalKey<std::string>(j, "authProvider");
}

void to_json(nlohmann::json& j, const OrganizationMemberResponse& r) {
    j = nlohmann::json{{"id", r.id.toString()},         {"organizationId", r.organizationId.toString()},
                       {"userId", r.userId.toString()}, {"role", r.role},
                       {"status", r.status},            {"joinedAt", r.joinedAt}};
    putOptional(j, "displayName", r.displayName);
    putOptional(j, "email", r.email);
    putOptional(j, "authProvider", r.authProvider);
}

void from_json(const nlohmann::json& j, OrganizationMembersListResponse& r) {
    r.members = requiredList<OrganizationMemberResponse>(j, "members");
    r.pendingInvitations = requiredList<OrganizationInvitation>(j, "pendingInvitations");
}

// Both pairs of braces count: the inner one is a key with its value, the outer one the object.
// With a single pair the result would be the array ["emails", [...]].
void to_json(nlohmann::json& j, const InviteMembersRequest& r) { j = nlohmann::json{{"emails", r.emails}}; }

void from_json(const nlohmann::json& j, InvitationBatchResponse& r) {
    r.organizationId = requiredKey<Uuid>(j, "organizationId");
    r.acceptedCount = requiredKey<std::int64_t>(j, "acceptedCount");
    r.invitations = requiredList<OrganizationInvitation>(j, "invitations");
}

void from_json(const nlohmann::json& j, MyPendingInvitationResponse& r) {
    r.invitationId = requiredKey<Uuid>(j, "invitationId");
    r.organizationId = requiredKey<Uuid>(j, "organizationId");
    r.email = requiredKey<std::string>(j, "email");
    r.expiresAt = requiredKey<std::string>(j, "expiresAt");
}

void from_json(const nlohmann::json& j, PublicInvitationResponse& r) {
    r.status = requiredKey<std::string>(j, "status");
    r.organizationName = requiredKey<std::string>(j, "organizationName");
    r.email = requiredKey<std::string>(j, "email");
    r.expiresAt = requiredKey<std::string>(j, "expiresAt");
}

void from_json(const nlohmann::json& j, AcceptInvitationResponse& r) {
    r.organizationId = requiredKey<Uuid>(j, "organizationId");
    r.organizationName = requiredKey<std::string>(j, "organizationName");
    r.role = requiredKey<std::string>(j, "role");
    r.memberId = requiredKey<Uuid>(j, "memberId");
}

} // namespace kelvora
