#pragma once

#include <string_view>

#include "domain/RawEnum.h"

namespace kelvora {

// Whether a test case, suite, plan or preset is finished.
enum class TestEntityStatus { draft, ready };

template <>
struct RawEnumTraits<TestEntityStatus> {
    static constexpr std::array<std::pair<TestEntityStatus, std::string_view>, 2> values{{
        {TestEntityStatus::draft, "draft"},
        {TestEntityStatus::ready, "ready"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(TestEntityStatus)

// The English text of the keys "status.draft" and "status.ready".
std::string_view displayName(TestEntityStatus status);

} // namespace kelvora
