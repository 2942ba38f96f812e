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

// Lower-cased member user id → display name; members without a display name are left out,
// a later member with the same id wins.
std::map<std::string, std::string> memberNamesById(const std::vector<OrganizationMemberResponse>& members);

// The owner column's text: the member's display name; else the first 8 characters of the id as
// stored; `unknown` when there is no owner.
std::string ownerDisplayName(const std::optional<std::string>& ownerID, const std::map<std::string, std::string>& names,
                             const std::string& unknown);

} // namespace kelvora::ui
