#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/Clock.h"

namespace kelvora {

// Day arithmetic in a time zone (the machine's when the id is empty), through ICU's calendar.
class LocalCalendar {
public:
    explicit LocalCalendar(std::string_view timeZoneId = {});

    // The first moment of the local day that contains `t`.
    std::optional<TimePoint> startOfDay(TimePoint t) const;
    // `t` moved by whole calendar days, keeping the local clock time across daylight-saving changes.
    std::optional<TimePoint> addingDays(TimePoint t, int days) const;
    // Whole calendar days from `from` to `to` (a partial day dropped; negative when `to` is earlier).
    std::optional<int> wholeDaysBetween(TimePoint from, TimePoint to) const;

private:
    std::string timeZoneId_;
};

} // namespace kelvora
