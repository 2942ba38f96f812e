/*
 * Checks conversion between time points and text: ISO 8601 in both directions, Unix milliseconds,
 * and ICU patterns with a named time zone.
 */
#include <gtest/gtest.h>

#include "support/DateFormatter.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

TEST(DateTimeTest, Iso8601WithAndWithoutFractions) {
    const auto t = parseIso8601("2024-03-05T07:08:09.123Z");
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(formatIso8601(*t, true), "2024-03-05T07:08:09.123Z");
    EXPECT_EQ(formatIso8601(*t), "2024-03-05T07:08:09Z");
    EXPECT_EQ(toUnixMillis(*t), 1709622489123);
    EXPECT_EQ(formatIso8601(fromUnixMillis(0), true), "1970-01-01T00:00:00.000Z");
    // Before 1970 the fraction still counts forwards: -1 ms is the second before midnight plus 999
    // ms.
    EXPECT_EQ(formatIso8601(fromUnixMillis(-1), true), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(formatIso8601(*parseIso8601("2024-02-29T23:59:59Z")), "2024-02-29T23:59:59Z");
}

TEST(DateTimeTest, ParsesOffsetsAndFractionForms) {
    const auto base = parseIso8601("2024-03-05T07:08:09Z");
    ASSERT_TRUE(base.has_value());
    struct Row {
        const char* text;
        std::int64_t millisFromBase;
    };
    // Offsets are taken off the local time: 09:08:09 at +02:00 and 04:38:09 at -02:30 are both
    // 07:08:09 UTC. Digits beyond the milliseconds are accepted and lost, and a comma may stand
    // for the point.
    const Row rows[] = {
        {"2024-03-05T09:08:09+02:00", 0}, {"2024-03-05T09:08:09+0200", 0}, {"2024-03-05T04:38:09-02:30", 0},
        {"2024-03-05t07:08:09z", 0},      {"2024-03-05T07:08:09.5Z", 500}, {"2024-03-05T07:08:09.123456789Z", 123},
        {"2024-03-05T07:08:09,25Z", 250},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        const auto t = parseIso8601(r.text);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(toUnixMillis(*t) - toUnixMillis(*base), r.millisFromBase);
    }
    // Refused are a missing zone, an empty fraction, month 13, hour 24, trailing text and a
    // one-digit offset. The last two are well formed, but the years 4048 and 1500 are refused too.
    for (const char* bad : {"2024-03-05 garbage", "2024-03-05T07:08:09", "2024-03-05T07:08:09.Z", "2024-13-05T07:08:09Z",
                            "2024-03-05T24:00:00Z", "2024-03-05T07:08:09Zjunk", "", "2024-03-05T07:08:09+2",
                            "4048-03-05T07:08:09.123+01:00", "1500-01-01T00:00:00Z"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseIso8601(bad).has_value());
    }
}

TEST(DateTimeTest, FormatsAndParsesWithIcuPatterns) {
    const auto t = *parseIso8601("2024-03-05T07:08:09.123Z");
    EXPECT_EQ(formatDate(t, "yyyy-MM-dd HH:mm:ss.SSS", "UTC"), "2024-03-05 07:08:09.123");
    // Berlin is one hour ahead of UTC in early March, before summer time begins.
    EXPECT_EQ(formatDate(t, "yyyy-MM-dd HH:mm", "Europe/Berlin"), "2024-03-05 08:08");
    EXPECT_EQ(parseDate("2024-03-05 08:08:09.123", "yyyy-MM-dd HH:mm:ss.SSS", "Europe/Berlin"), t);
    // The text ends before the pattern does, so nothing is returned instead of a time with a
    // guessed hour.
    EXPECT_FALSE(parseDate("2024-03-05", "yyyy-MM-dd HH:mm", "UTC").has_value());

    const DateFormatter reused("HH:mm:ss", "UTC");
    EXPECT_EQ(reused.format(t), "07:08:09");
    // 61 s carry into the minutes: 07:08:09 becomes 07:09:10.
    EXPECT_EQ(reused.format(t + std::chrono::seconds(61)), "07:09:10");
}

} // namespace
} // namespace kelvora
