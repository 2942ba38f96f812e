#pragma once

#include <string_view>

#include "domain/RawEnum.h"

namespace kelvora {

// The kind of change of a change-history entry.
enum class ChangeType { created, updated, archived, restored };

template <>
struct RawEnumTraits<ChangeType> {
    static constexpr std::array<std::pair<ChangeType, std::string_view>, 4> values{{
        {ChangeType::created, "created"},
        {ChangeType::updated, "updated"},
        {ChangeType::archived, "archived"},
        {ChangeType::restored, "restored"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(ChangeType)

// "Created", "Updated", "Archived" or "Restored".
std::string_view displayName(ChangeType type);

} // namespace kelvora
