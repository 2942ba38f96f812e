/*
 * Keeps users, organizations and memberships as SQLite rows and turns them into JSON. Each method
 * that touches the database prepares its own statement on the store's connection, and time stamps
 * come from the store's clock. Inserts return a struct built from the values just bound instead of
 * reading the row back. Reads fill structs by column position, so the column lists in the SQL and
 * the field order of the structs have to change together.
 */
#include "AccountDirectory.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>

#include "BackendStore.h"
#include "support/Clock.h"
#include "support/DateTime.h"
#include "support/Uuid.h"

namespace kelvora::backend {

namespace {
// Columns are taken by position, so a query passed here must select id, subject, email and
// display_name in that order.
BackendUser readUser(SQLite::Statement& q) {
    return BackendUser{q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                       q.getColumn(3).getString()};
}

BackendMembership readMembership(SQLite::Statement& q) {
    return BackendMembership{q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                             q.getColumn(3).getString(), q.getColumn(4).getString(), q.getColumn(5).getString()};
}

// One list serves both SELECTs and the INSERT. Its order must match the indexes in readMembership
// and the binds in addMember; swapping two names here would swap their values without an error,
// since all six are read as text.
constexpr const char* kMembershipColumns = "id, org_id, user_id, role, status, joined_at";
} // namespace

std::optional<BackendUser> AccountDirectory::userBySubject(const std::string& subject) {
    SQLite::Statement q(store_.db(), "SELECT id, subject, email, display_name FROM users WHERE subject = ?");
    q.bind(1, subject);
    // No matching row is an ordinary answer and gives nullopt, while a database error leaves as an
    // SQLiteCpp exception.
    if (!q.executeStep()) return std::nullopt;
    return readUser(q);
}

std::optional<BackendUser> AccountDirectory::user(const std::string& id) {
    SQLite::Statement q(store_.db(), "SELECT id, subject, email, display_name FROM users WHERE id = ?");
    q.bind(1, id);
    if (!q.executeStep()) return std::nullopt;
    return readUser(q);
}

// Inserts a user under the given id, or under a new UUID when the id is empty. A failed insert
// throws from exec, so a returned user has been written.
BackendUser AccountDirectory::createUser(const std::string& subject, const std::string& email,
                                         const std::string& displayName, std::string id) {
    if (id.empty()) id = Uuid::generate().toString();
    SQLite::Statement q(store_.db(),
                        "INSERT INTO users (id, subject, email, display_name, created_at) VALUES (?, ?, ?, ?, ?)");
    q.bind(1, id);
    q.bind(2, subject);
    q.bind(3, email);
    q.bind(4, displayName);
    // Stored as integer Unix milliseconds, unlike organizations and memberships, whose times are
    // ISO 8601 text. BackendUser doesn't carry this value.
    q.bind(5, static_cast<std::int64_t>(toUnixMillis(store_.clock().now())));
    q.exec();
    return BackendUser{id, subject, email, displayName};
}

BackendOrganization AccountDirectory::createOrganization(const std::string& name, const std::string& type,
                                                         const std::string& createdBy, std::string id) {
    if (id.empty()) id = Uuid::generate().toString();
    // The clock is read once, so a new organization has exactly equal creation and update times.
    const std::string now = formatIso8601(store_.clock().now(), true);
    // The initializers follow the field order of BackendOrganization. A new organization starts as
    // ACTIVE with the EVERYONE preset policy, whatever the caller passes.
    BackendOrganization org{id, name, type, "ACTIVE", createdBy, now, now, "EVERYONE"};
    SQLite::Statement q(store_.db(), "INSERT INTO organizations (id, name, type, status, created_by, created_at, "
                                     "updated_at, preset_policy) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, org.id);
    q.bind(2, org.name);
    q.bind(3, org.type);
    q.bind(4, org.status);
    q.bind(5, org.createdBy);
    q.bind(6, org.createdAt);
    q.bind(7, org.updatedAt);
    q.bind(8, org.presetPolicy);
    q.exec();
    return org;
}

std::optional<BackendOrganization> AccountDirectory::organization(const std::string& id) {
    SQLite::Statement q(store_.db(), "SELECT id, name, type, status, created_by, created_at, updated_at, "
                                     "preset_policy FROM organizations WHERE id = ?");
    q.bind(1, id);
    if (!q.executeStep()) return std::nullopt;
    return BackendOrganization{q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                               q.getColumn(3).getString(), q.getColumn(4).getString(), q.getColumn(5).getString(),
                               q.getColumn(6).getString(), q.getColumn(7).getString()};
}

// Also moves updated_at forward. An id without a row changes nothing and isn't reported to the
// caller.
void AccountDirectory::setPresetPolicy(const std::string& orgId, const std::string& policy) {
    SQLite::Statement q(store_.db(), "UPDATE organizations SET preset_policy = ?, updated_at = ? WHERE id = ?");
    q.bind(1, policy);
    q.bind(2, formatIso8601(store_.clock().now(), true));
    q.bind(3, orgId);
    q.exec();
}

// The membership gets a fresh UUID and is ACTIVE from the start, so currentMembership and
// membershipsJson take it into account at once.
BackendMembership AccountDirectory::addMember(const std::string& orgId, const std::string& userId,
                                              const std::string& role) {
    BackendMembership m{Uuid::generate().toString(), orgId, userId, role, "ACTIVE",
                        formatIso8601(store_.clock().now(), true)};
    SQLite::Statement q(store_.db(), std::string("INSERT INTO memberships (") + kMembershipColumns +
                                         ") VALUES (?, ?, ?, ?, ?, ?)");
    q.bind(1, m.id);
    q.bind(2, m.orgId);
    q.bind(3, m.userId);
    q.bind(4, m.role);
    q.bind(5, m.status);
    q.bind(6, m.joinedAt);
    q.exec();
    return m;
}

std::vector<BackendMembership> AccountDirectory::membershipsOf(const std::string& userId) {
    std::vector<BackendMembership> out;
    // Oldest first, with the id settling equal join times. currentMembership relies on this order
    // to pick the same membership on each call.
    SQLite::Statement q(store_.db(), std::string("SELECT ") + kMembershipColumns +
                                         " FROM memberships WHERE user_id = ? ORDER BY joined_at, id");
    q.bind(1, userId);
    while (q.executeStep()) out.push_back(readMembership(q));
    return out;
}

std::vector<BackendMembership> AccountDirectory::membersOf(const std::string& orgId) {
    std::vector<BackendMembership> out;
    SQLite::Statement q(store_.db(), std::string("SELECT ") + kMembershipColumns +
                                         " FROM memberships WHERE org_id = ? ORDER BY joined_at, id");
    q.bind(1, orgId);
    while (q.executeStep()) out.push_back(readMembership(q));
    return out;
}

// Walks the memberships from the oldest and returns the first active one. With an inactive one
// from January and active ones from March and May, the March one is returned; with no active one
// the result is nullopt.
std::optional<BackendMembership> AccountDirectory::currentMembership(const std::string& userId) {
    for (auto& m : membershipsOf(userId))
        if (m.status == "ACTIVE") return m;
    return std::nullopt;
}

// Deletes the row itself instead of changing its status. exec returns the number of rows changed,
// so false means that the user had no membership in this organization.
bool AccountDirectory::removeMember(const std::string& orgId, const std::string& userId) {
    SQLite::Statement q(store_.db(), "DELETE FROM memberships WHERE org_id = ? AND user_id = ?");
    q.bind(1, orgId);
    q.bind(2, userId);
    return q.exec() > 0;
}

// Empty email and display name are left out instead of sent as empty strings. The identity
// provider's subject isn't included.
nlohmann::json AccountDirectory::userJson(const BackendUser& user) {
    nlohmann::json j = {{"id", user.id}};
    if (!user.email.empty()) j["email"] = user.email;
    if (!user.displayName.empty()) j["displayName"] = user.displayName;
    return j;
}

nlohmann::json AccountDirectory::organizationJson(const BackendOrganization& org) {
    nlohmann::json j = {{"id", org.id},
                        {"type", org.type},
                        {"name", org.name},
                        {"status", org.status},
                        {"createdByUserId", org.createdBy},
                        {"createdAt", org.createdAt},
                        {"updatedAt", org.updatedAt}};
    // The policy goes out under a different key than its field name, and is left out when empty.
    if (!org.presetPolicy.empty()) j["teamPresetEditPolicy"] = org.presetPolicy;
    return j;
}

// Lists active memberships in the order given, and yields an empty array, not null, when there are
// none. It looks up the organization once per active membership, which is why it needs a directory
// although it is static.
nlohmann::json AccountDirectory::membershipsJson(const std::vector<BackendMembership>& memberships,
                                                 AccountDirectory& directory) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& m : memberships) {
        if (m.status != "ACTIVE") continue;
        nlohmann::json j = {{"organizationId", m.orgId}, {"role", m.role}};
        // A membership whose organization row isn't found is still listed, just without its type.
        if (auto org = directory.organization(m.orgId)) j["organizationType"] = org->type;
        list.push_back(std::move(j));
    }
    return list;
}

} // namespace kelvora::backend
