/*
 * Turns byte counts and time points into text for a locale, using Qt for sizes and ICU for dates.
 * Both date functions build a formatter for each call and share one helper that applies the time
 * zone and converts the result to a QString.
 */
#include "ui/base/Formatting.h"

#include <chrono>
#include <memory>

#include <QLocale>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace kelvora::ui {

namespace {

QLocale qlocale(std::string_view locale) {
    return locale.empty() ? QLocale() : QLocale(QString::fromUtf8(locale.data(), static_cast<int>(locale.size())));
}

icu::DateFormat::EStyle icuStyle(DateStyle style) {
    switch (style) {
    case DateStyle::relative: return icu::DateFormat::kMediumRelative;
    case DateStyle::shortStyle: return icu::DateFormat::kShort;
    case DateStyle::medium: return icu::DateFormat::kMedium;
    case DateStyle::longStyle: return icu::DateFormat::kLong;
    }
    // Reached only with a value outside the enumerators.
    return icu::DateFormat::kMedium;
}

icu::Locale icuLocaleOf(std::string_view locale) {
    return locale.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(locale).c_str());
}

// The format takes ownership of the created zone, so nothing is freed here. ICU treats an
// unrecognised zone ID as GMT instead of failing.
QString formatted(icu::DateFormat& format, TimePoint t, std::string_view timeZoneId) {
    if (!timeZoneId.empty())
        format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(std::string(timeZoneId))));
    // UDate counts milliseconds since the Unix epoch; finer digits are cut off, so 1.9996 s
    // becomes 1999.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    icu::UnicodeString out;
    format.format(static_cast<UDate>(millis), out);
    std::string utf8;
    out.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

} // namespace

// One decimal and powers of 1000: 1234567 bytes gives 1.2 MB in English.
QString formatByteCount(std::int64_t bytes, std::string_view locale) {
    return qlocale(locale).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString formatDate(TimePoint t, DateStyle style, bool withTime, std::string_view locale, std::string_view timeZoneId) {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icuStyle(style), withTime ? icu::DateFormat::kShort : icu::DateFormat::kNone, icuLocaleOf(locale)));
    // Without a formatter the caller gets an empty string.
    if (!format) return {};
    // Shown on its own (a label, a cell): "Today", not "today".
    UErrorCode status = U_ZERO_ERROR;
    format->setContext(UDISPCTX_CAPITALIZATION_FOR_STANDALONE, status);
    return formatted(*format, t, timeZoneId);
}

QString formatDateWithSkeleton(TimePoint t, std::string_view skeleton, std::string_view locale,
                               std::string_view timeZoneId) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createInstanceForSkeleton(
        icu::UnicodeString::fromUTF8(std::string(skeleton)), icuLocaleOf(locale), status));
    // An ICU failure also ends in an empty string, so callers need no error path.
    if (U_FAILURE(status) || !format) return {};
    return formatted(*format, t, timeZoneId);
}

} // namespace kelvora::ui
