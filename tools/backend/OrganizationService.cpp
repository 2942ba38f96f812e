#include "OrganizationService.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>

#include "AccountDirectory.h"
#include "AuthService.h"
#include "BackendStore.h"
#include "Router.h"
#include "support/Text.h"
#include "support/Uuid.h"

namespace kelvora::backend {

using nlohmann::json;

namespace {
json invitationsOf(BackendStore& store, const std::string& orgId) {
    json list = json::array();
    SQLite::Statement q(store.db(), "SELECT id, email, status, expires_at FROM invitations WHERE org_id = ? AND "
                                    "status = 'PENDING' ORDER BY expires_at, id");
    q.bind(1, orgId);
    while (q.executeStep())
        list.push_back(json{{"invitationId", q.getColumn(0).getString()},
                            {"email", q.getColumn(1).getString()},
                            {"status", q.getColumn(2).getString()},
                            {"expiresAt", q.getColumn(3).getString()}});
    return list;
}
} // namespace

OrganizationService::OrganizationService(BackendStore& store, AccountDirectory& accounts, AuthService& auth)
    : store_(store), accounts_(accounts), auth_(auth) {}

void OrganizationService::registerRoutes(Router& router) {
    router.add("POST", "api/v1/organizations", [this](ApiRequest& r) { return create(r); });
    router.add("GET", "api/v1/organizations/{id}", [this](ApiRequest& r) { return get(r); });
    router.add("GET", "api/v1/organizations/{id}/members", [this](ApiRequest& r) { return members(r); });
    router.add("PATCH", "api/v1/organizations/{id}/settings", [this](ApiRequest& r) { return updateSettings(r); });
    router.add("GET", "api/v1/invitations/me", [this](ApiRequest& r) { return myInvitations(r); });
}

void OrganizationService::addInvitation(const std::string& orgId, const std::string& email,
                                        const std::string& expiresAt) {
    SQLite::Statement q(store_.db(),
                        "INSERT INTO invitations (id, org_id, email, status, expires_at) VALUES (?, ?, ?, 'PENDING', ?)");
    q.bind(1, Uuid::generate().toString());
    q.bind(2, orgId);
    q.bind(3, email);
    q.bind(4, expiresAt);
    q.exec();
}

ApiReply OrganizationService::create(ApiRequest& request) {
    auto who = auth_.authenticate(request);
    if (auto* reply = std::get_if<ApiReply>(&who)) return *reply;
    const auto& caller = std::get<Caller>(who);
    const json body = json::parse(request.body, nullptr, false);
    const std::string name = body.is_object() && body.value("name", json()).is_string()
                                 ? text::trimWhitespaceAndNewlines(body["name"].get<std::string>())
                                 : std::string();
    if (name.empty() || name.size() > 100) return ApiReply::error(400, "VALIDATION_ERROR", "Invalid organization name.");
    if (auto current = accounts_.currentMembership(caller.userId)) {
        const auto org = accounts_.organization(current->orgId);
        return ApiReply::error(409, "ALREADY_HAS_ORGANIZATION",
                               "You're already a member of '" + (org ? org->name : std::string()) + "'.");
    }
    const auto org = accounts_.createOrganization(name, "BUSINESS", caller.userId);
    accounts_.addMember(org.id, caller.userId, "OWNER");
    return ApiReply::json(201, json{{"organization", AccountDirectory::organizationJson(org)}}.dump());
}

namespace {
// The organization of the path when the caller is one of its members.
std::variant<std::pair<Caller, BackendOrganization>, ApiReply> memberOrganization(AuthService& auth,
                                                                                  AccountDirectory& accounts,
                                                                                  const ApiRequest& request) {
    auto who = auth.authenticate(request);
    if (auto* reply = std::get_if<ApiReply>(&who)) return *reply;
    const auto& caller = std::get<Caller>(who);
    const auto id = Uuid::parse(request.param("id"));
    const auto org = id ? accounts.organization(id->toString()) : std::nullopt;
    if (!org) return ApiReply::error(404, "NOT_FOUND", "The organization does not exist.");
    for (const auto& m : accounts.membershipsOf(caller.userId))
        if (m.orgId == org->id && m.status == "ACTIVE") return std::pair{caller, *org};
    return ApiReply::error(403, "NOT_ORG_MEMBER", "You are not a member of this organization.");
}
} // namespace

ApiReply OrganizationService::get(ApiRequest& request) {
    auto found = memberOrganization(auth_, accounts_, request);
    if (auto* reply = std::get_if<ApiReply>(&found)) return *reply;
    return ApiReply::json(200, AccountDirectory::organizationJson(std::get<0>(found).second).dump());
}

ApiReply OrganizationService::members(ApiRequest& request) {
    auto found = memberOrganization(auth_, accounts_, request);
    if (auto* reply = std::get_if<ApiReply>(&found)) return *reply;
    const auto& org = std::get<0>(found).second;
    json list = json::array();
    for (const auto& m : accounts_.membersOf(org.id)) {
        json j = {{"id", m.id},         {"organizationId", m.orgId}, {"userId", m.userId},
                  {"role", m.role},     {"status", m.status},        {"joinedAt", m.joinedAt}};
        if (auto user = accounts_.user(m.userId)) {
            if (!user->displayName.empty()) j["displayName"] = user->displayName;
            if (!user->email.empty()) j["email"] = user->email;
            j["authProvider"] = user->subject.rfind("apple:", 0) == 0 ? "apple" : "google";
        }
        list.push_back(std::move(j));
    }
    return ApiReply::json(200, json{{"members", list}, {"pendingInvitations", invitationsOf(store_, org.id)}}.dump());
}

ApiReply OrganizationService::updateSettings(ApiRequest& request) {
    auto found = memberOrganization(auth_, accounts_, request);
    if (auto* reply = std::get_if<ApiReply>(&found)) return *reply;
    const auto& [caller, org] = std::get<0>(found);
    const auto membership = accounts_.currentMembership(caller.userId);
    if (!membership || membership->orgId != org.id || membership->role != "OWNER")
        return ApiReply::error(403, "FORBIDDEN", "Only a team owner can change the settings.");
    const json body = json::parse(request.body, nullptr, false);
    const std::string policy = body.is_object() ? body.value("teamPresetEditPolicy", "") : "";
    if (policy != "EVERYONE" && policy != "AUTHOR_ONLY")
        return ApiReply::error(400, "VALIDATION_ERROR", "Invalid policy value.");
    accounts_.setPresetPolicy(org.id, policy);
    return ApiReply::json(200, AccountDirectory::organizationJson(*accounts_.organization(org.id)).dump());
}

ApiReply OrganizationService::myInvitations(ApiRequest& request) {
    auto who = auth_.authenticate(request);
    if (auto* reply = std::get_if<ApiReply>(&who)) return *reply;
    const auto user = accounts_.user(std::get<Caller>(who).userId);
    json list = json::array();
    if (user && !user->email.empty()) {
        SQLite::Statement q(store_.db(), "SELECT id, org_id, email, expires_at FROM invitations WHERE "
                                         "status = 'PENDING' AND lower(email) = lower(?) ORDER BY expires_at, id");
        q.bind(1, user->email);
        while (q.executeStep())
            list.push_back(json{{"invitationId", q.getColumn(0).getString()},
                                {"organizationId", q.getColumn(1).getString()},
                                {"email", q.getColumn(2).getString()},
                                {"expiresAt", q.getColumn(3).getString()}});
    }
    return ApiReply::json(200, list.dump());
}

} // namespace kelvora::backend
