/*
 * Declares plain records for users, organizations and memberships, and the class that stores and
 * looks them up through a shared BackendStore. Records are copies: changing one doesn't touch the
 * database. Lookups of a single record return nullopt when nothing matches, and the static
 * functions turn records into JSON.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kelvora::backend {

class BackendStore;

struct BackendUser {
    std::string id;
    std::string subject; // the identity provider's user id
    std::string email;
    std::string displayName;
};

struct BackendOrganization {
    std::string id;
    std::string name;
    std::string type;
    std::string status;
    std::string createdBy;
    // ISO 8601 text, as is updatedAt; setPresetPolicy renews only the latter.
    std::string createdAt;
    std::string updatedAt;
    std::string presetPolicy; // "EVERYONE" or "AUTHOR_ONLY"
};

struct BackendMembership {
    std::string id;
    std::string orgId;
    std::string userId;
    std::string role;
    // addMember writes "ACTIVE"; currentMembership and membershipsJson pass over any other value.
    std::string status;
    std::string joinedAt;
};

// Users, organizations and memberships in the backend's database.
class AccountDirectory {
public:
    explicit AccountDirectory(BackendStore& store) : store_(store) {}

    std::optional<BackendUser> userBySubject(const std::string& subject);
    std::optional<BackendUser> user(const std::string& id);
    // An empty id asks for a generated UUID; createOrganization does the same.
    BackendUser createUser(const std::string& subject, const std::string& email, const std::string& displayName,
                           std::string id = {});

    BackendOrganization createOrganization(const std::string& name, const std::string& type,
                                           const std::string& createdBy, std::string id = {});
    std::optional<BackendOrganization> organization(const std::string& id);
    void setPresetPolicy(const std::string& orgId, const std::string& policy);

    BackendMembership addMember(const std::string& orgId, const std::string& userId, const std::string& role);
    std::vector<BackendMembership> membershipsOf(const std::string& userId);
    std::vector<BackendMembership> membersOf(const std::string& orgId);
    // The first active membership: the organization whose records the user works on.
    std::optional<BackendMembership> currentMembership(const std::string& userId);
    // True if a membership was deleted.
    bool removeMember(const std::string& orgId, const std::string& userId);

    static nlohmann::json userJson(const BackendUser& user);
    static nlohmann::json organizationJson(const BackendOrganization& org);
    static nlohmann::json membershipsJson(const std::vector<BackendMembership>& memberships,
                                          AccountDirectory& directory);

private:
    // Not owned: the store must outlive this directory.
    BackendStore& store_;
};

} // namespace kelvora::backend
