/*
 * Renders session reports into temporary folders and checks the HTML. The golden tests build a
 * session, its logs, screenshots and traces through ReportFolder, then compare the whole document
 * with a committed file. The tests after them look at single properties: repeatable output,
 * escaping and links, the input helpers, and a failed write. The last two call the fragment
 * renderers directly, without a folder. Clock, time zone, locale and version are fixed in
 * ReportFolder, so the output does not depend on the machine.
 */
#include <cstdlib>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "logs/RunLogEvent.h"
#include "report/HTMLReport.h"
#include "report/ReportFragments.h"
#include "report/ReportHtml.h"
#include "report/SessionReportRenderer.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "testing/AppLogMark.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

using testing::writeTextFile;
using Level = SessionLogService::LogLevel;
using Origin = SessionLogService::LogOrigin;

// Dereferences the parse result unchecked, so each time given here must be valid ISO 8601.
TimePoint at(const char* iso) { return *parseIso8601(iso); }

const char* kLogName = "Test_Session_2024-03-05_10-00-00.000.log";
// A stored test case snapshot holding the steps, each with its target text.
std::string snapshot(const std::vector<std::pair<BrickType, std::string>>& steps) {
    std::vector<ScriptStep> script;
    for (const auto& [brick, target] : steps) {
        // The size before insertion serves as the step's index, giving 0, 1, 2 in list order.
        script.emplace_back(brick, static_cast<std::int64_t>(script.size()));
        // An empty target leaves targetText unset, which is how a step such as wait is stored.
        if (!target.empty()) script.back().targetText = target;
    }
    return "{\"steps\":" + ScriptStep::encodeSteps(script).value() + "}";
}


// Builds a session whose times follow from its status: created has neither start nor finish,
// running has a start alone, and the others have both, nine seconds apart. Times are UTC, so the
// start at 09:00:00Z lines up with log lines stamped 10:00 in Berlin.
TestSession androidSession(TestSessionStatus status, std::optional<bool> succeeded) {
    TestSession s(Uuid::fromString("0F0E0D0C-0B0A-4908-8706-050403020100"), Platform::android, "Shop", "shop-1.2.apk",
                  Uuid::fromString("11111111-2222-4333-8444-555555555555"),
                  Uuid::fromString("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"), status, at("2024-03-05T08:59:00Z"));
    s.testCaseName = "Checkout";
    // Preflight is not part of the snapshot but takes number 1 in the logs. Login is therefore [2]
    // in the log and stepIndex 1 in the traces, and Pay is [3] and stepIndex 2.
    s.testCaseSnapshot = snapshot({{BrickType::tapButton, "Login"}, {BrickType::findLabel, "Pay"}, {BrickType::wait, ""}});
    s.avdName = "Pixel_7_API_34";
    s.avdDisplayName = "Pixel 7";
    s.avdApiLevel = "34";
    s.avdAndroidVersion = "14";
    s.avdScreenWidth = 1080;
    s.avdScreenHeight = 2400;
    s.avdDensity = 420;
    s.avdAbi = "x86_64";
    s.wipeData = false;
    if (status != TestSessionStatus::created) s.startedAt = at("2024-03-05T09:00:00Z");
    if (status != TestSessionStatus::created && status != TestSessionStatus::running)
        s.finishedAt = at("2024-03-05T09:00:09Z");
    s.scriptSucceeded = succeeded;
    return s;
}

// The index is zero-based, one less than the number in square brackets in the log. Attempts
// defaults to 1; pass nullopt for an entry without a count.
BrickTraceEntry trace(std::int64_t index, std::string brick, bool success, std::optional<std::int64_t> attempts = 1) {
    BrickTraceEntry e;
    e.stepIndex = index;
    e.brickType = std::move(brick);
    e.success = success;
    e.attempts = attempts;
    return e;
}

// One session folder with its files; generate() writes report.html into it.
class ReportFolder {
public:
    // The log exists from the start, though empty. A test that needs a missing log has to remove
    // it, as the not-started case does.
    ReportFolder() { writeTextFile(log, ""); }

    void writeLog(const std::string& text) const { writeTextFile(log, text); }
    // The content is not a real image. These tests depend on which names exist, not on what the
    // files hold.
    void touch(const std::string& name) const { writeTextFile(dir / name, "png"); }
    void logcat(const std::string& text) const { writeTextFile(dir / "avd_logcat.log", text); }

