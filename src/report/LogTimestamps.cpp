#include "report/LogTimestamps.h"

#include <charconv>

#include <fmt/format.h>

namespace kelvora {

namespace {

// The unsigned decimal of exactly `width` ASCII digits at `pos`, or -1.
int digitsAt(std::string_view s, std::size_t pos, std::size_t width) {
    int value = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Beyond this many distinct minutes the cache starts afresh, so its memory stays bounded.
constexpr std::size_t kMaxCachedMinutes = 1u << 16;

} // namespace

LogTimestamps::LogTimestamps(std::string_view timeZoneId)
    : minuteParser_("yyyy-MM-dd HH:mm", timeZoneId),
      yearFormatter_("yyyy", timeZoneId),
      secondFormatter_("yyyy-MM-dd HH:mm:ss", timeZoneId) {}

std::optional<TimePoint> LogTimestamps::parse(std::string_view s) const {
    // 0123456789012345678901234
    // yyyy-MM-dd HH:mm:ss.SSS
    if (s.size() != 23 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':' || s[19] != '.')
        return std::nullopt;
    const int year = digitsAt(s, 0, 4), month = digitsAt(s, 5, 2), day = digitsAt(s, 8, 2);
    const int hour = digitsAt(s, 11, 2), minute = digitsAt(s, 14, 2), second = digitsAt(s, 17, 2);
    const int ms = digitsAt(s, 20, 3);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || ms < 0) return std::nullopt;
    return fromFields(year, month, day, hour, minute, second, ms);
}

std::optional<TimePoint> LogTimestamps::fromFields(int year, int month, int day, int hour, int minute,
                                                          int second, int millisecond) const {
    if (year < 0 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
        return std::nullopt;
    const std::int64_t key = ((((static_cast<std::int64_t>(year) * 13 + month) * 32 + day) * 24 + hour) * 60) + minute;
    auto it = minutes_.find(key);
    if (it == minutes_.end()) {
        if (minutes_.size() >= kMaxCachedMinutes) minutes_.clear();
        it = minutes_
                 .emplace(key, minuteParser_.parse(fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", year, month, day, hour,
                                                                minute)))
                 .first;
    }
    if (!it->second) return std::nullopt;
    return *it->second + std::chrono::seconds(second) + std::chrono::milliseconds(millisecond);
}

int LogTimestamps::yearOf(TimePoint t) const {
    const std::string text = yearFormatter_.format(t);
    int year = 0;
    std::from_chars(text.data(), text.data() + text.size(), year);
    return year;
}

std::string LogTimestamps::format(TimePoint t) const {
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(t.time_since_epoch()).count();
    const std::int64_t second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    const auto milli = static_cast<int>(ms - second * 1000);
    auto it = seconds_.find(second);
    if (it == seconds_.end()) {
        if (seconds_.size() >= kMaxCachedMinutes) seconds_.clear();
        it = seconds_.emplace(second, secondFormatter_.format(TimePoint(std::chrono::seconds(second)))).first;
    }
    return fmt::format("{}.{:03}", it->second, milli);
}

} // namespace kelvora
