#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// The readers and writers of the device bricks' values: step parameters, the answers of the
// emulator's `date`, `wm` and time-zone database, and the clock argument that `date` takes.
// Pure functions; safe from any thread.
class DeviceBrickValues {
public:
    DeviceBrickValues() = delete;

    struct Date {
        std::int64_t year = 0, month = 0, day = 0;
    };
    struct TimeOfDay {
        std::int64_t hour = 0, minute = 0;
    };
    // The emulator's wall-clock time as its `date` prints it.
    struct ClockReading {
        std::int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        friend bool operator==(const ClockReading&, const ClockReading&) = default;
    };
    struct Size {
        std::int64_t width = 0, height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };

    // "yyyy-MM-dd": three integers between "-"s, month 1...12, day 1...31, any year.
    static std::optional<Date> parseDateParameter(std::string_view text);
    // "HH:mm": two integers between ":"s, hour 0...23, minute 0...59.
    static std::optional<TimeOfDay> parseTimeParameter(std::string_view text);
    // The output of `date +%Y-%m-%d-%H-%M-%S`: exactly six integers.
    static std::optional<ClockReading> parseClockReading(std::string_view output);
    // MMDDhhmmYYYY.ss, the argument that sets the emulator's clock.
    static std::string clockSettingArgument(const ClockReading& clock);
    // The reading moved by whole minutes in plain UTC calendar arithmetic: no zone, no
    // daylight saving. None when the reading is no calendar time or the result leaves the
    // years 1...9999.
    static std::optional<ClockReading> shiftedClock(const ClockReading& clock, std::int64_t minutes);
    // Whether the time-zone database knows the identifier as a system zone.
    static bool isKnownTimeZone(std::string_view identifier);

    // A decimal integer with an optional sign, nothing else.
    static std::optional<std::int64_t> parseInteger(std::string_view text);
    // The integer after the first line that begins with the label.
    static std::optional<std::int64_t> integerAfterLabel(std::string_view label, std::string_view text);
    // The "<w>x<h>" after the first line with the label that gives one.
    static std::optional<Size> sizeAfterLabel(std::string_view label, std::string_view text);

    // The shortest decimal form of the number with at least one fractional digit: 30.0, 0.5.
    static std::string decimalWithFraction(double value);
};

} // namespace kelvora
