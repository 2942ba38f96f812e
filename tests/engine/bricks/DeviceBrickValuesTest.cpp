/*
 * Checks the text and calendar helpers behind the clock, time zone and display bricks, without a
 * device. Each test passes fixed texts or values to the static functions and compares what comes
 * back. Bad input has to show as an empty optional or a false, with no exception and no partly
 * filled value.
 */
#include <gtest/gtest.h>

#include "engine/bricks/device/DeviceBrickValues.h"

namespace kelvora {
namespace {

using V = DeviceBrickValues;

// The day is held to 31 at most and not to the length of the month, so 2024-02-30 passes and
// 2024-01-32 does not. Pieces are counted after the useless ones are dropped: "2024-x-05-01" still
// has three, but "2024-05-01-07" has four and is refused. Twenty nines do not fit into 64 bits.
TEST(DeviceBrickValuesTest, DatesNeedThreeIntegersWithAMonthAndADayInRange) {
    const struct {
        const char* text;
        std::optional<std::array<std::int64_t, 3>> date;
    } cases[] = {
        {"2024-05-01", std::array<std::int64_t, 3>{2024, 5, 1}},
        {"  2024-02-30\n", std::array<std::int64_t, 3>{2024, 2, 30}},  // the emulator judges the day
        {"2024--12--31", std::array<std::int64_t, 3>{2024, 12, 31}},   // empty pieces are left out
        {"2024-x-05-01", std::array<std::int64_t, 3>{2024, 5, 1}},     // pieces that are no number drop
        {"2024-13-01", std::nullopt},
        {"2024-01-32", std::nullopt},
        {"2024-00-10", std::nullopt},
        {"2024-05", std::nullopt},
        {"2024-05-01-07", std::nullopt},
        {"", std::nullopt},
        {"99999999999999999999-01-01", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto date = V::parseDateParameter(c.text);
        // Stops the test here when just one side has a value, so the dereferences below are
        // reached with both filled.
        ASSERT_EQ(date.has_value(), c.date.has_value()) << c.text;
        if (date) {
            EXPECT_EQ((std::array<std::int64_t, 3>{date->year, date->month, date->day}), *c.date) << c.text;
        }
    }
}

// Takes two numbers and no more, so "12:30:15" is refused and not cut to 12:30. Leading zeros are
// optional.
TEST(DeviceBrickValuesTest, TimesNeedAnHourAndAMinuteInRange) {
    const struct {
        const char* text;
        std::optional<std::pair<std::int64_t, std::int64_t>> time;
    } cases[] = {
        {"09:05", std::pair<std::int64_t, std::int64_t>{9, 5}},
        {"9:5", std::pair<std::int64_t, std::int64_t>{9, 5}},
        {"23:59", std::pair<std::int64_t, std::int64_t>{23, 59}},
        {"24:00", std::nullopt},
        {"12:60", std::nullopt},
        {"12:30:15", std::nullopt},
        {"-1:30", std::nullopt},
        {"noon", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto time = V::parseTimeParameter(c.text);
        ASSERT_EQ(time.has_value(), c.time.has_value()) << c.text;
        if (time) {
            EXPECT_EQ(std::make_pair(time->hour, time->minute), *c.time) << c.text;
        }
    }
}

TEST(DeviceBrickValuesTest, ClockReadingsAndTheArgumentThatSetsTheClock) {
    // Six numbers joined by hyphens, with the line end ignored; a reading without seconds is
    // refused.
    EXPECT_EQ(V::parseClockReading("2024-05-01-09-05-07\n"), (V::ClockReading{2024, 5, 1, 9, 5, 7}));
    EXPECT_FALSE(V::parseClockReading("Wed May  1 09:05:07 UTC 2024"));
    EXPECT_FALSE(V::parseClockReading("2024-05-01-09-05"));
    // The order is month, day, hour, minute, year, then a dot and the seconds: 05 01 09 05 2024
    // .07.
    EXPECT_EQ(V::clockSettingArgument({2024, 5, 1, 9, 5, 7}), "050109052024.07");
}

// In the first case 23:50:20 on 31 December plus 30 minutes is 00:20:20 on 1 January 2025, written
// 010100202025.20. The seconds carry over unchanged.
TEST(DeviceBrickValuesTest, ShiftsArePlainUtcCalendarArithmetic) {
    const struct {
        V::ClockReading from;
        std::int64_t minutes;
        std::optional<std::string> argument;
    } cases[] = {
        {{2024, 12, 31, 23, 50, 20}, 30, "010100202025.20"},
        {{2024, 3, 31, 1, 30, 0}, -90, "033100002024.00"},
        {{2024, 2, 28, 23, 0, 0}, 24 * 60, "022923002024.00"},  // leap day
        {{2023, 3, 26, 1, 59, 0}, 2, "032602012023.00"},        // no daylight-saving jump
        {{2024, 2, 30, 12, 0, 0}, 1, std::nullopt},              // no calendar date
        {{9999, 12, 31, 23, 59, 0}, 1, std::nullopt},            // leaves the years 1...9999
        {{2024, 1, 1, 0, 0, 0}, INT64_MAX, std::nullopt},
        {{2024, 1, 1, 0, 0, 0}, INT64_MIN, std::nullopt},
    };
    for (const auto& c : cases) {
        // The extreme offsets must come back empty: INT64_MAX minutes no longer fit into 64 bits
        // once turned into seconds.
        const auto shifted = V::shiftedClock(c.from, c.minutes);
        ASSERT_EQ(shifted.has_value(), c.argument.has_value()) << c.minutes;
        if (shifted) {
            EXPECT_EQ(V::clockSettingArgument(*shifted), *c.argument);
        }
    }
}

TEST(DeviceBrickValuesTest, OnlySystemTimeZonesOfTheDatabaseAreKnown) {
    for (const char* zone : {"Europe/Kyiv", "America/New_York", "UTC", "Asia/Tokyo"})
        EXPECT_TRUE(V::isKnownTimeZone(zone)) << zone;
    // A text is refused even where it would lead to a real zone: Europe/../Europe/Paris works as a
    // path but is not a name in the database.
    for (const char* zone : {"", "Europe/Kyiv; reboot", "../../../etc/passwd", "Europe/../Europe/Paris",
                             "GMT+5", "Mars/Olympus", "europe kyiv"})
        EXPECT_FALSE(V::isKnownTimeZone(zone)) << zone;
}

TEST(DeviceBrickValuesTest, ValuesAfterLabelsInToolOutput) {
    const std::string density = "Physical density: 420\n  Override density: 320\n";
    // The label picks the line, so the physical and the override value in one output are not mixed
    // up, and indentation before the label does no harm.
    EXPECT_EQ(V::integerAfterLabel("Physical density:", density), 420);
    EXPECT_EQ(V::integerAfterLabel("Override density:", density), 320);
    EXPECT_FALSE(V::integerAfterLabel("Override density:", "Physical density: 420\n"));
    // Only the first line with the label counts.
    EXPECT_FALSE(V::integerAfterLabel("Physical density:", "Physical density: n/a\nPhysical density: 420\n"));

    const std::string size = "Physical size: 1080x2400\r\nOverride size: 720 x 1280\n";
    // The line may end in a carriage return, and the next case allows spaces around the x.
    EXPECT_EQ(V::sizeAfterLabel("Physical size:", size), (V::Size{1080, 2400}));
    EXPECT_EQ(V::sizeAfterLabel("Override size:", size), (V::Size{720, 1280}));
    // A line that gives no size lets the next line with the label try.
    EXPECT_EQ(V::sizeAfterLabel("Physical size:", "Physical size: ?\nPhysical size: 10x20\n"), (V::Size{10, 20}));
    // A third number makes the line count as no size at all; it is not cut to 10x20.
    EXPECT_FALSE(V::sizeAfterLabel("Physical size:", "Physical size: 10x20x30\n"));
}

TEST(DeviceBrickValuesTest, DecimalsKeepOneFractionalDigit) {
    // At least one decimal is written and further ones are kept, so 30 gains ".0" while 2.25 stays
    // whole.
    EXPECT_EQ(V::decimalWithFraction(30), "30.0");
    EXPECT_EQ(V::decimalWithFraction(0.5), "0.5");
    EXPECT_EQ(V::decimalWithFraction(2.25), "2.25");
}

} // namespace
} // namespace kelvora
