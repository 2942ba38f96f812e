/*
 * Checks how a logcat capture is cut down to the lines around a moment, and how its year-less
 * stamps become points in time. The fixture writes each text to a temporary file and extracts from
 * it, so reading, windowing and tail handling run together. The last two tests go below that, to a
 * single line's timestamp and to LogTimestamps, which supplies the zone for the extractions.
 * Expected windows follow from capture(), where line N is N seconds after 02:15:00.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "report/LogTimestamps.h"
#include "report/ReportLogcatExcerpt.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

using testing::writeTextFile;

const LogTimestamps utc("UTC");

// The parse result is dereferenced unchecked, so the text must be a valid ISO 8601 time.
TimePoint reportLogcatExcerptAt(const char* iso) { return *parseIso8601(iso); }

// "12-16 02:15:SS.000  1234  1234 I Tag: line N", one line per second from 02:15:00.
std::string capture(int lines, int firstSecond = 0) {
    std::string out;
    for (int i = 0; i < lines; ++i) {
        const int s = firstSecond + i;
        // The minute carries over after 60 seconds: s = 99 gives 02:16:39. The number after "line"
        // is i, so it equals the offset from 02:15:00 while firstSecond is 0.
        out += fmt::format("12-16 02:{:02}:{:02}.000  1234  1234 I Tag: line {}\n", 15 + s / 60, s % 60, i);
    }
    return out;
}

class ReportLogcatExcerptTest : public ::testing::Test {
protected:
    std::optional<ReportLogcatExcerpt> extract(const std::string& text, const char* anchor) {
        writeTextFile(file, text);
        // 20 is the reach on both sides of the anchor's line, 40 the length of the tail shown when
        // the capture ends before the anchor.
        return ReportLogcatExcerpt::extract(file, reportLogcatExcerptAt(anchor), 20, 40, utc);
    }

    TempDir dir{"logcat"};
    std::filesystem::path file = dir / "avd_logcat.log";
};

TEST_F(ReportLogcatExcerptTest, AWindowAroundTheAnchor) {
    const auto e = extract(capture(100), "2024-12-16T02:15:50Z");
    ASSERT_TRUE(e);
    ASSERT_EQ(e->lines.size(), 41u);
    EXPECT_EQ(e->lines.front(), "12-16 02:15:30.000  1234  1234 I Tag: line 30");
    EXPECT_EQ(e->lines.back(), "12-16 02:16:10.000  1234  1234 I Tag: line 70");
    EXPECT_EQ(e->endedEarlyBySeconds, std::nullopt);
    EXPECT_EQ(e->fileName, "avd_logcat.log");

    // Near the start: from the first line to 20 after the anchor's line.
    const auto early = extract(capture(100), "2024-12-16T02:15:02.500Z");
    ASSERT_TRUE(early);
    ASSERT_EQ(early->lines.size(), 24u);
    EXPECT_EQ(early->lines.back(), "12-16 02:15:23.000  1234  1234 I Tag: line 23");
}

TEST_F(ReportLogcatExcerptTest, ACaptureThatEndedEarlyShowsItsTail) {
    const struct {
        const char* anchor;
        std::int64_t seconds;
    } cases[] = {{"2024-12-16T02:16:44Z", 5}, {"2024-12-16T02:16:39.400Z", 0}, {"2024-12-16T02:16:40.500Z", 2}};
    for (const auto& c : cases) {
        // 100 lines end reportLogcatExcerptAt 02:16:39.
        const auto e = extract(capture(100), c.anchor);
        ASSERT_TRUE(e) << c.anchor;
        EXPECT_EQ(e->lines.size(), 40u);
        EXPECT_EQ(e->lines.front(), "12-16 02:16:00.000  1234  1234 I Tag: line 60");
        // The gap is rounded to whole seconds: 0.4 gives 0 and 1.5 gives 2. A gap of 0 still
        // differs from nullopt, which stands for no measured early end.
        EXPECT_EQ(e->endedEarlyBySeconds, c.seconds) << c.anchor;
    }
    // The last dated line in file order counts, not the latest date; undated lines stay.
    const auto e = extract("12-16 02:15:09.000 late\nno stamp here\n12-16 02:15:01.000 earlier\n", "2024-12-16T02:15:10Z");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->lines.size(), 3u);
    // The last dated line is 02:15:01, 9 seconds before the anchor; the latest date, 02:15:09,
    // would give 1.
    EXPECT_EQ(e->endedEarlyBySeconds, 9);
    EXPECT_EQ(extract("no stamps\nat all\n", "2024-12-16T02:15:10Z")->endedEarlyBySeconds, std::nullopt);
}

TEST_F(ReportLogcatExcerptTest, LinesStayAsWrittenAndBlankOnesAreDropped) {
    const auto e = extract("  \n12-16 02:15:00.000 a <b>\r\n\t\n12-16 02:15:01.000 c  ", "2024-12-16T02:15:01Z");
    ASSERT_TRUE(e);
    // The carriage return goes with the line end, but trailing spaces stay, markup is not escaped,
    // and the last line counts without a newline.
    EXPECT_EQ(e->lines, (std::vector<std::string>{"12-16 02:15:00.000 a <b>", "12-16 02:15:01.000 c  "}));
}

TEST_F(ReportLogcatExcerptTest, NothingToShow) {
    EXPECT_FALSE(extract("", "2024-12-16T02:15:01Z"));
    EXPECT_FALSE(extract(" \n\t\n\n", "2024-12-16T02:15:01Z"));
    // The bytes FF and FE cannot occur in UTF-8, and one such line makes the whole capture
    // unusable, good lines included.
    EXPECT_FALSE(extract(capture(30) + "\xFF\xFE\n" + capture(30), "2024-12-16T02:15:01Z"));
    EXPECT_FALSE(ReportLogcatExcerpt::extract(dir / "missing.log", reportLogcatExcerptAt("2024-12-16T02:15:01Z"), 20, 40, utc));
}

TEST(LogcatLineTimestampTest, YearRollover) {
    // Read on 1 January, a line of 31 December belongs to the old year.
    EXPECT_EQ(logcatLineTimestamp("12-31 23:59:59.900 x", reportLogcatExcerptAt("2025-01-01T00:00:05Z"), utc), reportLogcatExcerptAt("2024-12-31T23:59:59.900Z"));
    EXPECT_EQ(logcatLineTimestamp("01-01 00:00:01.000 x", reportLogcatExcerptAt("2025-01-01T00:00:05Z"), utc), reportLogcatExcerptAt("2025-01-01T00:00:01Z"));
    // 2025, the anchor's year, has no 29 February; the line gets no time although 2024 had that
    // day.
    EXPECT_EQ(logcatLineTimestamp("02-29 10:00:00.000 x", reportLogcatExcerptAt("2025-01-10T00:00:00Z"), utc), std::nullopt);
    EXPECT_EQ(logcatLineTimestamp("12-16 02:15:52.12", reportLogcatExcerptAt("2025-01-01T00:00:05Z"), utc), std::nullopt);
    EXPECT_EQ(logcatLineTimestamp("--------- beginning of main", reportLogcatExcerptAt("2025-01-01T00:00:05Z"), utc), std::nullopt);
    // The local zone reads the stamp.
    const LogTimestamps berlin("Europe/Berlin");
    // Berlin is at UTC+2 in July, so noon there is 10:00 UTC.
    EXPECT_EQ(logcatLineTimestamp("07-01 12:00:00.000", reportLogcatExcerptAt("2024-07-02T00:00:00Z"), berlin), reportLogcatExcerptAt("2024-07-01T10:00:00Z"));
}

TEST(LogTimestampsTest, AgreesWithTheIcuParse) {
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe"}) {
        const LogTimestamps ts(zone);
        // Clock changes are the hard cases: 02:30 on 31 March is skipped in Berlin, 02:15 on 6
        // October on Lord Howe; 02:30 on 27 October occurs twice in Berlin, 01:30 on 3 November
        // twice in New York. From 2023-02-29 on, the texts are bad dates or shapes, on which both
        // parsers must also agree.
        for (const char* text : {"2024-03-05 07:08:09.123", "2024-03-31 02:30:00.000", "2024-10-27 02:30:00.500",
                                 "2024-11-03 01:30:00.000", "2024-10-06 02:15:00.000", "2024-02-29 23:59:59.999",
                                 "2023-02-29 10:00:00.000", "2024-13-01 00:00:00.000", "2024-03-05 07:08:60.000",
                                 "2024-03-05 07:08:09", "2024-03-05T07:08:09.123"}) {
            EXPECT_EQ(ts.parse(text), parseDate(text, "yyyy-MM-dd HH:mm:ss.SSS", zone)) << zone << " " << text;
        }
        const TimePoint t = reportLogcatExcerptAt("2024-10-27T00:30:00.250Z");
        EXPECT_EQ(ts.format(t), formatDate(t, "yyyy-MM-dd HH:mm:ss.SSS", zone)) << zone;
    }
}

} // namespace
} // namespace kelvora
