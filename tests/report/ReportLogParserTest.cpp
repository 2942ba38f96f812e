/*
 * Checks how report log entries are read from two sources: the written log, split into time, tags
 * and text, and the .events.jsonl sidecar, which is preferred when it can be read. The fixture
 * gives each test a fresh folder and the paths of both files, but creates neither, so a test
 * writes just the sources it needs. The last test covers finding an image name in a message, which
 * needs no files.
 */
#include <gtest/gtest.h>

#include "logs/RunLogEvent.h"
#include "report/LogTimestamps.h"
#include "report/ReportLogParser.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

using Origin = SessionLogService::LogOrigin;
using Level = SessionLogService::LogLevel;
using Entry = ReportLogParser::LogEntry;
using testing::writeTextFile;

// The time is the same for each event. 07:08:09.123Z is 08:08:09.123 in Berlin in March, the stamp
// expected from the sidecar.
RunLogEvent event(RunText text, Level level, std::optional<std::int64_t> step = std::nullopt,
                  std::optional<std::string> prefix = std::nullopt, Origin origin = Origin::script) {
    return RunLogEvent{*parseIso8601("2024-03-05T07:08:09.123Z"), origin, level, step, std::move(prefix),
                       std::move(text)};
}

class ReportLogParserTest : public ::testing::Test {
protected:
    // Must come before log and sidecar, whose initializers use it.
    TempDir dir{"reportlog"};
    std::filesystem::path log = dir / "Test_Session_x.log";
    std::filesystem::path sidecar = dir / "Test_Session_x.events.jsonl";
    // HEADER and the empty line have no time in brackets and must not become entries.
    const std::string written = "HEADER\n\n[2024-03-05 08:08:09.123] {OK} [1] Tap — done\n"
                                "[2024-03-05 08:08:10.000] {MCP} {WARN} [2] odd\n";
};

TEST_F(ReportLogParserTest, WithoutASidecarTheLogAsWrittenIsRead) {
    writeTextFile(log, written);
    const auto entries = ReportLogParser::parseEntries(log, "en");
    EXPECT_EQ(entries, ReportLogParser::parseLines(log));
    EXPECT_EQ(entries, (std::vector<Entry>{{"2024-03-05 08:08:09.123", "[1] Tap — done", Origin::script, Level::ok},
                                           {"2024-03-05 08:08:10.000", "[2] odd", Origin::mcp, Level::warn}}));
    EXPECT_TRUE(ReportLogParser::parseEntries(dir / "missing.log", "en").empty());
    // One invalid UTF-8 byte makes the whole log unreadable: even the time in brackets gives no
    // entry.
    writeTextFile(log, "[t] \xFF bad\n");
    EXPECT_TRUE(ReportLogParser::parseLines(log).empty());
}

TEST_F(ReportLogParserTest, WrittenLinesSplitAtEveryLineBreak) {
    // Lines end at CR LF, at the Unicode line separator, at a lone CR and at LF. The origin and
    // level tags may stand in either order, and [d] is dropped because no message follows it.
    writeTextFile(log, "[a] {ERR} one\r\n[b] {OK} {MCP} two\u2028[c] three\rnot a line\n[d]\n");
    EXPECT_EQ(ReportLogParser::parseLines(log),
              (std::vector<Entry>{{"a", "one", Origin::script, Level::error},
                                  {"b", "two", Origin::mcp, Level::ok},
                                  {"c", "three", Origin::script, std::nullopt}}));
}

TEST_F(ReportLogParserTest, TheSidecarWinsAndIsReadInTheLocale) {
    writeTextFile(log, written);
    RunText localized("Tapped %@", std::string(RunText::logStrings), {"OK"});
    // The broken second line is skipped by itself; the events after it still have to be read.
    writeTextFile(sidecar, *event(RunText::verbatim("hello"), Level::info).jsonLine() + "{not json\n" +
                               *event(localized, Level::ok, 3).jsonLine() +
                               *event(RunText::verbatim("tap"), Level::error, 3, "[^2]").jsonLine() +
                               *event(RunText::verbatim("tap"), Level::warn, 4, "").jsonLine() +
                               *event(RunText::verbatim("ask"), Level::warn, std::nullopt, std::nullopt, Origin::mcp)
                                    .jsonLine());
    const LogTimestamps berlin("Europe/Berlin");
    const auto entries = ReportLogParser::parseEntries(log, "en", &berlin);
    const std::string ts = "2024-03-05 08:08:09.123";
    // An info level becomes no level. The label before the text is the prefix if it is not empty,
    // otherwise the step number: step 3 with [^2] shows [^2], step 4 with an empty prefix shows
    // [4], and an event with neither shows its bare text.
    EXPECT_EQ(entries, (std::vector<Entry>{{ts, "hello", Origin::script, std::nullopt},
                                           {ts, "[3] Tapped OK", Origin::script, Level::ok},
                                           {ts, "[^2] tap", Origin::script, Level::error},
                                           {ts, "[4] tap", Origin::script, Level::warn},
                                           {ts, "ask", Origin::mcp, Level::warn}}));
}

TEST_F(ReportLogParserTest, AnEmptySidecarGivesNoEntriesAndABadOneFallsBack) {
    writeTextFile(log, written);
    // An empty sidecar is a valid one with no events, so the filled log beside it must not be
    // used. Falling back is for a sidecar that cannot be read as text.
    writeTextFile(sidecar, "");
    EXPECT_TRUE(ReportLogParser::parseEntries(log, "en").empty());
    writeTextFile(sidecar, "\xFF\xFE not text\n");
    EXPECT_EQ(ReportLogParser::parseEntries(log, "en"), ReportLogParser::parseLines(log));
}

TEST(ReportLogParserImageTest, ImageFileNameInAMessage) {
    // The first image name wins, whatever its type. It starts after white space, an equals sign or
    // a colon, and a no-break space ends it. Case and folders are kept as written, and an
    // extension with no name before it does not count.
    const struct {
        const char* message;
        std::optional<std::string> expected;
    } cases[] = {
        {"[4] saved find=3_find.PNG ok", "3_find.PNG"},
        {"SCREENSHOT TAKEN:/tmp/run/2_final.png", "/tmp/run/2_final.png"},
        {"log.txt then a.gif then b.png", "a.gif"},
        {"wrote\tshot.webp\u00a0next", "shot.webp"},
        {"image x.jpeg", "x.jpeg"},
        {"no image here, only notes.txt", std::nullopt},
        {"a .png alone", std::nullopt},
        {"png", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportLogParser::imageFileName(c.message), c.expected) << c.message;
}

} // namespace
} // namespace kelvora
