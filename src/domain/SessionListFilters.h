#pragma once

#include <set>
#include <string>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The filters of the sessions list.
struct SessionListFilters {
    enum class PlatformChoice { all, iOS, android };
    enum class OutcomeChoice { all, succeeded, failed };

    struct DateChoice {
        enum class Kind { custom, allTime, lastHour, today, lastWeek };
        Kind kind = Kind::allTime;
        TimePoint from{}; // custom only
        TimePoint to{};   // custom only

        static DateChoice custom(TimePoint from, TimePoint to) { return {Kind::custom, from, to}; }
        friend bool operator==(const DateChoice&, const DateChoice&) = default;
    };

    std::set<Uuid> applicationIds{};
    PlatformChoice platform = PlatformChoice::all;
    DateChoice date{};
    OutcomeChoice outcome = OutcomeChoice::all;
    std::string searchText{};

    friend bool operator==(const SessionListFilters&, const SessionListFilters&) = default;
};

} // namespace kelvora
