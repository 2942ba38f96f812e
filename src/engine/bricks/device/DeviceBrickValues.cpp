/*
 * Turns step parameters and command output into numbers, and numbers back into text. The date,
 * time and clock parsers share one path: trim, split at a separator, keep the pieces that
 * parseInteger accepts, then check how many there are. Step parameters also get range checks,
 * while a clock reading is checked for its count alone, so shiftedClock tests the ranges itself
 * before it calculates. The label readers go through output line by line and use the same integer
 * parser. Text that cannot be parsed gives an empty optional.
 */
#include "engine/bricks/device/DeviceBrickValues.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "support/Text.h"

namespace kelvora {

namespace {

// Pieces that are not integers are left out, so callers judge by the count that remains: "ab-3-9"
// gives two numbers, and a date needs three.
std::vector<std::int64_t> integersBetween(std::string_view text, char separator) {
    std::vector<std::int64_t> numbers;
    for (const auto piece : text::split(text, separator, true)) {
        if (const auto number = DeviceBrickValues::parseInteger(piece)) numbers.push_back(*number);
    }
    return numbers;
}

bool within(std::int64_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

} // namespace

// The sign is split off by hand because std::from_chars takes no leading "+". The digit check then
// refuses spaces, a second sign and fractions: "+7" gives 7, "1.5" gives nothing.
std::optional<std::int64_t> DeviceBrickValues::parseInteger(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // Read with the sign so that the most negative value fits.
    const std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    // Catches digits that do not fit in 64 bits, such as 9223372036854775808, one more than the
    // largest value.
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) return std::nullopt;
    return value;
}

std::optional<DeviceBrickValues::Date> DeviceBrickValues::parseDateParameter(std::string_view text) {
    const auto numbers = integersBetween(text::trimWhitespaceAndNewlines(text), '-');
    if (numbers.size() != 3 || !within(numbers[1], 1, 12) || !within(numbers[2], 1, 31)) return std::nullopt;
    return Date{numbers[0], numbers[1], numbers[2]};
}

std::optional<DeviceBrickValues::TimeOfDay> DeviceBrickValues::parseTimeParameter(std::string_view text) {
    const auto numbers = integersBetween(text::trimWhitespaceAndNewlines(text), ':');
    if (numbers.size() != 2 || !within(numbers[0], 0, 23) || !within(numbers[1], 0, 59)) return std::nullopt;
    return TimeOfDay{numbers[0], numbers[1]};
}

std::optional<DeviceBrickValues::ClockReading> DeviceBrickValues::parseClockReading(std::string_view output) {
    const auto numbers = integersBetween(text::trimWhitespaceAndNewlines(output), '-');
    if (numbers.size() != 6) return std::nullopt;
    return ClockReading{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]};
}

// The padding matters because `date` reads the digits by position: 7 January 2025, 08:03:09
// becomes 010708032025.09.
std::string DeviceBrickValues::clockSettingArgument(const ClockReading& c) {
    return fmt::format("{:02}{:02}{:02}{:02}{:04}.{:02}", c.month, c.day, c.hour, c.minute, c.year, c.second);
}

std::optional<DeviceBrickValues::ClockReading> DeviceBrickValues::shiftedClock(const ClockReading& c,
                                                                                std::int64_t minutes) {
    using namespace std::chrono;
    // The year has to be in range before it is narrowed to int below. Month and day are left to
    // date.ok(), which knows the length of each month.
    if (!within(c.year, 1, 9999) || !within(c.hour, 0, 23) || !within(c.minute, 0, 59) || !within(c.second, 0, 59))
        return std::nullopt;
    // More minutes than the years 1...9999 hold can only leave them.
    constexpr std::int64_t maxShift = 10000LL * 366 * 24 * 60;
    // Tested before the addition so that the sum cannot overflow; the bound comes to 5,270,400,000
    // minutes.
    if (!within(minutes, -maxShift, maxShift)) return std::nullopt;
    const year_month_day date{year{static_cast<int>(c.year)}, month{static_cast<unsigned>(c.month)},
                              day{static_cast<unsigned>(c.day)}};
    // Refuses days the month does not have, such as 30 February.
    if (!date.ok()) return std::nullopt;
    const auto start = sys_days(date) + hours(c.hour) + std::chrono::minutes(c.minute) + seconds(c.second);
    const auto shifted = start + std::chrono::minutes(minutes);
    // Rounding down, not toward zero, keeps the time of day from going negative, even before 1970:
    // 00:10 less 20 minutes is 23:50 on the day before.
    const auto shiftedDay = floor<days>(shifted);
    const year_month_day newDate(shiftedDay);
    const hh_mm_ss<seconds> time(shifted - shiftedDay);
    const auto newYear = static_cast<int>(newDate.year());
    if (!newDate.ok() || !within(newYear, 1, 9999)) return std::nullopt;
    return ClockReading{newYear,
                        static_cast<unsigned>(newDate.month()),
                        static_cast<unsigned>(newDate.day()),
                        time.hours().count(),
                        time.minutes().count(),
                        time.seconds().count()};
}

bool DeviceBrickValues::isKnownTimeZone(std::string_view identifier) {
    if (identifier.empty()) return false;
    // Only canonical system zones count: the database's own list, never a path on disk.
    icu::UnicodeString canonical;
    UBool isSystem = false;
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone::getCanonicalID(icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(),
                                                                                static_cast<int32_t>(identifier.size()))),
                                  canonical, isSystem, status);
    // Success alone is not enough: ICU also gives a canonical form to custom offsets such as
    // GMT+5, which are not system zones.
    return U_SUCCESS(status) && isSystem;
}

std::optional<std::int64_t> DeviceBrickValues::integerAfterLabel(std::string_view label, std::string_view text) {
    for (const auto rawLine : text::splitLines(text)) {
        const auto line = text::trimSpacesAndTabs(rawLine);
        if (line.empty() || !line.starts_with(label)) continue;
        // The first line with the label decides. If no integer follows it, the search ends without
        // a value, whereas sizeAfterLabel goes on to later lines.
        return parseInteger(text::trimSpacesAndTabs(line.substr(label.size())));
    }
    return std::nullopt;
}

// With the label "Physical size:", the line "Physical size: 1080x1920" gives 1080 by 1920. A
// labelled line without a usable pair is passed over.
std::optional<DeviceBrickValues::Size> DeviceBrickValues::sizeAfterLabel(std::string_view label,
                                                                         std::string_view text) {
    for (const auto rawLine : text::splitLines(text)) {
        const auto line = text::trimSpacesAndTabs(rawLine);
        if (line.empty() || !line.starts_with(label)) continue;
        const auto pieces = text::split(line.substr(label.size()), 'x', true);
        if (pieces.size() != 2) continue;
        const auto width = parseInteger(text::trimSpacesAndTabs(pieces[0]));
        const auto height = parseInteger(text::trimSpacesAndTabs(pieces[1]));
        if (width && height) return Size{*width, *height};
    }
    return std::nullopt;
}

std::string DeviceBrickValues::decimalWithFraction(double value) {
    auto shown = fmt::format("{}", value);
    // A whole number prints without a point, so 30 becomes "30.0". Text with a point or an
    // exponent, such as 1e+20, stays as it is, and so do infinity and NaN.
    if (std::isfinite(value) && shown.find_first_of(".e") == std::string::npos) shown += ".0";
    return shown;
}

} // namespace kelvora
