#pragma once

#include <string_view>

#include "domain/RawEnum.h"

namespace kelvora {

// What a run was started from: one test case or a suite.
enum class TargetKind { testCase, suite };

template <>
struct RawEnumTraits<TargetKind> {
    static constexpr std::array<std::pair<TargetKind, std::string_view>, 2> values{{
        {TargetKind::testCase, "testCase"},
        {TargetKind::suite, "suite"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(TargetKind)

} // namespace kelvora
