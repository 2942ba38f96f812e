/*
 * Finds the name to show for an item's owner and tells whether the item is the user's own. The
 * name map must be keyed by lower-case ids, because only the looked-up id is lowered. Both name
 * functions use memberNameOf, so they agree on when the id stands in.
 */
#include "ui/shared/TeamOwnerNames.h"

#include <algorithm>
#include <cctype>

#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

std::string lowerAscii(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The result points into the map and lives only as long as its entry. An empty name counts as no
// name.
const std::string* memberNameOf(const std::string& ownerID, const std::map<std::string, std::string>& memberNames) {
    const auto it = memberNames.find(lowerAscii(ownerID));
    return it != memberNames.end() && !it->second.empty() ? &it->second : nullptr;
}

} // namespace

// memberDisplayNames is defined once, beside the member loader (ui/applications).

std::string ownerDisplayName(const std::optional<std::string>& ownerID,
                             const std::map<std::string, std::string>& memberNames) {
    if (!ownerID || ownerID->empty()) return localized("testCases.unknown_author").toStdString();
    if (const auto* name = memberNameOf(*ownerID, memberNames)) return *name;
    // "ABCDEF12-3456" gives "ABCDEF12"; an id shorter than eight characters is returned whole.
    return ownerID->substr(0, 8);
}

bool ownerNameIsIdPrefix(const std::optional<std::string>& ownerID,
                         const std::map<std::string, std::string>& memberNames) {
    return ownerID && !ownerID->empty() && !memberNameOf(*ownerID, memberNames);
}

bool isOwnedBy(const std::optional<std::string>& currentUserID, const std::optional<std::string>& ownerID) {
    return currentUserID && ownerID && !currentUserID->empty() && !ownerID->empty() && *currentUserID == *ownerID;
}

} // namespace kelvora::ui
