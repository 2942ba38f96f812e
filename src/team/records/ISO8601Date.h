#pragma once

#include <optional>
#include <string>

#include "support/Clock.h"

namespace kelvora {

// Reads a team API timestamp: none for absent or empty text; otherwise the internet date-time
// with fractional seconds, then without them. The text is taken as it is (not trimmed).
std::optional<TimePoint> parseISO8601Date(const std::optional<std::string>& text);

// The timestamp texts this client writes: UTC with three fractional digits and "Z"
// (2025-03-01T09:15:02.500Z).
std::string formatISO8601FractionalDate(TimePoint date);

} // namespace kelvora
