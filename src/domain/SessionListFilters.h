#pragma once

#include <optional>
#include <set>
#include <string>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class LocalCalendar;
struct TestSession;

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

        // The creation times wanted, judged at `now`: from `from` on (when set) and before
        // `until` (when set). Presets have no upper bound; a custom range runs from the start
        // of its first day to the start of the day after its last, so one that ends on a day
        // before it starts contains nothing. None when the calendar cannot compute a bound:
        // nothing matches.
        struct Range {
            std::optional<TimePoint> from{};
            std::optional<TimePoint> until{};
            bool contains(TimePoint t) const { return (!from || t >= *from) && (!until || t < *until); }
        };
        std::optional<Range> range(TimePoint now, const LocalCalendar& calendar) const;
    };

    std::set<Uuid> applicationIds{};
    PlatformChoice platform = PlatformChoice::all;
    DateChoice date{};
    OutcomeChoice outcome = OutcomeChoice::all;
    std::string searchText{};

    // Whether the session passes the application, platform, date and outcome filters at `now`,
    // with days of the given calendar (the machine's zone when none). The search text plays no part.
    bool matches(const TestSession& session, TimePoint now) const;
    bool matches(const TestSession& session, TimePoint now, const LocalCalendar& calendar) const;
    // Any filter set: an application, a platform, a period, an outcome, or a search text with
    // more than blanks and tabs.
    bool isActive() const;

    friend bool operator==(const SessionListFilters&, const SessionListFilters&) = default;
};

} // namespace kelvora