    std::string generate(const TestSession& session, const std::vector<BrickTraceEntry>& traces,
                         const std::vector<AnalysisSnapshot>& analyses = {}) const {
        HTMLReport::Options options;
        options.environment = environment();
        const auto written = HTMLReport::generate(session, dir.path(), log, analyses, traces, options);
        // A non-fatal check, so a failed write still reaches the return, where value_or gives an
        // empty string and the caller's own comparisons fail too.
        EXPECT_EQ(written, dir / "report.html");
        return readFile(dir / "report.html").value_or("");
    }

    // Passes the address of this folder's clock, so the environment must not outlive the folder.
    // In return, advancing the clock between two generate calls is seen by the second.
    ReportEnvironment environment() const { return {&clock, "Europe/Berlin", "en_US", "2.3 (41)"}; }

    // Has to stay declared before log, whose initializer uses it; members are initialized in
    // declaration order.
    TempDir dir{"report"};
    std::filesystem::path log = dir / kLogName;
    ManualClock clock{at("2024-03-05T09:30:00Z")};
};

std::filesystem::path goldenPath(const std::string& name) {
    return std::filesystem::path(KELVORA_TESTS_SOURCE_DIR) / "report" / "golden" / (name + ".html");
}

// Compares with the committed document; KELVORA_UPDATE_GOLDENS=1 rewrites it instead.
void expectGolden(const std::string& name, const std::string& html) {
    // Just the presence of the variable counts, so even the value 0 turns on rewriting. In that
    // mode nothing is compared and the test passes, so the changed files have to be read by a
    // person.
    if (std::getenv("KELVORA_UPDATE_GOLDENS")) {
        // Binary mode keeps line ends as they are, so the file matches the generated string byte
        // for byte.
        std::ofstream(goldenPath(name), std::ios::binary) << html;
        return;
    }
    const auto expected = readFile(goldenPath(name));
    // ASSERT_TRUE returns from this helper alone, which is why it must be void; the calling test
    // carries on. It also guards the dereference below.
    ASSERT_TRUE(expected) << goldenPath(name);
    EXPECT_EQ(html, *expected) << name;
}

// Holds one of each kind of line: a header without a time, numbered steps, two footnotes with
// their references, assistant lines, and a line naming shot_9.png, which no test creates.
const std::string kFailedLog =
    "==== SESSION ====\n"
    "[2024-03-05 10:00:01.000] {OK} [1] preflight — Preflight OK\n"
    "[2024-03-05 10:00:03.000] {OK} [2] tapButton — Tapped «Login» [^1]\n"
    "[2024-03-05 10:00:03.100] [^1] The tap is not verified on screen.\n"
    "[2024-03-05 10:00:03.500] {MCP} {WARN} [3] assistant looked at 2_find.png\n"
    "[2024-03-05 10:00:03.600] saved find=2_find.png\n"
    "[2024-03-05 10:00:06.000] {ERR} [3] findLabel — Label «Pay» not found [^2]\n"
    "[2024-03-05 10:00:06.100] Step 3 FAILED\n"
    "[2024-03-05 10:00:06.200] {MCP} asked for screenshot shot_9.png\n";

TEST(HTMLReportGoldenTest, Failed) {
    ReportFolder f;
    f.writeLog(kFailedLog);
    // The 2_ in these names equals the stepIndex of the failed trace below, while the log calls
    // the same step [3].
    for (const char* name : {"0_find.png", "2_find.png", "2_final.png", "2_post_mortem.png", "launch.png"}) f.touch(name);
    f.logcat("03-05 09:59:58.000  100  100 I Activity: start <MainActivity>\n"
             "03-05 10:00:01.000  100  100 W Net: slow \"api\"\n");
    auto failed = trace(2, "findLabel", false, 3);
    failed.pausedSeconds = 0.5;
    // The first field matches a file created above, which ties the caption to that screenshot.
    AnalysisSnapshot caption{"2_find.png", "Login screen", true, at("2024-03-05T09:00:03Z"), std::nullopt, std::nullopt,
                             std::nullopt};
    const std::string html = f.generate(androidSession(TestSessionStatus::completed, false),
                                        {trace(0, "preflight", true), trace(1, "tapButton", true), failed}, {caption});
    expectGolden("failed", html);
}

