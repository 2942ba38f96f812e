#include "backend/BackendAvailability.h"

#include <memory>

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "support/DateTime.h"

namespace kelvora {

namespace {

UDate toUDate(TimePoint t) {
    return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

std::unique_ptr<icu::TimeZone> zoneFor(std::string_view id) {
    if (id.empty()) return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())))));
}

std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::string wakeUpText(TimePoint wakeUp, TimePoint now, std::string_view zoneId, std::string_view localeId) {
    const icu::Locale locale = localeId.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(localeId).c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zoneFor(zoneId).release(), locale, status));
    if (U_FAILURE(status)) return formatIso8601(wakeUp);
    calendar->setTime(toUDate(now), status);
    const int nowDay = calendar->get(UCAL_EXTENDED_YEAR, status) * 1000 + calendar->get(UCAL_DAY_OF_YEAR, status);
    calendar->setTime(toUDate(wakeUp), status);
    const int wakeDay = calendar->get(UCAL_EXTENDED_YEAR, status) * 1000 + calendar->get(UCAL_DAY_OF_YEAR, status);

    std::unique_ptr<icu::DateFormat> format;
    if (nowDay == wakeDay) {
        format.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
    } else {
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status)) return formatIso8601(wakeUp);
        const auto pattern = generator->getBestPattern(icu::UnicodeString("EEEjmm"), status);
        format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    }
    if (!format || U_FAILURE(status)) return formatIso8601(wakeUp);
    format->adoptTimeZone(zoneFor(zoneId).release());
    icu::UnicodeString out;
    format->format(toUDate(wakeUp), out);
    return utf8(out);
}

} // namespace

std::string BackendAvailability::description() const {
    switch (kind) {
    case Kind::online: return "online";
    case Kind::maintenance: return "maintenance";
    case Kind::offline: return "offline";
    case Kind::dbAsleep: return "dbAsleep(" + (nextWakeUp ? formatIso8601(*nextWakeUp) : std::string("nil")) + ")";
    }
    return "online";
}

std::string BackendAvailability::asleepNotice(std::optional<TimePoint> wakeUp, TimePoint now, std::string_view timeZoneId,
                                              std::string_view locale) {
    if (!wakeUp) return "Staging database is asleep on schedule. It wakes up during working hours.";
    return "Staging database is asleep on schedule. It wakes up at " + wakeUpText(*wakeUp, now, timeZoneId, locale) + ".";
}

} // namespace kelvora
