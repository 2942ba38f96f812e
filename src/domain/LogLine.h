#pragma once

#include <cstdint>
#include <string>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// One stored line of a session log; unique by session and line number.
struct LogLine {
    Uuid sessionId{};
    std::int64_t lineNumber = 0;
    std::string text{};
    TimePoint importedAt{};

    friend bool operator==(const LogLine&, const LogLine&) = default;
};

} // namespace kelvora
