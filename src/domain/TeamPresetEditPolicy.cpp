#include "domain/TeamPresetEditPolicy.h"

#include "domain/RawEnumJson.h"
#include "support/Text.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(TeamPresetEditPolicy)

std::string_view serverValue(TeamPresetEditPolicy policy) {
    return policy == TeamPresetEditPolicy::authorOnly ? "AUTHOR_ONLY" : "EVERYONE";
}

std::string_view title(TeamPresetEditPolicy policy) {
    return policy == TeamPresetEditPolicy::authorOnly ? "Only the author" : "Everyone in the team";
}

std::string_view helpText(TeamPresetEditPolicy policy) {
    return policy == TeamPresetEditPolicy::authorOnly
               ? "Only the preset's author can edit it. Team owners can override and edit any preset."
               : "Any active team member can edit, archive, or restore team presets.";
}

TeamPresetEditPolicy teamPresetEditPolicyFromServerValue(const std::optional<std::string_view>& value) {
    if (!value) return TeamPresetEditPolicy::everyone;
    return text::trimWhitespaceAndNewlines(*value) == "AUTHOR_ONLY" ? TeamPresetEditPolicy::authorOnly
                                                                    : TeamPresetEditPolicy::everyone;
}

} // namespace kelvora
