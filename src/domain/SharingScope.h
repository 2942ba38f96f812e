#pragma once

#include <string_view>

#include "domain/RawEnum.h"

namespace kelvora {

// Whether a catalogue record is the user's own or the team's.
enum class SharingScope { local, team };

template <>
struct RawEnumTraits<SharingScope> {
    static constexpr std::array<std::pair<SharingScope, std::string_view>, 2> values{{
        {SharingScope::local, "local"},
        {SharingScope::team, "team"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(SharingScope)

} // namespace kelvora
