/*
 * Turns a moment into localized text, either as a date with seconds or as its distance from
 * another moment. The date path asks ICU for the locale's own pattern and formats with that. Both
 * relative functions share one path, which first reduces the distance to a single signed amount
 * and unit and then lets ICU word it. An ICU failure comes back as an empty string.
 */
#include "ui/team/TeamFormatting.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace kelvora::ui {

namespace {

icu::Locale teamLocale(std::string_view locale) {
    // ICU wants a null-terminated name, which a string_view does not promise, hence the copy; the
    // temporary lives until the Locale is built.
    return locale.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(locale).c_str());
}

QString fromIcu(const icu::UnicodeString& text) {
    std::string utf8;
    text.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

} // namespace

QString formatDateWithSeconds(TimePoint t, std::string_view locale, std::string_view timeZoneId) {
    const icu::Locale icuLocale = teamLocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !generator) return {};
    // In a skeleton, j stands for the hour in the locale's preferred cycle: en_US gets a 12-hour
    // field with AM/PM, de_DE a 24-hour one. The generator also orders the fields for the locale.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("MMMdjms"), status);
    if (U_FAILURE(status)) return {};
    icu::SimpleDateFormat format(pattern, icuLocale, status);
    if (U_FAILURE(status)) return {};
    // adoptTimeZone takes ownership of the raw pointer, so nothing is deleted here. ICU answers an
    // id it does not know with a zone that behaves as GMT.
    if (!timeZoneId.empty())
        format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(std::string(timeZoneId))));
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    icu::UnicodeString out;
    format.format(static_cast<UDate>(millis), out);
    return fromIcu(out);
}

namespace {

struct RelativeAmount {
    double value;
    URelativeDateTimeUnit unit;
};

// The largest whole unit of `t - now` (seconds below a minute).
RelativeAmount relativeAmount(TimePoint t, TimePoint now) {
    using std::chrono::duration_cast;
    // This cast and the division below both round towards zero and keep the sign: 90 seconds
    // before now is -90, and -90 / 60 gives -1 minute.
    const long long seconds = duration_cast<std::chrono::seconds>(t - now).count();
    const long long magnitude = std::llabs(seconds);
    struct Unit {
        long long length;
        URelativeDateTimeUnit unit;
    };
    // Longest first, because the loop takes the first unit that fits. A month is 30 days and a
    // year 365, so 45 days give 1 month and 364 days give 12 months.
    static constexpr Unit units[] = {
        {365LL * 86400, UDAT_REL_UNIT_YEAR}, {30LL * 86400, UDAT_REL_UNIT_MONTH}, {7LL * 86400, UDAT_REL_UNIT_WEEK},
        {86400, UDAT_REL_UNIT_DAY},          {3600, UDAT_REL_UNIT_HOUR},          {60, UDAT_REL_UNIT_MINUTE},
    };
    for (const auto& u : units)
        if (magnitude >= u.length) return {static_cast<double>(seconds / u.length), u.unit};
    return {static_cast<double>(seconds), UDAT_REL_UNIT_SECOND};
}

QString formatRelative(TimePoint t, TimePoint now, std::string_view locale, UDateRelativeDateTimeFormatterStyle style,
                       bool numeric) {
    const auto amount = relativeAmount(t, now);
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(teamLocale(locale), nullptr, style, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString out;
    // For -1 day formatNumeric writes "1 day ago", while format prefers a word such as "yesterday"
    // where the locale has one.
    if (numeric) formatter.formatNumeric(amount.value, amount.unit, out, status);
    else formatter.format(amount.value, amount.unit, out, status);
    if (U_FAILURE(status)) return {};
    return fromIcu(out);
}

} // namespace

QString formatRelativeNamed(TimePoint t, TimePoint now, std::string_view locale) {
    return formatRelative(t, now, locale, UDAT_STYLE_LONG, false);
}

QString formatRelativeShortUnits(TimePoint t, TimePoint now, std::string_view locale) {
    return formatRelative(t, now, locale, UDAT_STYLE_SHORT, true);
}

} // namespace kelvora::ui
