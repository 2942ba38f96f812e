/*
 * Checks the export periods: their names, their label keys and the moment from which log lines
 * count. Periods in minutes or hours go back from the given instant, while periods in days start
 * at a local midnight, so the calendar's time zone matters for them.
 */
#include <gtest/gtest.h>

#include "domain/LocalCalendar.h"
#include "logs/LogExportPeriod.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

TimePoint exportInstant(const char* iso) { return *parseIso8601(iso); }

TEST(LogExportPeriodTest, NamesLabelsAndFixedCutoffs) {
    const LocalCalendar utc("UTC");
    const auto now = exportInstant("2025-03-05T14:07:09Z");
    struct Case {
        LogExportPeriod period;
        std::string name;
        std::optional<std::string> label;
        std::optional<std::string> cutoff;
    };
    // The current day counts as the first, so three days on 5 March start at midnight on 3 March.
    // The label keeps its number placeholder unfilled, and the unlimited period has neither label
    // nor cutoff.
    const std::vector<Case> cases = {
        {LogExportPeriod::last15Minutes(), "last15Minutes", "за последние 15 минут", "2025-03-05T13:52:09Z"},
        {LogExportPeriod::lastHour(), "lastHour", "за последний час", "2025-03-05T13:07:09Z"},
        {LogExportPeriod::lastDays(1), "lastDays=1", "за последние сутки", "2025-03-05T00:00:00Z"},
        {LogExportPeriod::lastDays(3), "lastDays=3", "за последние %lld дн.", "2025-03-03T00:00:00Z"},
        {LogExportPeriod::all(), "all", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.period.name(), c.name);
        EXPECT_EQ(c.period.labelKey(), c.label) << c.name;
        const auto cutoff = c.period.cutoff(now, utc);
        EXPECT_EQ(cutoff ? std::optional(formatIso8601(*cutoff)) : std::nullopt, c.cutoff) << c.name;
    }
}

TEST(LogExportPeriodTest, DayCutoffsStayAtLocalMidnightAcrossAClockChange) {
    // Berlin moved from UTC+1 to UTC+2 on 2025-03-30 at 02:00.
    const LocalCalendar berlin("Europe/Berlin");
    const auto now = exportInstant("2025-04-01T10:30:00Z"); // 12:30 local, summer time
    EXPECT_EQ(formatIso8601(*LogExportPeriod::lastDays(1).cutoff(now, berlin)), "2025-03-31T22:00:00Z");
    // Midnight on 30 March comes before the clock change, at UTC+1, so it is 23:00 UTC the day
    // before. Going back 48 hours from the one-day cutoff would give 22:00, an hour off.
    EXPECT_EQ(formatIso8601(*LogExportPeriod::lastDays(3).cutoff(now, berlin)), "2025-03-29T23:00:00Z");
    EXPECT_EQ(formatIso8601(*LogExportPeriod::lastDays(7).cutoff(now, berlin)), "2025-03-25T23:00:00Z");
    // Just after local midnight the day is the new one, not the UTC one.
    const auto early = exportInstant("2025-03-30T22:30:00Z"); // 00:30 on 31 March local
    EXPECT_EQ(formatIso8601(*LogExportPeriod::lastDays(1).cutoff(early, berlin)), "2025-03-30T22:00:00Z");
}

} // namespace
} // namespace kelvora
