#include "ui/shared/TeamOwnerNames.h"

#include <algorithm>
#include <cctype>

#include "organization/OrganizationApiClient.h"
#include "support/Text.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const std::string* memberNameOf(const std::string& ownerID, const std::map<std::string, std::string>& memberNames) {
    const auto it = memberNames.find(lowerAscii(ownerID));
    return it != memberNames.end() && !it->second.empty() ? &it->second : nullptr;
}

} // namespace

MemberLoader memberLoaderThrough(const OrganizationApiClient& client) {
    return [&client](const Uuid& organizationId, std::stop_token stop) {
        return client.getMembers(organizationId, std::move(stop)).members;
    };
}

std::map<std::string, std::string> memberDisplayNames(const std::vector<OrganizationMemberResponse>& members) {
    std::map<std::string, std::string> names;
    for (const auto& member : members) {
        if (!member.displayName || member.displayName->empty()) continue;
        names[member.userId.toLowerString()] = *member.displayName;
    }
    return names;
}

std::string ownerDisplayName(const std::optional<std::string>& ownerID,
                             const std::map<std::string, std::string>& memberNames) {
    if (!ownerID || ownerID->empty()) return localized("testCases.unknown_author").toStdString();
    if (const auto* name = memberNameOf(*ownerID, memberNames)) return *name;
    return text::graphemePrefix(*ownerID, 8);
}

bool ownerNameIsIdPrefix(const std::optional<std::string>& ownerID,
                         const std::map<std::string, std::string>& memberNames) {
    return ownerID && !ownerID->empty() && !memberNameOf(*ownerID, memberNames);
}

bool isOwnedBy(const std::optional<std::string>& currentUserID, const std::optional<std::string>& ownerID) {
    return currentUserID && ownerID && !currentUserID->empty() && !ownerID->empty() && *currentUserID == *ownerID;
}

} // namespace kelvora::ui
