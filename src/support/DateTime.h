#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/Clock.h"

namespace kelvora {

// ISO-8601 in UTC: "2024-03-05T07:08:09Z", or with milliseconds "2024-03-05T07:08:09.123Z".
std::string formatIso8601(TimePoint t, bool fractionalSeconds = false);
// Accepts both forms, with "Z" or a "+hh:mm" / "+hhmm" offset, and up to nine fraction digits.
std::optional<TimePoint> parseIso8601(std::string_view text);

// Milliseconds since 1970 UTC, the stored form of a date.
std::int64_t toUnixMillis(TimePoint t);
TimePoint fromUnixMillis(std::int64_t ms);
// Seconds since 1970 as a double (the platform's timeIntervalSince1970).
double toUnixSeconds(TimePoint t);
TimePoint fromUnixSeconds(double seconds);

// Formats with an ICU date pattern ("yyyy-MM-dd HH:mm:ss.SSS"). An empty time zone
// means the machine's current zone; the locale defaults to "en_US_POSIX".
std::string formatDate(TimePoint t, std::string_view pattern, std::string_view timeZoneId = {},
                       std::string_view locale = "en_US_POSIX");
// Parses with an ICU date pattern; nullopt when the text does not match.
std::optional<TimePoint> parseDate(std::string_view text, std::string_view pattern,
                                   std::string_view timeZoneId = {}, std::string_view locale = "en_US_POSIX");

// The machine's current time-zone identifier ("Europe/Berlin"), from ICU.
std::string currentTimeZoneId();

} // namespace kelvora