// The sources disagree here: the log marks step 2 as {OK} and the trace has success set, yet the
// trace is also flagged stopped with its own message. The golden file fixes which of them the
// report shows.
TEST(HTMLReportGoldenTest, Stopped) {
    ReportFolder f;
    f.writeLog("[2024-03-05 10:00:01.000] {OK} [1] preflight — Preflight OK\n"
               "[2024-03-05 10:00:04.000] {OK} [2] tapButton — Tapped «Login»\n");
    f.touch("1_find.png");
    f.touch("1_post_mortem.png");
    f.logcat("03-05 10:00:02.000  100  100 I Activity: resumed\n");
    auto stopped = trace(1, "tapButton", true);
    stopped.stopped = true;
    stopped.resultMessage = "Stopped while tapping";
    stopped.pausedSeconds = 1;
    const std::string html =
        f.generate(androidSession(TestSessionStatus::stopped, std::nullopt), {trace(0, "preflight", true), stopped});
    expectGolden("stopped", html);
}

// The run breaks off inside step 2: the log has its opening line without a result tag, and the
// traces end with preflight. The report has to work out that step from the log and the files with
// prefix 1_.
TEST(HTMLReportGoldenTest, Interrupted) {
    ReportFolder f;
    f.writeLog("[2024-03-05 10:00:01.000] {OK} [1] preflight — Preflight OK\n"
               "[2024-03-05 10:00:02.000] [2] tapButton — tapping\n");
    f.touch("1_find.png");
    f.touch("1_post_mortem.png");
    f.logcat("03-05 10:00:00.500  100  100 I Activity: resumed\n03-05 10:00:01.000  100  100 E Crash: <boom>\n");
    TestSession session = androidSession(TestSessionStatus::interrupted, std::nullopt);
    const std::string html = f.generate(session, {trace(0, "preflight", true)});
    expectGolden("interrupted", html);
}

// No traces are given, so the steps come from the events alone. Step 3 has two of them, an info
// line and then an ok line.
TEST(HTMLReportGoldenTest, PassedFromTheSidecar) {
    ReportFolder f;
    const auto event = [](const char* ts, Level level, std::int64_t step, const char* text) {
        return *RunLogEvent{at(ts), Origin::script, level, step, std::nullopt, RunText::verbatim(text)}.jsonLine();
    };
    // The sidecar path is derived from the log path, so both have to share the folder and the base
    // name. The numbers run to 4: preflight plus the three steps of the snapshot.
    writeTextFile(RunLogEvent::sidecarURL(f.log), event("2024-03-05T09:00:01Z", Level::ok, 1, "preflight — Preflight OK") +
                                                      event("2024-03-05T09:00:02Z", Level::ok, 2, "tapButton — Tapped") +
                                                      event("2024-03-05T09:00:03Z", Level::info, 3, "findLabel — looking") +
                                                      event("2024-03-05T09:00:04Z", Level::ok, 3, "findLabel — found") +
                                                      event("2024-03-05T09:00:05Z", Level::ok, 4, "wait — waited 1 s"));
    f.writeLog("[ignored] the sidecar is read instead\n");
    f.touch("2_find.png");
    // A two-digit prefix next to 2_find.png: compared as text, 10_ sorts before 2_, and as a
    // number it comes after.
    f.touch("10_final.png");
    const std::string html = f.generate(androidSession(TestSessionStatus::completed, true), {});
    expectGolden("passed", html);
}

TEST(HTMLReportGoldenTest, NoVerdictInProgressAndNotStarted) {
    {
        ReportFolder f;
        f.writeLog("[2024-03-05 10:00:01.000] {OK} [1] preflight — Preflight OK\n");
        TestSession ios = androidSession(TestSessionStatus::completed, std::nullopt);
        // Changes the platform of an Android session, so the emulator fields stay filled in next
        // to the simulator ones. The golden file shows what an iOS report makes of that mix.
        ios.platformRaw = "iOS";
        ios.simulatorName = "iPhone 15";
        ios.simulatorRuntimeVersion = "17.2";
        ios.simulatorUdid = "5A0C7F0E-1111-4222-8333-444455556666";
        ios.testCaseName.reset();
        expectGolden("noverdict", f.generate(ios, {}));
    }
    {
        ReportFolder f;
        f.writeLog("[2024-03-05 10:00:01.000] {OK} [1] preflight — Preflight OK\n");
        expectGolden("inprogress", f.generate(androidSession(TestSessionStatus::running, std::nullopt), {}));
    }
    {
        ReportFolder f;
        // Undoes the empty log made by the constructor; a session that has not started has none.
        std::filesystem::remove(f.log);
        TestSession created = androidSession(TestSessionStatus::created, std::nullopt);
        created.testCaseSnapshot.reset();
        created.avdScreenHeight.reset();
        expectGolden("notstarted", f.generate(created, {}));
    }
}

