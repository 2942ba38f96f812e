#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "organization/OrganizationRecords.h"
#include "support/Uuid.h"

namespace kelvora {
class OrganizationApiClient;
}

namespace kelvora::ui {

// The member loader of the catalogue lists: the organization's members (pending invitations
// dropped). Blocking; the request's error passes through.
using MemberLoader = std::function<std::vector<OrganizationMemberResponse>(const Uuid& organizationId, std::stop_token)>;
MemberLoader memberLoaderThrough(const OrganizationApiClient& client);

// Display names of an organization's members by lower-cased user id; members without a name
// are left out and a later member replaces an earlier one.
std::map<std::string, std::string> memberDisplayNames(const std::vector<OrganizationMemberResponse>& members);

// Who owns an item, as the lists show it: the unknown-author text without an owner, the
// member's name found under the lower-cased id, else the first eight characters as stored.
std::string ownerDisplayName(const std::optional<std::string>& ownerID,
                             const std::map<std::string, std::string>& memberNames);
// True when the id alone (no name) stands for the owner.
bool ownerNameIsIdPrefix(const std::optional<std::string>& ownerID,
                         const std::map<std::string, std::string>& memberNames);

// The signed-in user's own item: both ids present, not empty and equal as typed (the name
// lookup above ignores case, this does not).
bool isOwnedBy(const std::optional<std::string>& currentUserID, const std::optional<std::string>& ownerID);

} // namespace kelvora::ui
