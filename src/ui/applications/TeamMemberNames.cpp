/*
 * Turns an organization's member list into a lookup from user id to name, and picks the text shown
 * for an owner from it.
 */
#include "ui/applications/TeamMemberNames.h"

#include "organization/OrganizationApiClient.h"
#include "support/Text.h"

namespace kelvora::ui {

MemberLoader memberLoaderThrough(const OrganizationApiClient& client) {
    // The client is held by reference, so it must outlive the returned loader and every copy of
    // it.
    return [&client](const Uuid& organizationId, std::stop_token stop) {
        return client.getMembers(organizationId, std::move(stop)).members;
    };
}

std::map<std::string, std::string> memberNamesById(const std::vector<OrganizationMemberResponse>& members) {
    std::map<std::string, std::string> names;
    for (const auto& member : members) {
        if (!member.displayName || member.displayName->empty()) continue;
        // Lower-cased here and again in ownerDisplayName(), so ids differing only in letter case
        // still match.
        names[text::lowercased(member.userId.toString())] = *member.displayName;
    }
    return names;
}

std::string ownerDisplayName(const std::optional<std::string>& ownerID, const std::map<std::string, std::string>& names,
                             const std::string& unknown) {
    if (!ownerID || ownerID->empty()) return unknown;
    const auto it = names.find(text::lowercased(*ownerID));
    if (it != names.end() && !it->second.empty()) return it->second;
    // Counts whole graphemes, so no character is cut apart.
    return text::graphemePrefix(*ownerID, 8);
}

} // namespace kelvora::ui