TEST(HTMLReportTest, RenderingTwiceDiffersOnlyInTheGeneratedTime) {
    ReportFolder f;
    f.writeLog(kFailedLog);
    // The session needs a finish time: without one the elapsed time is counted up to the clock,
    // and the two reports would differ in a second place.
    const auto session = androidSession(TestSessionStatus::completed, false);
    const std::string first = f.generate(session, {});
    // From 09:30Z, 26 hours lead to 11:30Z on the next day, which is 12:30 in Berlin. Crossing
    // midnight makes the date change as well as the hour.
    f.clock.advance(std::chrono::hours(26));
    std::string second = f.generate(session, {});
    const auto moved = second.find("Generated 2024-03-06 12:30:00");
    ASSERT_NE(moved, std::string::npos);
    // The length 29 is the 10 characters of "Generated " plus the 19 of the date and time. One
    // occurrence is put back, so a time printed anywhere else would still make the comparison
    // fail.
    second.replace(moved, 29, "Generated 2024-03-05 10:30:00");
    EXPECT_EQ(first, second);
}

// Puts markup and quotes into each source of text the report draws on: session fields, step
// targets, both logs, trace results, captions and file names. None of it may come out as a tag or
// an attribute, and links may lead just to regular files in the folder.
TEST(HTMLReportTest, HostileInputStaysText) {
    ReportFolder f;
    TestSession session = androidSession(TestSessionStatus::completed, false);
    session.applicationName = "A&B <QA>";
    session.testCaseName = "<script>alert(1)</script>";
    session.avdName = "\" onmouseover=\"x()";
    session.testCaseSnapshot =
        snapshot({{BrickType::tapButton, "<script>t()</script>"}, {BrickType::tapButton, "\" onmouseover=\"y()"}});
    f.writeLog("[<b>] {OK} [1] preflight — <script>a()</script> javascript:x.png\n"
               "[2024-03-05 10:00:02.000] {OK} [2] tap — \" onmouseover=\"z() a b#c%.png\n"
               "[2024-03-05 10:00:03.000] {ERR} [3] tap — see ../../x.png and y.png [^1]\n"
               "[2024-03-05 10:00:03.500] [^1] <img src=x onerror=alert(1)>\n");
    // The names hold characters with a meaning in URLs: a colon that looks like a scheme, a space,
    // # and %. They are legal file names, so the report must still link them, percent-encoded.
    for (const char* name : {"javascript:x.png", "a b#c%.png", "1_javascript:x.png", "1_a b#c%.png"}) f.touch(name);
    f.touch("2_find.png");
    TempDir outside("outside");
    writeTextFile(outside / "y.png", "secret");
    writeTextFile(outside / "x.png", "secret");
    // Both names lie in the folder but are symbolic links to a file elsewhere. The log mentions
    // the first, and the second is named like a frame of the failed step, so both would be linked
    // if going by name were enough.
    std::filesystem::create_symlink(outside / "y.png", f.dir / "y.png");
    std::filesystem::create_symlink(outside / "y.png", f.dir / "2_post_mortem.png");
    f.logcat("03-05 10:00:02.000 I <script>logcat()</script>\n");
    auto failed = trace(2, "<script>brick()</script>", false);
    failed.resultMessage = "<script>result()</script>";
    AnalysisSnapshot caption{"2_find.png", "x", true, at("2024-03-05T09:00:03Z"), std::nullopt, std::nullopt,
                             "\"><script>c()</script>"};
    const std::string html = f.generate(session, {failed}, {caption});

    EXPECT_NE(html.find("<title>Test Session Report — A&amp;B &lt;QA&gt; · "), std::string::npos);
    EXPECT_NE(html.find("<dt>Application</dt>   <dd>A&amp;B &lt;QA&gt;</dd>"), std::string::npos);
    // Looks for the raw forms. The same words may appear with their brackets and quotes escaped,
    // since the text is to be shown, not dropped.
    for (const char* leaked : {"<script", "<QA>", "\" onmouseover", "<img src=x", "<b>"})
        EXPECT_EQ(html.find(leaked), std::string::npos) << leaked;

    // Every link and image source is a plain name of a file lying in the folder itself.
    const std::regex attribute(R"re((href|src)="([^"]*)")re");
    int links = 0;
    // The matches point into html, so the string has to stay alive and unchanged during the loop.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), attribute); it != std::sregex_iterator(); ++it) {
        const std::string value = (*it)[2];
        // The jump to the failure section within the page is the one target that is not a file.
        if (value == "#failure") continue;
        ++links;
        // The encoded value may hold no colon, slash or question mark, which rules out a scheme, a
        // folder or a query. The percent sign is allowed, as encoding needs it.
        EXPECT_EQ(value.find_first_of(":/?#&\"<> "), std::string::npos) << value;
        std::string name;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '%' && i + 2 < value.size() + 1) {
                // Two hex digits give one byte: %3A becomes 0x3A, a colon. The index moves on by
                // two here and the loop adds the third step.
                name += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                name += value[i];
            }
        }
        const auto path = f.dir / name;
        // Checked after decoding, so a slash written as %2F would show up as a different parent
        // folder.
        EXPECT_EQ(path.parent_path(), f.dir.path()) << value;
        // symlink_status does not follow links, so this accepts a link as existing; the next check
        // then rejects it.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path))) << value;
        EXPECT_FALSE(std::filesystem::is_symlink(path)) << value;
    }
    // Without a lower bound the loop would pass on a report that has no links at all.
    EXPECT_GE(links, 5);
    EXPECT_NE(html.find("href=\"1_javascript%3Ax.png\""), std::string::npos);
    // The same name appears in two forms: percent-encoded in src, which is a URL, and unchanged in
    // alt, which is plain text and needs escaping just for HTML characters.
    EXPECT_NE(html.find("src=\"1_a%20b%23c%25.png\" alt=\"1_a b#c%.png\""), std::string::npos);
}

