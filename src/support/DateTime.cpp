/*
 * Converts time points to and from Unix numbers, ISO-8601 text and text in ICU patterns. The ISO
 * functions do their own calendar arithmetic on day counts from 1970 and use no time-zone data:
 * output is in UTC, and input must carry its offset. The pattern functions build a DateFormatter
 * for the call and hand the work to it.
 */
#include "support/DateTime.h"

#include <cmath>
#include <memory>

#include <fmt/format.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "support/DateFormatter.h"

namespace kelvora {

namespace {

// Days from civil date (Howard Hinnant's algorithm), valid for the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    // Division truncates towards zero; taking 399 off a negative year first makes it round down,
    // which keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 gives the days before that month: 0, 31, 61 and
    // so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Shifts the count from 0000-03-01 to 1970-01-01. For that date era is 4 and doe 135080, so
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Reads exactly n digits, with no sign or space allowed, and leaves `out` untouched on failure.
bool digits(std::string_view s, std::size_t pos, std::size_t n, int& out) {
    if (pos + n > s.size()) return false;
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

} // namespace

std::int64_t toUnixMillis(TimePoint t) {
    // The cast truncates towards zero, so a time before 1970 with a finer part moves towards 1970.
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

TimePoint fromUnixMillis(std::int64_t ms) {
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::milliseconds(ms)));
}

// For present-day dates a double resolves about a quarter of a microsecond, so nanoseconds do not
// survive the round trip.
double toUnixSeconds(TimePoint t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

TimePoint fromUnixSeconds(double seconds) {
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds)));
}

std::string formatIso8601(TimePoint t, bool fractionalSeconds) {
    const std::int64_t ms = toUnixMillis(t);
    // Rounds down for times before 1970 too, so the remainders stay non-negative: -1 ms becomes
    // second -1 with 999 ms, then day -1 with 86399 s, and prints as 1969-12-31T23:59:59.999Z.
    std::int64_t secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    const int millis = static_cast<int>(ms - secs * 1000);
    std::int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    std::int64_t rem = secs - days * 86400;
    // civil from days
    days += 719468;
    // From here on this undoes daysFromCivil: 400-year era, day of era, year of era, then day of a
    // year that starts in March.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // Months 10 and 11 of the March-based year are January and February, which belong to the next
    // calendar year; the line below adds it.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
    const int hh = static_cast<int>(rem / 3600), mm = static_cast<int>(rem % 3600 / 60), ss = static_cast<int>(rem % 60);
    if (fractionalSeconds)
        return fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}.{:03d}Z", y, m, d, hh, mm, ss, millis);
    return fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}Z", y, m, d, hh, mm, ss);
}

std::optional<TimePoint> parseIso8601(std::string_view s) {
    int y, mo, d, h, mi, se;
    // The order matters: the length test must come before the separators are indexed. Nineteen
    // characters is the date and time without fraction or zone.
    if (!digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
        !digits(s, 8, 2, d) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !digits(s, 11, 2, h) ||
        s[13] != ':' || !digits(s, 14, 2, mi) || s[16] != ':' || !digits(s, 17, 2, se))
        return std::nullopt;
    // Second 60 is let in for leap seconds and runs on into the next minute: 23:59:60Z becomes
    // 00:00:00Z of the next day.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) return std::nullopt;
    std::size_t pos = 19;
    std::int64_t nanos = 0;
    if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
        ++pos;
        int count = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            // Digits after the ninth are read but dropped, since nanoseconds are the finest unit.
            if (count < 9) {
                nanos = nanos * 10 + (s[pos] - '0');
                ++count;
            }
            ++pos;
        }
        if (count == 0) return std::nullopt;
        // Scales a short fraction up to nanoseconds: ".5" reads as 5 and is multiplied by ten
        // eight times, to 500,000,000.
        for (int i = count; i < 9; ++i) nanos *= 10;
    }
    int offsetSeconds = 0;
    // The zone is required; a text that ends after the seconds or the fraction is rejected, not
    // taken as local or UTC time.
    if (pos >= s.size()) return std::nullopt;
    if (s[pos] == 'Z' || s[pos] == 'z') {
        ++pos;
    } else if (s[pos] == '+' || s[pos] == '-') {
        const int sign = s[pos] == '-' ? -1 : 1;
        ++pos;
        int oh, om = 0;
        if (!digits(s, pos, 2, oh)) return std::nullopt;
        pos += 2;
        if (pos < s.size() && s[pos] == ':') ++pos;
        // The minutes may be left out: "+02" means two hours, while "+0530" gives 5 * 3600 + 30 *
        // 60 = 19800 seconds.
        if (pos < s.size()) {
            if (!digits(s, pos, 2, om)) return std::nullopt;
            pos += 2;
        }
        offsetSeconds = sign * (oh * 3600 + om * 60);
    } else {
        return std::nullopt;
    }
    if (pos != s.size()) return std::nullopt;
    // The offset is how far local time is ahead of UTC, so it is taken away: 12:00+02:00 is 10:00
    // UTC.
    const std::int64_t secs = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 +
                              h * 3600 + mi * 60 + se - offsetSeconds;
    // A time point counts nanoseconds: dates before 1678 or after 2262 do not fit.
    constexpr std::int64_t kLimit =
        std::chrono::duration_cast<std::chrono::seconds>(TimePoint::duration::max()).count() - 1;
    // The limit sits one second inside the range, which leaves room for the fraction added below.
    if (secs > kLimit || secs < -kLimit) return std::nullopt;
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds(secs) +
                                                                     std::chrono::nanoseconds(nanos)));
}

std::string formatDate(TimePoint t, std::string_view pattern, std::string_view timeZoneId, std::string_view locale) {
    // Sets up a new ICU formatter each time; a caller with many dates in one pattern does better
    // to keep a DateFormatter. A rejected pattern gives an empty string.
    return DateFormatter(pattern, timeZoneId, locale).format(t);
}

std::optional<TimePoint> parseDate(std::string_view text, std::string_view pattern, std::string_view timeZoneId,
                                   std::string_view locale) {
    return DateFormatter(pattern, timeZoneId, locale).parse(text);
}

std::string currentTimeZoneId() {
    // The caller owns the zone createDefault returns, hence the unique_ptr. DateFormatter uses the
    // same default for an empty zone id.
    std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    tz->getID(id);
    std::string out;
    id.toUTF8String(out);
    return out;
}

} // namespace kelvora
