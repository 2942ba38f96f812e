/*
 * Checks the files a test session leaves behind: a text log that opens with a fixed header, and a
 * sidecar with one JSON record per event. makeLogSetup creates both, then appendToLog adds an
 * event to each through a shared queue, so a test has to call sync() on writeQueue() before it
 * reads a file or the app log. Expected times go through the same formatter as the code under
 * test, which keeps the results independent of the machine's time zone. The last tests cover the
 * line markers, in both directions.
 */
#include <algorithm>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "logs/FileLogManager.h"
#include "logs/LogDateFormatter.h"
#include "logs/RunLogEvent.h"
#include "support/SerialWorkQueue.h"
#include "logs/SessionLogService.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"
#include "testing/AppLog.h"

namespace kelvora {
namespace {

using Origin = SessionLogService::LogOrigin;
using Level = SessionLogService::LogLevel;
const std::string SessionLogServiceLS(RunText::logStrings);
// Used for the header's times and for the line stamps; the tests spell the milliseconds out, so a
// change of pattern shows up in both.
const std::string kLinePattern = "yyyy-MM-dd HH:mm:ss.SSS";

// The result is dereferenced without a check, so pass only well-formed ISO 8601 literals.
TimePoint sessionLogServiceAt(const char* iso) { return *parseIso8601(iso); }

// A final line break adds no empty element, so the size equals the number of terminated lines.
// Empty lines in between are kept and counted.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string appLog() { return testing::appLogText(); }

// Fills the values the header prints, so that a test can reset just those it wants absent. The
// UUIDs are given in lower case, while the header is expected to print them in upper case.
SessionLogService::SessionDetails fullRecord() {
    SessionLogService::SessionDetails s;
    s.createdAt = sessionLogServiceAt("2024-03-05T07:00:00.250Z");
    s.startedAt = sessionLogServiceAt("2024-03-05T07:01:00.500Z");
    s.platformRaw = "android";
    s.applicationName = "Shop";
    s.applicationId = Uuid::fromString("11111111-2222-4333-8444-555555555555");
    s.fileName = "shop-1.2.apk";
    s.fileId = Uuid::fromString("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
    s.testCaseName = "Checkout";
    s.testCaseId = Uuid::fromString("99999999-8888-4777-8666-555555555555");
    s.avdName = "Pixel_7_API_34";
    s.avdDisplayName = "Pixel 7";
    s.avdApiLevel = "34";
    s.avdAndroidVersion = "14";
    s.avdScreenWidth = 1080;
    s.avdScreenHeight = 2400;
    s.avdDensity = 420;
    s.avdAbi = "x86_64";
    s.avdPath = "/home/u/.android/avd/Pixel_7_API_34.avd";
    return s;
}

// Given in lower case, but the session folder is named by the upper-case form.
const Uuid kSession = Uuid::fromString("0f0e0d0c-0b0a-4908-8706-050403020100");

// Pins the header character by character, including label padding and rule lines. The append tests
// skip a fixed number of header lines, so a row added here changes that number as well.
TEST(SessionLogServiceTest, HeaderBlockGolden) {
    // Differs from the record's own creation time: the Timestamp row shows this moment,
    // 07:08:09.123, while Created At shows the record's 07:00:00.250.
    const TimePoint created = sessionLogServiceAt("2024-03-05T07:08:09.123Z");
    const SessionLogService::LogSetup setup{"/logs/0F0E0D0C-0B0A-4908-8706-050403020100",
                                            "/logs/0F0E0D0C-0B0A-4908-8706-050403020100/Test_Session_x.log",
                                            "/logs/0F0E0D0C-0B0A-4908-8706-050403020100/avd_logcat.log"};
    const std::string rule(72, '=');
    const std::string expected = rule + "\n"
        "TEST SESSION STARTED\n" + rule + "\n"
        "Timestamp       : " + formatDate(created, kLinePattern) + "\n" + rule + "\n"
        "SESSION\n"
        "  Session ID    : 0F0E0D0C-0B0A-4908-8706-050403020100\n"
        "  KLVR App      : " + FileLogManager::applicationVersion() + "\n"
        "  Status        : Running\n"
        "  Created At    : " + formatDate(sessionLogServiceAt("2024-03-05T07:00:00.250Z"), kLinePattern) + "\n"
        "  Started At    : " + formatDate(sessionLogServiceAt("2024-03-05T07:01:00.500Z"), kLinePattern) + "\n" + rule + "\n"
        "PLATFORM & APPLICATION\n"
        "  Platform      : android\n"
        "  Application   : Shop\n"
        "  Application ID: 11111111-2222-4333-8444-555555555555\n"
        "  File          : shop-1.2.apk\n"
        "  File ID       : AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE\n"
        "  Test Case     : Checkout\n"
        "  Test Case ID  : 99999999-8888-4777-8666-555555555555\n" + rule + "\n"
        "AVD CONFIGURATION\n"
        "  AVD Name      : Pixel_7_API_34\n"
        "  Display Name  : Pixel 7\n"
        "  API Level     : 34\n"
        "  Android Ver.  : 14\n"
        "  Screen        : 1080 × 2400\n"
        "  Density (DPI) : 420\n"
        "  ABI / Arch    : x86_64\n"
        "  AVD Path      : /home/u/.android/avd/Pixel_7_API_34.avd\n"
        "  Wipe Data     : Yes\n" + rule + "\n"
        "LOG FILE\n"
        "  Folder        : /logs/0F0E0D0C-0B0A-4908-8706-050403020100\n"
        "  File          : Test_Session_x.log\n" + rule + "\n";
    const std::string header = SessionLogService::headerBlock(fullRecord(), kSession, created, setup,
                                                              "Test_Session_x.log", true);
    EXPECT_EQ(header, expected);
    // The same 36 is the offset at which the append fixture starts reading run lines.
    EXPECT_EQ(lines(header).size(), 36u);
}

TEST(SessionLogServiceTest, HeaderWithoutRecordOrAvdValues) {
    const TimePoint created = sessionLogServiceAt("2024-03-05T07:08:09.123Z");
    const std::string stamp = formatDate(created, kLinePattern);
    const SessionLogService::LogSetup setup{"/l", "/l/f.log", "/l/avd_logcat.log"};

    // Without a record the header keeps all its rows, so its length does not depend on what is
    // known about the session.
    const auto none = lines(SessionLogService::headerBlock(std::nullopt, kSession, created, setup, "f.log", false));
    ASSERT_EQ(none.size(), 36u);
    // With no record to read from, both times fall back to the creation moment passed in.
    EXPECT_EQ(none[9], "  Created At    : " + stamp);
    EXPECT_EQ(none[10], "  Started At    : " + stamp);
    // Rows are counted from 1 as in a text editor, hence the row - 1 index. Rows 14 to 30 run from
    // Platform to AVD Path, and each must end in a dash.
    for (int row = 14; row <= 30; ++row) {
        if (row == 21 || row == 22) continue; // the rule and the section title
        EXPECT_TRUE(none[row - 1].ends_with(": —")) << row << ": " << none[row - 1];
    }
    // The wipe row comes from the separate flag and not from the record, so it shows a real answer
    // even here.
    EXPECT_EQ(none[30], "  Wipe Data     : No");

    // A simulator run: no AVD values, its erase option in the wipe row, no start yet.
    auto sim = fullRecord();
    sim.platformRaw = "ios";
    // The start then falls back to the creation moment passed to headerBlock, not to the record's
    // own creation time.
    sim.startedAt.reset();
    sim.avdName = sim.avdDisplayName = sim.avdApiLevel = sim.avdAndroidVersion = sim.avdAbi = sim.avdPath = std::nullopt;
    sim.avdScreenWidth = sim.avdScreenHeight = sim.avdDensity = std::nullopt;
    sim.testCaseName.reset();
    sim.testCaseId.reset();
    const auto ios = lines(SessionLogService::headerBlock(sim, kSession, created, setup, "f.log", true));
    EXPECT_EQ(ios[10], "  Started At    : " + stamp);
    EXPECT_EQ(ios[13], "  Platform      : ios");
    EXPECT_EQ(ios[18], "  Test Case     : —");
    EXPECT_EQ(ios[19], "  Test Case ID  : —");
    // Rows 23 to 30 hold the AVD values. They remain as dashes for a simulator run and are not
    // left out.
    for (int row = 23; row <= 30; ++row) EXPECT_TRUE(ios[row - 1].ends_with(": —")) << ios[row - 1];
    EXPECT_EQ(ios[30], "  Wipe Data     : Yes");

    auto half = fullRecord();
    // Width without height is not a usable size, so the whole value becomes a dash and not "1080 ×
    // " with a gap.
    half.avdScreenHeight.reset();
    EXPECT_EQ(SessionLogService::screenSizeText(half), "—");
    EXPECT_EQ(SessionLogService::screenSizeText(std::nullopt), "—");
    EXPECT_EQ(SessionLogService::screenSizeText(fullRecord()), "1080 × 2400");
}

TEST(SessionLogServiceTest, MakeLogSetupCreatesFolderHeaderAndEmptySidecar) {
    // A fixed clock makes the file name predictable, as the name contains the creation time down
    // to the millisecond.
    ManualClock clock(sessionLogServiceAt("2024-03-05T07:08:09.123Z"));
    const auto setup = SessionLogService::makeLogSetup(kSession, fullRecord(), false, clock);
    // The file name uses its own pattern, with hyphens where the log lines have colons and an
    // underscore in place of the space.
    const std::string stamp = formatDate(clock.now(), "yyyy-MM-dd_HH-mm-ss.SSS");
    const std::string fileName = "Test_Session_" + stamp + ".log";
    const auto folder = SessionLogService::sessionLogsRoot() / "0F0E0D0C-0B0A-4908-8706-050403020100";

    // The environment must set XDG_DATA_HOME before this runs: a path cannot be built from the
    // null pointer that getenv returns for an unset variable.
    EXPECT_EQ(SessionLogService::sessionLogsRoot(), std::filesystem::path(getenv("XDG_DATA_HOME")) / "Kelvora" / "SessionLogs");
    EXPECT_EQ(setup.folderURL, folder);
    EXPECT_EQ(setup.logFileURL, folder / fileName);
    EXPECT_EQ(setup.logcatFileURL, folder / "avd_logcat.log");
    // Building the expected header from the returned setup also proves that the paths printed in
    // the file are the ones handed to the caller.
    EXPECT_EQ(readFile(setup.logFileURL),
              SessionLogService::headerBlock(fullRecord(), kSession, clock.now(), setup, fileName, false));
    // The sidecar has to exist from the start, even if empty, because appending does not create
    // it.
    EXPECT_EQ(readFile(folder / ("Test_Session_" + stamp + ".events.jsonl")), "");
    // Only the path is handed out; the logcat file itself is not created at this point.
    EXPECT_FALSE(std::filesystem::exists(setup.logcatFileURL));
    EXPECT_NE(appLog().find("[SessionLogService] 📁 Created log folder: " + folder.string()), std::string::npos);
}

// A log that cannot be created must not stop the run: the setup still carries usable paths, and
// the problem is reported in the app log.
TEST(SessionLogServiceTest, MakeLogSetupReportsFailureAndStillAnswers) {
    const Uuid id = Uuid::generate();
    // A file where the session folder should go.
    testing::writeTextFile(SessionLogService::sessionLogsRoot() / id.toString(), "in the way");
    const auto setup = SessionLogService::makeLogSetup(id, std::nullopt, true);
    EXPECT_EQ(setup.folderURL, SessionLogService::sessionLogsRoot() / id.toString());
    EXPECT_EQ(setup.logcatFileURL.filename(), "avd_logcat.log");
    EXPECT_NE(appLog().find("[ERROR] [SessionLogService] Failed to create log folder/file: "), std::string::npos);

    // Appends to that session then fail to open the log and warn with its name.
    SessionLogService::appendToLog(RunLogEvent{std::chrono::system_clock::now(), Origin::script, Level::info,
                                               std::nullopt, std::nullopt, RunText::verbatim("x")},
                                   "x", setup.logFileURL);
    // The warning is issued by the queued write, so reading the app log before this could miss it.
    SessionLogService::writeQueue().sync();
    EXPECT_NE(appLog().find("📝 appendToLog() — could not open " + setup.logFileURL.filename().string() +
                            " for writing"),
              std::string::npos);
}

// Prepares a fresh session log for each test and reads back the two files that an append writes
// to.
class SessionLogAppendTest : public ::testing::Test {
protected:
    // A new id gives each test its own folder, so lines left by another test cannot be counted.
    void SetUp() override { setup = SessionLogService::makeLogSetup(Uuid::generate(), std::nullopt, false); }

    // Returns what was appended after the 36 header lines. The log has to hold its complete header
    // already, because the range starts at that offset.
    std::vector<std::string> runLines() const {
        auto all = lines(readFile(setup.logFileURL).value_or(""));
        return {all.begin() + 36, all.end()};
    }
    // A missing sidecar reads like an empty one; a test that needs to tell them apart checks for
    // the file itself.
    std::vector<std::string> sidecarLines() const {
        return lines(readFile(RunLogEvent::sidecarURL(setup.logFileURL)).value_or(""));
    }
    // Composes the text line from the same event that becomes the record, so both files describe
    // the same thing. This only queues the write; call sync() on the queue before reading.
    void append(const RunLogEvent& e) { SessionLogService::appendToLog(e, e.linePrefix() + e.text.en(), setup.logFileURL); }

    SessionLogService::LogSetup setup;
};

TEST_F(SessionLogAppendTest, LinesCarryTimestampAndMarkers) {
    const TimePoint t = sessionLogServiceAt("2024-03-05T07:08:09.123Z");
    // A formatter fixed to UTC checks the pattern against a literal; the stamp below uses the
    // service's own formatter and so follows the local zone.
    EXPECT_EQ(LogDateFormatter(kLinePattern, "UTC").format(t), "2024-03-05 07:08:09.123");
    const std::string stamp = "[" + SessionLogService::lineTimestampFormatter().format(t) + "] ";
    // The prefix is built in a fixed order: origin, level, then step in brackets. Script origin,
    // info level and a missing step add nothing, so a plain script line is the bare text after its
    // stamp.
    const struct {
        Origin origin;
        Level level;
        std::optional<std::int64_t> step;
        std::string expected;
    } cases[] = {
        {Origin::script, Level::info, std::nullopt, "PREFLIGHT OK"},
        {Origin::script, Level::ok, 1, "{OK} [1] PREFLIGHT OK"},
        {Origin::script, Level::error, 3, "{ERR} [3] PREFLIGHT OK"},
        {Origin::script, Level::warn, std::nullopt, "{WARN} PREFLIGHT OK"},
        {Origin::mcp, Level::ok, 2, "{MCP} {OK} [2] PREFLIGHT OK"},
        {Origin::mcp, Level::info, std::nullopt, "{MCP} PREFLIGHT OK"},
    };
    for (const auto& c : cases) append({t, c.origin, c.level, c.step, std::nullopt, RunText("PREFLIGHT OK", SessionLogServiceLS)});
    SessionLogService::writeQueue().sync();

    const auto written = runLines();
    const auto records = sidecarLines();
    // Both sizes are checked first, since the loop pairs row i of each file with case i.
    ASSERT_EQ(written.size(), std::size(cases));
    ASSERT_EQ(records.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The log line shows the event as a reader sees it; the record below must give back
        // origin, level and step as separate values.
        EXPECT_EQ(written[i], stamp + cases[i].expected);
        const auto e = RunLogEvent::decode(records[i]);
        ASSERT_TRUE(e.has_value()) << records[i];
        EXPECT_EQ(e->origin, cases[i].origin);
        EXPECT_EQ(e->level, cases[i].level);
        EXPECT_EQ(e->step, cases[i].step);
    }
}

// A reader of the log takes each line as one entry, so a raw break inside a text could start a
// line with a marker of its own. Breaks are written as visible escapes instead: "first\nsecond"
// keeps a backslash and an n between the words.
TEST_F(SessionLogAppendTest, LineBreaksInsideALineAreEscapedSoNoLineIsForged) {
    const TimePoint t = sessionLogServiceAt("2024-03-05T07:08:09.123Z");
    append({t, Origin::script, Level::error, 4, std::nullopt, RunText("first\nsecond %@", SessionLogServiceLS, {"x"})});
    append({t, Origin::script, Level::info, std::nullopt, std::nullopt,
            RunText::verbatim("a\r{OK} b\u2028{OK} c\u2029{OK} d")});
    append({t, Origin::script, Level::info, std::nullopt, std::nullopt, RunText::verbatim("after")});
    SessionLogService::writeQueue().sync();
    const std::string stamp = "[" + SessionLogService::lineTimestampFormatter().format(t) + "] ";
    // Besides \r and \n, the Unicode separators U+2028 and U+2029 are escaped, since some readers
    // break lines there too.
    EXPECT_EQ(runLines(), (std::vector<std::string>{stamp + "{ERR} [4] first\\nsecond x",
                                                    stamp + "a\\r{OK} b\\u2028{OK} c\\u2029{OK} d", stamp + "after"}));
    const auto records = sidecarLines();
    // Three appends give three records, so the line break in the first text did not split its
    // record in two.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(RunLogEvent::decode(records[0])->text.en(), "first\nsecond x");  // the record keeps the text
}

TEST_F(SessionLogAppendTest, UnencodableRecordOrMissingSidecarKeepsTheTextLine) {
    const TimePoint t = sessionLogServiceAt("2024-03-05T07:08:09.123Z");
    // JSON has no form for NaN, so this event cannot become a record, yet its text line is still
    // written.
    append({t, Origin::script, Level::info, 1, std::nullopt, RunText("%f", SessionLogServiceLS, {std::nan("")})});
    append({t, Origin::script, Level::info, 2, std::nullopt, RunText::verbatim("kept")});
    SessionLogService::writeQueue().sync();
    EXPECT_EQ(runLines().size(), 2u);
    ASSERT_EQ(sidecarLines().size(), 1u);
    // Step 2 shows that the surviving record belongs to the second event. After such a gap, lines
    // and records no longer match by position.
    EXPECT_EQ(RunLogEvent::decode(sidecarLines()[0])->step, 2);

    // Removed between writes to show that a missing sidecar costs the record but not the log line.
    std::filesystem::remove(RunLogEvent::sidecarURL(setup.logFileURL));
    append({t, Origin::script, Level::info, 3, std::nullopt, RunText::verbatim("no record")});
    SessionLogService::writeQueue().sync();
    EXPECT_EQ(runLines().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(RunLogEvent::sidecarURL(setup.logFileURL))); // never created here
}

TEST_F(SessionLogAppendTest, LineThatIsNotUtf8IsDropped) {
    const RunLogEvent e{std::chrono::system_clock::now(), Origin::script, Level::info, std::nullopt, std::nullopt,
                        RunText::verbatim("x")};
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is a plain "(" and no continuation byte, so
    // the line is invalid. The event itself could be encoded, yet it gets no record either, which
    // keeps the two files in step.
    SessionLogService::appendToLog(e, "bad \xC3\x28 bytes", setup.logFileURL);
    SessionLogService::writeQueue().sync();
    EXPECT_TRUE(runLines().empty());
    EXPECT_TRUE(sidecarLines().empty());
    EXPECT_NE(appLog().find("[WARN] [SessionLogService] 📝 appendToLog() — could not encode line to UTF-8"),
              std::string::npos);
}

// Lines of different threads may interleave freely, but those of one thread must stay in the order
// of its calls, and both files must agree on the overall order.
TEST_F(SessionLogAppendTest, WritesFromManyThreadsKeepEachCallersOrder) {
    constexpr int kThreads = 6;
    constexpr int kPerThread = 150;
    {
        // The inner scope matters: destroying the vector joins the threads, so all appends are
        // queued before sync() is called. Otherwise late writes could still be missing from the
        // files.
        std::vector<std::jthread> writers;
        for (int w = 0; w < kThreads; ++w)
            writers.emplace_back([this, w] {
                for (int i = 0; i < kPerThread; ++i)
                    append({std::chrono::system_clock::now(), Origin::script, Level::info, w, std::nullopt,
                            RunText("writer %lld line %lld", SessionLogServiceLS, {w, i})});
            });
    }
    SessionLogService::writeQueue().sync();

    const auto written = runLines();
    const auto records = sidecarLines();
    // 6 writers with 150 lines each make 900; a lost or torn line would change the count.
    ASSERT_EQ(written.size(), static_cast<std::size_t>(kThreads * kPerThread));
    ASSERT_EQ(records.size(), written.size());
    // Holds the next line number expected from each writer. A new key starts at 0, which is the
    // first number each thread writes.
    std::map<std::int64_t, std::int64_t> next;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto e = RunLogEvent::decode(records[i]);
        ASSERT_TRUE(e.has_value());
        const std::int64_t writer = e->text.args()[0].intValue();
        // The count moves on by one per record of that writer, so a swapped, repeated or skipped
        // line fails here.
        EXPECT_EQ(e->text.args()[1].intValue(), next[writer]++);
        // The sidecar's order is the log's order.
        EXPECT_TRUE(written[i].ends_with("] " + e->linePrefix() + e->text.en())) << written[i];
    }
}

// The MCP marker is recognised at the very start or right after a single level marker, and it is
// cut out while the level marker stays: "{OK} {MCP} [2] done" gives "{OK} [2] done". Further
// inside the text, after two level markers or without its trailing space it counts as ordinary
// text.
TEST(SessionLogServiceTest, ParseLineMarkers) {
    const struct {
        const char* text;
        bool mcp;
        const char* rest;
    } cases[] = {
        {"{MCP} {OK} [2] done", true, "{OK} [2] done"},
        {"{OK} {MCP} [2] done", true, "{OK} [2] done"},
        {"{ERR} {MCP} x", true, "{ERR} x"},
        {"{WARN} {MCP} x", true, "{WARN} x"},
        {"{MCP} plain", true, "plain"},
        {"{OK} [2] done", false, "{OK} [2] done"},
        {"[1] said {MCP} here", false, "[1] said {MCP} here"},
        {"{OK} {ERR} {MCP} x", false, "{OK} {ERR} {MCP} x"},
        {"{MCP}x", false, "{MCP}x"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        const auto m = SessionLogService::parseLineMarkers(c.text);
        EXPECT_EQ(m.isMCP, c.mcp) << c.text;
        EXPECT_EQ(m.text, c.rest) << c.text;
        // The origin follows from the flag alone, so text that merely mentions the marker still
        // counts as script output.
        EXPECT_EQ(m.origin(), c.mcp ? Origin::mcp : Origin::script);
    }
}

// The raw forms include their trailing space, so a prefix can be built by joining them; the
// default values are empty and add nothing.
TEST(SessionLogServiceTest, RawValuesOfTheMarkers) {
    EXPECT_EQ(toRaw(Origin::mcp), "{MCP} ");
    EXPECT_EQ(toRaw(Origin::script), "");
    EXPECT_EQ(toRaw(Level::ok), "{OK} ");
    EXPECT_EQ(toRaw(Level::error), "{ERR} ");
    EXPECT_EQ(toRaw(Level::warn), "{WARN} ");
    EXPECT_EQ(toRaw(Level::info), "");
    // Each level must survive the way to its raw form and back, including info, whose raw form is
    // empty.
    for (const Level l : {Level::info, Level::ok, Level::error, Level::warn}) EXPECT_EQ(logLevelFromRaw(toRaw(l)), l);
    EXPECT_EQ(logOriginFromRaw("{MCP} "), Origin::mcp);
    // The match is exact, so the marker without its space is not accepted.
    EXPECT_EQ(logOriginFromRaw("{MCP}"), std::nullopt);
    // The JSON names are separate from the line markers, so one can change without touching the
    // other.
    EXPECT_EQ(toJsonName(Level::error), "error");
    EXPECT_EQ(toJsonName(Origin::mcp), "mcp");
}

} // namespace
} // namespace kelvora