TEST(HTMLReportTest, ReportInputs) {
    TempDir dir("inputs");
    for (const char* name : {"a.PNG", "b.txt", "c.webp", "10_x.jpg", "2_x.jpeg", "e.gif"}) writeTextFile(dir / name, "");
    std::filesystem::create_directory(dir / "d.png");
    std::filesystem::create_symlink(dir / "a.PNG", dir / "link.png");
    // The byte 0xFF cannot occur in UTF-8, so this name cannot be written into the page and is
    // missing from the list below.
    writeTextFile(dir / "bad\xFF.png", "");
    // The extension is matched without regard to case, symbolic links are left out, and a folder
    // with an image name is kept. The order is that of plain text, so 10_x.jpg precedes 2_x.jpeg.
    EXPECT_EQ(listReportImageFiles(dir.path()),
              (std::vector<std::string>{"10_x.jpg", "2_x.jpeg", "a.PNG", "c.webp", "d.png", "e.gif"}));
    EXPECT_TRUE(listReportImageFiles(dir / "missing").empty());

    TestSession s;
    const TimePoint now = at("2024-03-05T12:00:00Z");
    // Without a start there is nothing to count from, even though a finish is given.
    EXPECT_EQ(reportElapsedText(s, at("2024-03-05T10:00:00Z"), now), "N/A");
    s.startedAt = at("2024-03-04T09:00:00Z");
    // From 09:00:00 on the 4th to 12:03:09.9 on the 5th is 27 h 3 min 9.9 s. Hours run past 24
    // instead of turning into days, and the fraction is cut off, not rounded up.
    EXPECT_EQ(reportElapsedText(s, at("2024-03-05T12:03:09.900Z"), now), "27:03:09");
    EXPECT_EQ(reportElapsedText(s, std::nullopt, now), "27:00:00");
    // A finish before the start (the clock set back) is no time at all.
    EXPECT_EQ(reportElapsedText(s, at("2024-03-04T08:59:59Z"), now), "00:00:00");
    EXPECT_EQ(reportElapsedText(s, std::nullopt, at("2024-03-03T09:00:00Z")), "00:00:00");

    // The session log stands in until avd_logcat.log exists in the folder, so the answer for the
    // same arguments changes once that file is written.
    EXPECT_EQ(reportAvdLogFileName(dir.path(), dir / "Test_Session_1.log"), "Test_Session_1.log");
    writeTextFile(dir / "avd_logcat.log", "");
    EXPECT_EQ(reportAvdLogFileName(dir.path(), dir / "Test_Session_1.log"), "avd_logcat.log");
}

