/*
 * Does day arithmetic on ICU calendars. Each operation creates its own calendar in the stored
 * zone, set to the given moment, changes or queries it and drops it, so calls share nothing but
 * the zone id. An ICU failure comes back as no value.
 */
#include "domain/LocalCalendar.h"

#include <memory>

#include <unicode/calendar.h>
#include <unicode/timezone.h>

#include "support/DateTime.h"

namespace kelvora {

namespace {
std::unique_ptr<icu::Calendar> calendarAt(const std::string& zoneId, TimePoint t) {
    // A raw pointer because createInstance adopts the zone; deleting it here would free it twice.
    // ICU answers an unrecognised id with a zone that behaves as GMT, not with an error.
    icu::TimeZone* zone = zoneId.empty() ? icu::TimeZone::createDefault()
                                         : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(zone, icu::Locale::getDefault(), status));
    if (U_FAILURE(status)) return nullptr;
    cal->setTime(static_cast<UDate>(toUnixMillis(t)), status);
    if (U_FAILURE(status)) return nullptr;
    return cal;
}

std::optional<TimePoint> timeOf(const icu::Calendar& cal) {
    UErrorCode status = U_ZERO_ERROR;
    // Fields changed by set() are turned into a moment only here, so an error in them can surface
    // at this point.
    const UDate ms = cal.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUnixMillis(static_cast<std::int64_t>(ms));
}
} // namespace

LocalCalendar::LocalCalendar(std::string_view timeZoneId) : timeZoneId_(timeZoneId) {}

std::optional<TimePoint> LocalCalendar::startOfDay(TimePoint t) const {
    auto cal = calendarAt(timeZoneId_, t);
    if (!cal) return std::nullopt;
    cal->set(UCAL_HOUR_OF_DAY, 0);
    cal->set(UCAL_MINUTE, 0);
    cal->set(UCAL_SECOND, 0);
    cal->set(UCAL_MILLISECOND, 0);
    return timeOf(*cal);
}

std::optional<TimePoint> LocalCalendar::addingDays(TimePoint t, int days) const {
    auto cal = calendarAt(timeZoneId_, t);
    if (!cal) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    cal->add(UCAL_DATE, days, status);
    if (U_FAILURE(status)) return std::nullopt;
    return timeOf(*cal);
}

std::optional<int> LocalCalendar::wholeDaysBetween(TimePoint from, TimePoint to) const {
    auto cal = calendarAt(timeZoneId_, from);
    if (!cal) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Advances the calendar by the days it counts, which is harmless on this local one. From
    // Monday 10:00 to Wednesday 09:00 gives 1, as the second day is incomplete.
    const int days = cal->fieldDifference(static_cast<UDate>(toUnixMillis(to)), UCAL_DATE, status);
    if (U_FAILURE(status)) return std::nullopt;
    return days;
}

} // namespace kelvora
