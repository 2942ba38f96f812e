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

    if (const auto range = filters.date.range(now, LocalCalendar(timeZoneId))) {
        createdFromISO = iso(range->from);
        createdToISO = iso(range->until);
    }
}

bool SessionSearchRequest::isActive() const {
    return !text::trimWhitespace(query).empty() || applicationId || platform || outcome || createdFromISO ||
           createdToISO;
}

} // namespace kelvora
