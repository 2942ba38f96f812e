#include "domain/SessionSearchRequest.h"

#include "domain/LocalCalendar.h"
#include "support/DateTime.h"
#include "support/Text.h"

namespace kelvora {

namespace {
std::optional<std::string> iso(const std::optional<TimePoint>& t) {
    if (!t) return std::nullopt;
    return formatIso8601(*t, false);
}
} // namespace

SessionSearchRequest::SessionSearchRequest(const SessionListFilters& filters, TimePoint now,
                                           std::string_view timeZoneId)
    : query(filters.searchText) {
    if (filters.applicationIds.size() == 1) applicationId = *filters.applicationIds.begin();

    using PlatformChoice = SessionListFilters::PlatformChoice;
    if (filters.platform == PlatformChoice::iOS) platform = "iOS";
    if (filters.platform == PlatformChoice::android) platform = "android";

    using OutcomeChoice = SessionListFilters::OutcomeChoice;
    if (filters.outcome == OutcomeChoice::succeeded) outcome = "succeeded";
    if (filters.outcome == OutcomeChoice::failed) outcome = "failed";

    const LocalCalendar calendar(timeZoneId);
    std::optional<TimePoint> lower;
    std::optional<TimePoint> upper;
    using Kind = SessionListFilters::DateChoice::Kind;
    switch (filters.date.kind) {
    case Kind::allTime: break;
    case Kind::lastHour: lower = now - std::chrono::seconds(3600); break;
    case Kind::today: lower = calendar.startOfDay(now); break;
    case Kind::lastWeek: lower = calendar.addingDays(now, -7); break;
    case Kind::custom:
        lower = calendar.startOfDay(filters.date.from);
        if (const auto lastDay = calendar.startOfDay(filters.date.to)) upper = calendar.addingDays(*lastDay, 1);
        break;
    }
    createdFromISO = iso(lower);
    createdToISO = iso(upper);
}

bool SessionSearchRequest::isActive() const {
    return !text::trimWhitespace(query).empty() || applicationId || platform || outcome || createdFromISO ||
           createdToISO;
}

} // namespace kelvora
