#pragma once

#include <string_view>

#include "domain/RawEnum.h"

namespace kelvora {

// The lifecycle status of a test session.
enum class TestSessionStatus { created, running, completed, stopped, interrupted };

template <>
struct RawEnumTraits<TestSessionStatus> {
    static constexpr std::array<std::pair<TestSessionStatus, std::string_view>, 5> values{{
        {TestSessionStatus::created, "created"},
        {TestSessionStatus::running, "running"},
        {TestSessionStatus::completed, "completed"},
        {TestSessionStatus::stopped, "stopped"},
        {TestSessionStatus::interrupted, "interrupted"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(TestSessionStatus)

// "Created", "Running", "Completed", "Stopped" or "Interrupted".
std::string_view displayName(TestSessionStatus status);

} // namespace kelvora
