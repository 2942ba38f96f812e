#pragma once

#include <optional>
#include <string_view>

#include "domain/RawEnum.h"

namespace kelvora {

// Who may change the team's presets. Coded by its raw string; the backend spells it
// "EVERYONE" / "AUTHOR_ONLY".
enum class TeamPresetEditPolicy { everyone, authorOnly };

template <>
struct RawEnumTraits<TeamPresetEditPolicy> {
    static constexpr std::array<std::pair<TeamPresetEditPolicy, std::string_view>, 2> values{{
        {TeamPresetEditPolicy::everyone, "everyone"},
        {TeamPresetEditPolicy::authorOnly, "authorOnly"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(TeamPresetEditPolicy)

std::string_view serverValue(TeamPresetEditPolicy policy);
std::string_view title(TeamPresetEditPolicy policy);
std::string_view helpText(TeamPresetEditPolicy policy);
// Trimmed "AUTHOR_ONLY" gives authorOnly; anything else, absent or empty gives everyone.
TeamPresetEditPolicy teamPresetEditPolicyFromServerValue(const std::optional<std::string_view>& value);

} // namespace kelvora
