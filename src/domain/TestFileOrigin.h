#pragma once

#include <string_view>

#include "domain/RawEnum.h"

namespace kelvora {

// Whether a test file record came from the team catalogue or from a build imported here.
enum class TestFileOrigin { cloud, local };

template <>
struct RawEnumTraits<TestFileOrigin> {
    static constexpr std::array<std::pair<TestFileOrigin, std::string_view>, 2> values{{
        {TestFileOrigin::cloud, "cloud"},
        {TestFileOrigin::local, "local"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(TestFileOrigin)

} // namespace kelvora
