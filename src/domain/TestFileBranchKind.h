#pragma once

#include <string_view>

#include "domain/RawEnum.h"

namespace kelvora {

// The kind of branch a build was made from.
enum class TestFileBranchKind { working, production };

template <>
struct RawEnumTraits<TestFileBranchKind> {
    static constexpr std::array<std::pair<TestFileBranchKind, std::string_view>, 2> values{{
        {TestFileBranchKind::working, "working"},
        {TestFileBranchKind::production, "production"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(TestFileBranchKind)

// "Working" or "Production".
std::string_view displayName(TestFileBranchKind kind);

} // namespace kelvora
