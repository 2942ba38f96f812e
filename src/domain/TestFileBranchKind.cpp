/*
 * Defines the JSON conversion of TestFileBranchKind and its display text.
 */
#include "domain/TestFileBranchKind.h"

#include "domain/RawEnumJson.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(TestFileBranchKind)

std::string_view displayName(TestFileBranchKind kind) {
    // The else branch takes every value other than production, so a further enumerator would show
    // as "Working".
    return kind == TestFileBranchKind::production ? "Production" : "Working";
}

} // namespace kelvora
