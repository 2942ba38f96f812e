/*
 * Answers the HTTP routes for organizations, their members and their invitations. Handlers under
 * an organization's path start with memberOrganization, which turns the request into the caller
 * and the organization or into a finished error reply; owner checks, body validation and the
 * change itself follow in that order. Accounts, memberships and organizations are read through
 * AccountDirectory, while invitations are read and written here with SQL on the shared store. An
 * invitation is stored as PENDING and moves to ACCEPTED or CANCELED; expiry is not stored as a
 * status but worked out from its date when needed.
 */
#include "OrganizationService.h"

#include <algorithm>
#include <variant>

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>

#include "AccountDirectory.h"
#include "AuthService.h"
#include "BackendStore.h"
#include "Router.h"
#include "support/Clock.h"
#include "support/DateTime.h"
#include "support/Text.h"
#include "support/Uuid.h"

namespace kelvora::backend {

using nlohmann::json;

namespace {
// Filters on the stored status alone, so the date of an invitation plays no part in whether it is
// listed. The id breaks ties between equal expiry times and keeps the order stable.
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

// The handlers capture this, so the service must outlive the router. The names in braces are the
// ones the handlers pass to request.param; renaming one here means renaming it there as well.
void OrganizationService::registerRoutes(Router& router) {
    router.add("POST", "api/v1/organizations", [this](ApiRequest& r) { return create(r); });
    router.add("GET", "api/v1/organizations/{id}", [this](ApiRequest& r) { return get(r); });
    router.add("GET", "api/v1/organizations/{id}/members", [this](ApiRequest& r) { return members(r); });
    router.add("PATCH", "api/v1/organizations/{id}/settings", [this](ApiRequest& r) { return updateSettings(r); });
    router.add("GET", "api/v1/invitations/me", [this](ApiRequest& r) { return myInvitations(r); });
    router.add("PATCH", "api/v1/organizations/{id}", [this](ApiRequest& r) { return rename(r); });
    router.add("POST", "api/v1/organizations/{id}/members/invite", [this](ApiRequest& r) { return invite(r); });
    router.add("POST", "api/v1/organizations/{id}/members/invitations/{invId}/resend",
               [this](ApiRequest& r) { return resendInvitation(r); });
    router.add("DELETE", "api/v1/organizations/{id}/members/invitations/{invId}",
               [this](ApiRequest& r) { return cancelInvitation(r); });
    router.add("DELETE", "api/v1/organizations/{id}/members/{membershipId}",
               [this](ApiRequest& r) { return removeMember(r); });
    router.add("GET", "api/v1/public/invitations/{invId}", [this](ApiRequest& r) { return publicInvitation(r); });
    router.add("POST", "api/v1/invitations/{invId}/accept", [this](ApiRequest& r) { return acceptInvitation(r); });
}

// Inserts without looking for a pending invitation to the same address, unlike invite, and takes
// the expiry as given, even one in the past. The text should be ISO 8601, since isExpired parses
// it.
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

// Creates an organization with the caller as its owner. A caller who already has a current
// membership gets 409 and nothing is written.
ApiReply OrganizationService::create(ApiRequest& request) {
    auto who = auth_.authenticate(request);
    if (auto* reply = std::get_if<ApiReply>(&who)) return *reply;
    const auto& caller = std::get<Caller>(who);
    const json body = json::parse(request.body, nullptr, false);
    // Parsing without exceptions yields a discarded value for bad JSON, which is not an object.
    // Reading the name as json first lets a number or null count as missing instead of throwing.
    // All these cases end as an empty name.
    const std::string name = body.is_object() && body.value("name", json()).is_string()
                                 ? text::trimWhitespaceAndNewlines(body["name"].get<std::string>())
                                 : std::string();
    // The limit counts bytes after trimming, so 50 characters of two bytes each just fit.
    if (name.empty() || name.size() > 100) return ApiReply::error(400, "VALIDATION_ERROR", "Invalid organization name.");
    if (auto current = accounts_.currentMembership(caller.userId)) {
        const auto org = accounts_.organization(current->orgId);
        return ApiReply::error(409, "ALREADY_HAS_ORGANIZATION",
                               "You're already a member of '" + (org ? org->name : std::string()) + "'.");
    }
    // The organization must exist first, because the membership needs its id.
    const auto org = accounts_.createOrganization(name, "BUSINESS", caller.userId);
    accounts_.addMember(org.id, caller.userId, "OWNER");
    return ApiReply::json(201, json{{"organization", AccountDirectory::organizationJson(org)}}.dump());
}

namespace {
// The organization of the path when the caller is one of its members.
std::variant<std::pair<Caller, BackendOrganization>, ApiReply> memberOrganization(AuthService& auth,
                                                                                  AccountDirectory& accounts,
                                                                                  const ApiRequest& request) {
    // The reply variant carries the refusal from authenticate unchanged, so callers only have to
    // pass it on.
    auto who = auth.authenticate(request);
    if (auto* reply = std::get_if<ApiReply>(&who)) return *reply;
    const auto& caller = std::get<Caller>(who);
    // Parsing and printing the id again brings it to the canonical spelling used for the lookup.
    // Text that is no UUID gets the same 404 as an unknown organization.
    const auto id = Uuid::parse(request.param("id"));
    const auto org = id ? accounts.organization(id->toString()) : std::nullopt;
    if (!org) return ApiReply::error(404, "NOT_FOUND", "The organization does not exist.");
    // Only an ACTIVE membership counts; one with another status leads to the 403 below.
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
    // Lists memberships of every status, not just active ones, and leaves it to the client to tell
    // them apart by the status field.
    for (const auto& m : accounts_.membersOf(org.id)) {
        json j = {{"id", m.id},         {"organizationId", m.orgId}, {"userId", m.userId},
                  {"role", m.role},     {"status", m.status},        {"joinedAt", m.joinedAt}};
        // A membership whose user cannot be found is still listed, without name, address and
        // provider. Empty values are left out rather than sent as empty strings.
        if (auto user = accounts_.user(m.userId)) {
            if (!user->displayName.empty()) j["displayName"] = user->displayName;
            if (!user->email.empty()) j["email"] = user->email;
            // rfind with position 0 tests only the start of the subject. Any subject without that
            // prefix is reported as google.
            j["authProvider"] = user->subject.rfind("apple:", 0) == 0 ? "apple" : "google";
        }
        list.push_back(std::move(j));
    }
    return ApiReply::json(200, json{{"members", list}, {"pendingInvitations", invitationsOf(store_, org.id)}}.dump());
}

ApiReply OrganizationService::updateSettings(ApiRequest& request) {
    auto found = memberOrganization(auth_, accounts_, request);
    if (auto* reply = std::get_if<ApiReply>(&found)) return *reply;
    // These names refer into found, which therefore has to live as long as they are used.
    const auto& [caller, org] = std::get<0>(found);
    // The role is taken from the caller's current membership, which must also belong to the
    // organization in the path; owning another organization does not help.
    const auto membership = accounts_.currentMembership(caller.userId);
    if (!membership || membership->orgId != org.id || membership->role != "OWNER")
        return ApiReply::error(403, "FORBIDDEN", "Only a team owner can change the settings.");
    const json body = json::parse(request.body, nullptr, false);
    const std::string policy = body.is_object() ? body.value("teamPresetEditPolicy", "") : "";
    if (policy != "EVERYONE" && policy != "AUTHOR_ONLY")
        return ApiReply::error(400, "VALIDATION_ERROR", "Invalid policy value.");
    accounts_.setPresetPolicy(org.id, policy);
    // org was copied before the change, so the reply reads the organization again to show the new
    // policy.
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

// --- Renaming, invitations and membership changes ---

namespace {

// Seven days, counted from the moment of sending; invite and resendInvitation both start it
// afresh.
constexpr auto kInvitationLifetime = std::chrono::hours(24 * 7);
constexpr std::size_t kInviteBatchLimit = 20;

struct StoredInvitation {
    std::string id;
    std::string orgId;
    std::string email;
    std::string status; // PENDING, ACCEPTED, CANCELED (expiry is read from expiresAt)
    std::string expiresAt;
};

// Gives nothing both for text that is no UUID and for an id without a row, so callers answer the
// two alike. The id is matched in its canonical spelling.
std::optional<StoredInvitation> findInvitation(BackendStore& store, const std::string& id) {
    const auto parsed = Uuid::parse(id);
    if (!parsed) return std::nullopt;
    SQLite::Statement q(store.db(), "SELECT id, org_id, email, status, expires_at FROM invitations WHERE id = ?");
    q.bind(1, parsed->toString());
    if (!q.executeStep()) return std::nullopt;
    // Filled by position: the columns of the SELECT must stay in the order of the struct's fields.
    return StoredInvitation{q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                            q.getColumn(3).getString(), q.getColumn(4).getString()};
}

bool isExpired(const StoredInvitation& inv, BackendStore& store) {
    const auto expiry = parseIso8601(inv.expiresAt);
    // An expiry that cannot be parsed counts as not expired. The comparison is strict, so the
    // invitation still holds at the exact moment of its expiry.
    return expiry && *expiry < store.clock().now();
}

// The status a client sees: a pending invitation past its expiry reads EXPIRED.
std::string visibleStatus(const StoredInvitation& inv, BackendStore& store) {
    // EXPIRED exists only in replies and is not written to the table. A PENDING row dated
    // yesterday reads EXPIRED, and once invite gives it a new date it reads PENDING again.
    // Accepted and canceled ones keep their status whatever the date.
    return inv.status == "PENDING" && isExpired(inv, store) ? std::string("EXPIRED") : inv.status;
}

json invitationJson(const StoredInvitation& inv, BackendStore& store) {
    return json{{"invitationId", inv.id},
                {"email", inv.email},
                {"status", visibleStatus(inv, store)},
                {"expiresAt", inv.expiresAt}};
}

// Sets the status without checking the current one, so the callers decide which changes are
// allowed. Without an expiry the stored date stays as it is.
void setInvitation(BackendStore& store, const std::string& id, const std::string& status,
                   const std::optional<std::string>& expiresAt = std::nullopt) {
    SQLite::Statement q(store.db(), expiresAt ? "UPDATE invitations SET status = ?, expires_at = ? WHERE id = ?"
                                              : "UPDATE invitations SET status = ? WHERE id = ?");
    q.bind(1, status);
    // The id is the third parameter when the expiry is set and the second otherwise, so the
    // bindings must follow the statement chosen above.
    if (expiresAt) {
        q.bind(2, *expiresAt);
        q.bind(3, id);
    } else {
        q.bind(2, id);
    }
    q.exec();
}

// Looks through all memberships of the user rather than the current one, and needs ACTIVE and
// OWNER on the same membership.
bool isOwnerOf(AccountDirectory& accounts, const std::string& userId, const std::string& orgId) {
    for (const auto& m : accounts.membershipsOf(userId))
        if (m.orgId == orgId && m.status == "ACTIVE" && m.role == "OWNER") return true;
    return false;
}

ApiReply ownerOnly() { return ApiReply::error(403, "FORBIDDEN", "Only a team owner can do this."); }

// A plain address check: something before and after one "@", a dot in the domain.
bool plausibleAddress(const std::string& email) {
    const auto at = email.find('@');
    return at != std::string::npos && at > 0 && email.find('@', at + 1) == std::string::npos &&
           email.find('.', at + 2) != std::string::npos && email.back() != '.' &&
           email.find_first_of(" \t\r\n") == std::string::npos;
}

} // namespace

ApiReply OrganizationService::rename(ApiRequest& request) {
    auto found = memberOrganization(auth_, accounts_, request);
    if (auto* reply = std::get_if<ApiReply>(&found)) return *reply;
    const auto& [caller, org] = std::get<0>(found);
    // The owner check comes before the body is looked at, so a plain member gets 403 even with an
    // invalid name.
    if (!isOwnerOf(accounts_, caller.userId, org.id)) return ownerOnly();
    const json body = json::parse(request.body, nullptr, false);
    const std::string name = body.is_object() && body.value("name", json()).is_string()
                                 ? text::trimWhitespaceAndNewlines(body["name"].get<std::string>())
                                 : std::string();
    // Counts graphemes, the characters a reader sees, so an accented letter or an emoji made of
    // several code points counts once.
    if (name.empty() || text::graphemeCount(name) > 255)
        return ApiReply::error(400, "VALIDATION_ERROR", "Invalid organization name.");
    SQLite::Statement q(store_.db(), "UPDATE organizations SET name = ?, updated_at = ? WHERE id = ?");
    q.bind(1, name);
    q.bind(2, formatIso8601(store_.clock().now(), true));
    q.bind(3, org.id);
    q.exec();
    // Reads the organization again, since org still holds the old name.
    return ApiReply::json(200, AccountDirectory::organizationJson(*accounts_.organization(org.id)).dump());
}

ApiReply OrganizationService::invite(ApiRequest& request) {
    auto found = memberOrganization(auth_, accounts_, request);
    if (auto* reply = std::get_if<ApiReply>(&found)) return *reply;
    const auto& [caller, org] = std::get<0>(found);
    if (!isOwnerOf(accounts_, caller.userId, org.id)) return ownerOnly();
    const json body = json::parse(request.body, nullptr, false);
    // The order matters: contains and the array test come before the element access, because
    // operator[] on a const json needs an existing key.
    if (!body.is_object() || !body.contains("emails") || !body["emails"].is_array() || body["emails"].empty())
        return ApiReply::error(400, "VALIDATION_ERROR", "Give at least one email address.");
    if (body["emails"].size() > kInviteBatchLimit)
        return ApiReply::error(400, "VALIDATION_ERROR", "At most 20 addresses per request.");
    // All addresses are checked before the first write, so one bad entry refuses the whole batch
    // and leaves no invitation behind.
    std::vector<std::string> emails;
    for (const auto& e : body["emails"]) {
        if (!e.is_string() || !plausibleAddress(e.get<std::string>()))
            return ApiReply::error(400, "VALIDATION_ERROR", "An email address is not valid.");
        emails.push_back(e.get<std::string>());
    }
    // Computed once, so every invitation of the batch ends at the same moment.
    const std::string expiresAt = formatIso8601(store_.clock().now() + kInvitationLifetime, true);
    json invitations = json::array();
    for (const auto& email : emails) {
        // An address with a pending invitation gets that one renewed, not a second one.
        SQLite::Statement existing(store_.db(), "SELECT id FROM invitations WHERE org_id = ? AND status = 'PENDING' "
                                                "AND lower(email) = lower(?)");
        // The search covers this organization only; the same address can hold a pending invitation
        // from another one. An expired row is still PENDING in the table, so it is found and
        // renewed too.
        existing.bind(1, org.id);
        existing.bind(2, email);
        std::string id;
        if (existing.executeStep()) {
            id = existing.getColumn(0).getString();
            setInvitation(store_, id, "PENDING", expiresAt);
        } else {
            id = Uuid::generate().toString();
            SQLite::Statement q(store_.db(), "INSERT INTO invitations (id, org_id, email, status, expires_at) "
                                             "VALUES (?, ?, ?, 'PENDING', ?)");
            q.bind(1, id);
            q.bind(2, org.id);
            q.bind(3, email);
            q.bind(4, expiresAt);
            q.exec();
        }
        // Reads the row back, so a renewed invitation shows the address as first stored, not as
        // spelled in this request.
        invitations.push_back(invitationJson(*findInvitation(store_, id), store_));
    }
    // The count is that of the addresses given. If one address comes twice, the second round
    // renews the row of the first: the count is 2 and the list has two entries with one id.
    return ApiReply::json(200, json{{"organizationId", org.id},
                                    {"acceptedCount", static_cast<std::int64_t>(emails.size())},
                                    {"invitations", invitations}}
                                   .dump());
}

namespace {
// The invitation of the path within the path's organization, or the refusal.
std::variant<StoredInvitation, ApiReply> pathInvitation(BackendStore& store, const ApiRequest& request,
                                                        const std::string& orgId) {
    auto inv = findInvitation(store, request.param("invId"));
    // An invitation of another organization gets the same 404 as an unknown one, so the reply does
    // not reveal that it exists.
    if (!inv || inv->orgId != orgId) return ApiReply::error(404, "NOT_FOUND", "The invitation does not exist.");
    return *inv;
}
} // namespace

// Extends a pending invitation by a full lifetime from now and keeps its id. Nothing here sends a
// message; the new date is the whole effect.
ApiReply OrganizationService::resendInvitation(ApiRequest& request) {
    auto found = memberOrganization(auth_, accounts_, request);
    if (auto* reply = std::get_if<ApiReply>(&found)) return *reply;
    const auto& [caller, org] = std::get<0>(found);
    if (!isOwnerOf(accounts_, caller.userId, org.id)) return ownerOnly();
    auto inv = pathInvitation(store_, request, org.id);
    if (auto* reply = std::get_if<ApiReply>(&inv)) return *reply;
    const auto& invitation = std::get<StoredInvitation>(inv);
    if (invitation.status != "PENDING")
        return ApiReply::error(400, "INVITATION_NOT_PENDING", "Invitation is no longer pending.");
    // Tested after the status, so an accepted or canceled invitation past its date is reported as
    // no longer pending. An expired one can be revived through invite, not here.
    if (isExpired(invitation, store_))
        return ApiReply::error(409, "INVITATION_EXPIRED", "The invitation has expired; send a new one.");
    setInvitation(store_, invitation.id, "PENDING", formatIso8601(store_.clock().now() + kInvitationLifetime, true));
    return ApiReply::json(200, invitationJson(*findInvitation(store_, invitation.id), store_).dump());
}

ApiReply OrganizationService::cancelInvitation(ApiRequest& request) {
    auto found = memberOrganization(auth_, accounts_, request);
    if (auto* reply = std::get_if<ApiReply>(&found)) return *reply;
    const auto& [caller, org] = std::get<0>(found);
    if (!isOwnerOf(accounts_, caller.userId, org.id)) return ownerOnly();
    auto inv = pathInvitation(store_, request, org.id);
    if (auto* reply = std::get_if<ApiReply>(&inv)) return *reply;
    const auto& invitation = std::get<StoredInvitation>(inv);
    // Looks at the stored status only, so an invitation past its expiry can still be canceled.
    if (invitation.status != "PENDING")
        return ApiReply::error(400, "INVITATION_NOT_PENDING", "Invitation is no longer pending.");
    // The row stays in the table, which lets acceptInvitation answer 410 for it instead of 404.
    setInvitation(store_, invitation.id, "CANCELED");
    return ApiReply::empty(204);
}

// Serves both leaving and removing: members may delete their own membership, owners also those of
// others, except active owners.
ApiReply OrganizationService::removeMember(ApiRequest& request) {
    auto found = memberOrganization(auth_, accounts_, request);
    if (auto* reply = std::get_if<ApiReply>(&found)) return *reply;
    const auto& [caller, org] = std::get<0>(found);
    const auto members = accounts_.membersOf(org.id);
    const auto id = Uuid::parse(request.param("membershipId"));
    // The search runs over this organization's members, so a membership id from elsewhere gives
    // 404. An id that does not parse matches nobody.
    const auto target = std::find_if(members.begin(), members.end(),
                                     [&](const BackendMembership& m) { return id && m.id == id->toString(); });
    if (target == members.end()) return ApiReply::error(404, "NOT_FOUND", "The member does not exist.");
    const bool self = target->userId == caller.userId;
    if (!self && !isOwnerOf(accounts_, caller.userId, org.id)) return ownerOnly();
    // An active owner can only leave by their own request, and only while another active owner
    // remains: with two owners one may go, with one the reply is 409. An owner membership that is
    // not active skips these checks.
    if (target->role == "OWNER" && target->status == "ACTIVE") {
        const auto owners = std::count_if(members.begin(), members.end(), [](const BackendMembership& m) {
            return m.role == "OWNER" && m.status == "ACTIVE";
        });
        if (!self) return ApiReply::error(403, "FORBIDDEN", "An owner cannot be removed by another member.");
        if (owners < 2)
            return ApiReply::error(409, "LAST_OWNER", "The last owner cannot leave the team.");
    }
    SQLite::Statement q(store_.db(), "DELETE FROM memberships WHERE id = ?");
    q.bind(1, target->id);
    q.exec();
    return ApiReply::empty(204);
}

// Does not call authenticate, so an invited person can see the invitation before signing in. It
// uses visibleStatus, so a pending one past its date reads EXPIRED.
ApiReply OrganizationService::publicInvitation(ApiRequest& request) {
    const auto inv = findInvitation(store_, request.param("invId"));
    // An invitation whose organization is gone is treated as missing, since the reply needs the
    // organization's name.
    const auto org = inv ? accounts_.organization(inv->orgId) : std::nullopt;
    if (!inv || !org) return ApiReply::error(404, "NOT_FOUND", "The invitation does not exist.");
    return ApiReply::json(200, json{{"status", visibleStatus(*inv, store_)},
                                    {"organizationName", org->name},
                                    {"email", inv->email},
                                    {"expiresAt", inv->expiresAt}}
                                   .dump());
}

ApiReply OrganizationService::acceptInvitation(ApiRequest& request) {
    auto who = auth_.authenticate(request);
    if (auto* reply = std::get_if<ApiReply>(&who)) return *reply;
    const auto& caller = std::get<Caller>(who);
    const auto inv = findInvitation(store_, request.param("invId"));
    const auto org = inv ? accounts_.organization(inv->orgId) : std::nullopt;
    if (!inv || !org) return ApiReply::error(404, "NOT_FOUND", "This invitation no longer exists.");
    // The final states come before the expiry test, so an invitation accepted last month reads as
    // accepted, not as expired.
    if (inv->status == "CANCELED") return ApiReply::error(410, "INVITATION_CANCELED", "This invitation was canceled.");
    if (inv->status == "ACCEPTED")
        return ApiReply::error(409, "INVITATION_ALREADY_ACCEPTED", "This invitation has already been accepted.");
    if (isExpired(*inv, store_)) return ApiReply::error(410, "INVITATION_EXPIRED", "This invitation has expired.");
    const auto user = accounts_.user(caller.userId);
    // The caller's account must carry the invited address, ignoring case; having the id is not
    // enough.
    if (!user || text::lowercased(user->email) != text::lowercased(inv->email))
        return ApiReply::error(403, "INVITATION_EMAIL_MISMATCH", "This invitation was sent to another address.");
    // A user joins only while having no current membership, the same rule as in create. The
    // invitation stays PENDING and can be accepted after leaving the other organization, until it
    // expires.
    if (auto current = accounts_.currentMembership(caller.userId)) {
        const auto currentOrg = accounts_.organization(current->orgId);
        return ApiReply::error(409, "ALREADY_HAS_ORGANIZATION",
                               "You're already a member of '" + (currentOrg ? currentOrg->name : std::string()) + "'.");
    }
    // The membership is added before the invitation is marked, so if adding it throws, the
    // invitation stays PENDING and can be tried again.
    const auto membership = accounts_.addMember(org->id, caller.userId, "MEMBER");
    setInvitation(store_, inv->id, "ACCEPTED");
    return ApiReply::json(200, json{{"organizationId", org->id},
                                    {"organizationName", org->name},
                                    {"role", membership.role},
                                    {"memberId", membership.id}}
                                   .dump());
}

} // namespace kelvora::backend
