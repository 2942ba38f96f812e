#include "domain/SessionListFilters.h"

#include <chrono>

#include "domain/LocalCalendar.h"
#include "domain/TestSession.h"

namespace kelvora {

std::optional<SessionListFilters::DateChoice::Range>
SessionListFilters::DateChoice::range(TimePoint now, const LocalCalendar& calendar) const {
    switch (kind) {
    case Kind::allTime: return Range{};
    case Kind::lastHour: return Range{now - std::chrono::seconds(3600), std::nullopt};
    case Kind::today: {
        const auto start = calendar.startOfDay(now);
        if (!start) return std::nullopt;
        return Range{start, std::nullopt};
    }
    case Kind::lastWeek: {
        const auto start = calendar.addingDays(now, -7);
        if (!start) return std::nullopt;
        return Range{start, std::nullopt};
    }
    case Kind::custom: {
        const auto start = calendar.startOfDay(from);
        const auto lastDay = calendar.startOfDay(to);
        if (!start || !lastDay) return std::nullopt;
        const auto end = calendar.addingDays(*lastDay, 1);
        if (!end) return std::nullopt;
        return Range{start, end};
    }
    }
    return std::nullopt;
}

bool SessionListFilters::matches(const TestSession& session, TimePoint now) const {
    return matches(session, now, LocalCalendar());
}

bool SessionListFilters::matches(const TestSession& session, TimePoint now, const LocalCalendar& calendar) const {
    if (!applicationIds.empty() && !applicationIds.contains(session.applicationId)) return false;

    if (platform == PlatformChoice::iOS && session.platform() != Platform::iOS) return false;
    if (platform == PlatformChoice::android && session.platform() != Platform::android) return false;

    if (date.kind != DateChoice::Kind::allTime) {
        const auto wanted = date.range(now, calendar);
        if (!wanted || !wanted->contains(session.createdAt)) return false;
    }

    const auto status = session.status();
    switch (outcome) {
    case OutcomeChoice::all: return true;
    case OutcomeChoice::succeeded:
        return status == TestSessionStatus::completed && session.scriptSucceeded.value_or(true);
    case OutcomeChoice::failed:
        return (status == TestSessionStatus::completed || status == TestSessionStatus::stopped ||
                status == TestSessionStatus::interrupted) &&
               session.scriptSucceeded == false;
    }
    return true;
}

bool SessionListFilters::isActive() const {
    const auto blank = searchText.find_first_not_of(" \t") == std::string::npos;
    return !applicationIds.empty() || platform != PlatformChoice::all || date.kind != DateChoice::Kind::allTime ||
           outcome != OutcomeChoice::all || !blank;
}

} // namespace kelvora
