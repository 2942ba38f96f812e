#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "support/Clock.h"
#include "support/DateFormatter.h"

namespace kelvora {

// Reads and writes the log timestamps "yyyy-MM-dd HH:mm:ss.SSS" in one time zone without an ICU
// call per line: fields are read by position and ICU converts each distinct local minute once;
// writing formats each distinct second once. Gives what ICU gives for the pattern (a strict
// parse of well-formed text). Not thread-safe: one per job.
class LogTimestamps {
public:
    // An empty zone is the machine's current one.
    explicit LogTimestamps(std::string_view timeZoneId = {});

    // Exactly "yyyy-MM-dd HH:mm:ss.SSS"; nothing for any other text or a time the zone skips.
    std::optional<TimePoint> parse(std::string_view text) const;
    // The local date and time given by fields; nothing when they name no moment of the zone.
    std::optional<TimePoint> fromFields(int year, int month, int day, int hour, int minute, int second,
                                        int millisecond) const;
    // The local calendar year of `t`.
    int yearOf(TimePoint t) const;
    // "yyyy-MM-dd HH:mm:ss.SSS" of `t` in the zone.
    std::string format(TimePoint t) const;

private:
    DateFormatter minuteParser_;
    DateFormatter yearFormatter_;
    DateFormatter secondFormatter_;
    mutable std::unordered_map<std::int64_t, std::string> seconds_;
    mutable std::unordered_map<std::int64_t, std::optional<TimePoint>> minutes_;
};

} // namespace kelvora
