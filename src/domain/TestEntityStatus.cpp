/*
 * Defines the JSON conversion of TestEntityStatus and its display text.
 */
#include "domain/TestEntityStatus.h"

#include "domain/RawEnumJson.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(TestEntityStatus)

std::string_view displayName(TestEntityStatus status) {
    // The else branch takes every value other than ready, so a third enumerator would show as
    // "Draft" until it gets a case here.
    return status == TestEntityStatus::ready ? "Ready" : "Draft";
}

} // namespace kelvora
