/*
 * Defines the JSON conversions of ChangeType and its display texts.
 */
#include "domain/ChangeType.h"

#include "domain/RawEnumJson.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(ChangeType)

std::string_view displayName(ChangeType type) {
    switch (type) {
    case ChangeType::created: return "Created";
    case ChangeType::updated: return "Updated";
    case ChangeType::archived: return "Archived";
    case ChangeType::restored: return "Restored";
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer.
    return {};
}

} // namespace kelvora