TEST(HTMLReportTest, AFailedWriteIsLoggedAndAnswersNothing) {
    ReportFolder f;
    // A folder standing where the report goes cannot be replaced by the file.
    writeTextFile(f.dir / "report.html" / "keep", "earlier");
    // Has to be taken before generate, because since() is used below to find the lines logged
    // after this point.
    const testing::AppLogMark mark;
    HTMLReport::Options options;
    options.environment = f.environment();
    const auto written = HTMLReport::generate(androidSession(TestSessionStatus::completed, true), f.dir.path(), f.log,
                                              std::vector<AnalysisSnapshot>{}, {}, options);
    EXPECT_EQ(written, std::nullopt);
    // A failed write must also leave what was there before untouched.
    EXPECT_EQ(readFile(f.dir / "report.html" / "keep"), "earlier");
    EXPECT_NE(mark.since().find("📄 Failed to write report: "), std::string::npos);
    EXPECT_NE(mark.since().find("📄 generate() — session=0F0E0D0C-0B0A-4908-8706-050403020100"), std::string::npos);
}

TEST(ReportFragmentsTest, StepRowsAndFailureFrames) {
    ReportStep step;
    step.logNumber = 3;
    step.brickType = "tapButton";
    step.status = ReportStep::Status::failed;
    step.duration = 2.5;
    // A whole number of seconds prints without decimals, as 12 s, while 2.5 keeps its one.
    step.pausedSeconds = 12;
    step.caveat = "May report success without the work happening, in rare edge cases.";
    const std::string row = renderStepRows({step}, {});
    EXPECT_NE(row.find("<td class=\"ts\">2.5 s (12 s paused)</td>"), std::string::npos);
    EXPECT_NE(row.find("❌ FAILED <span class=\"caveat-info\" title=\"May report success without the work happening, in "
                       "rare edge cases.\" style=\"cursor:help;color:#8e8e93\">&#9432;</span> <a class=\"failure-jump\" "
                       "href=\"#failure\">→ Failure</a>"),
              std::string::npos);

    // In these cases the post-mortem frame is kept when there is one, together with the last shot
    // before it. So 3_tap.png is dropped when 3_find.png follows it and kept when nothing else
    // does.
    const struct {
        std::vector<std::string> shots;
        std::vector<std::string> frames;
    } cases[] = {
        {{"3_tap.png", "3_find.png", "3_post_mortem.png"}, {"3_find.png", "3_post_mortem.png"}},
        {{"3_tap.png", "3_post_mortem.png"}, {"3_tap.png", "3_post_mortem.png"}},
        {{"3_post_mortem.png"}, {"3_post_mortem.png"}},
        {{"3_a.png", "3_b.png"}, {"3_b.png"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        step.screenshots = c.shots;
        EXPECT_EQ(failureFrameNames(step), c.frames);
    }
}

TEST(ReportFragmentsTest, LogRowClasses) {
    using Entry = ReportLogParser::LogEntry;
    // An explicit level decides the class; without one the words in the message do. LAUNCHED alone
    // gives success, but with warn set it stays a warning, and ERROR outweighs COMPLETED in the
    // same message. Assistant lines get log-mcp added to the class of their level.
    const struct {
        Entry entry;
        const char* rowStart;
    } cases[] = {
        {{"t", "App LAUNCHED", Origin::script, std::nullopt}, "<tr class=\"log-success\">"},
        {{"t", "App LAUNCHED", Origin::script, Level::warn}, "<tr class=\"log-warn\">"},
        {{"t", "plain", Origin::script, std::nullopt}, "<tr class=\"\">"},
        {{"t", "asked", Origin::mcp, Level::warn}, "<tr class=\"log-warn log-mcp\">\n    <td class=\"ts\">t</td>\n    "
                                                   "<td><span class=\"mcp-glyph\">✦</span> asked"},
        {{"t", "ERROR and COMPLETED", Origin::script, std::nullopt}, "<tr class=\"log-error\">"},
    };
    for (const auto& c : cases) EXPECT_TRUE(renderLogRows({c.entry}, {}, "en").starts_with(c.rowStart)) << c.rowStart;

    // A repeated image is shown inline at its first mention alone, so the first and last finds
    // below meet at the same place. A name missing from the list of known files stays plain text.
    const std::string rows = renderLogRows({{"t", "saw shot_1.png", Origin::script, Level::ok},
                                            {"t", "again shot_1.png", Origin::script, Level::ok},
                                            {"t", "not ours other.png", Origin::script, Level::ok}},
                                           {"shot_1.png"}, "en");
    EXPECT_EQ(rows.find("inline-screenshot"), rows.rfind("inline-screenshot"));
    EXPECT_EQ(rows.find("other.png\""), std::string::npos);
}

} // namespace
} // namespace kelvora
