/*
 * Checks the functions that turn a session, its run summary and its test file into the texts,
 * rows, chips and links of the overview, without creating widgets. Small helpers build a session
 * or summary with just the varying fields set, and many tests run a table of cases through one
 * function. The recurring question is what wins when several sources give the same value, and what
 * is shown when a value is absent or an empty string, which aren't always treated alike. One test
 * touches the disk, because the choice of log path depends on a file being there.
 */
#include "ui/review/SessionOverviewContent.h"

#include <gtest/gtest.h>

#include <fstream>

#include "domain/script/ScriptStep.h"
#include "support/FileUtil.h"
#include "ui/base/Formatting.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A verdict of nullopt means none was recorded, which the header treats differently from false.
// Start and finish stay unset, so tests about time add them.
TestSession sessionWith(TestSessionStatus status, std::optional<bool> verdict, Platform platform = Platform::iOS) {
    TestSession s(Uuid::generate(), platform, "Shop", "shop.ipa", Uuid::generate(), Uuid::generate(), status,
                  TimePoint{});
    s.scriptSucceeded = verdict;
    return s;
}

// The counts are fixed at 5 OK and 2 errors, which is where the 7 in the progress texts comes
// from. A failure is attached just when failedAt is given, so nullopt means a summary without a
// failing step.
SessionRunSummary summaryWith(std::optional<std::int64_t> failedAt, std::optional<std::int64_t> stoppedAt,
                              std::optional<std::int64_t> planned = std::nullopt) {
    SessionRunSummary summary;
    summary.okStepCount = 5;
    summary.errorStepCount = 2;
    summary.plannedStepCount = planned;
    if (failedAt) summary.failure = SessionRunSummary::Failure{failedAt, "boom", std::nullopt};
    summary.stoppedAtStep = stoppedAt;
    return summary;
}

std::string twoTapSteps() {
    // Neither step is the preflight one, which matters to the count: reading them back gives three
    // steps, not two.
    const std::vector<ScriptStep> steps{ScriptStep(BrickType::wait, 0), ScriptStep(BrickType::wait, 1)};
    return *ScriptStep::encodeSteps(steps);
}

// Status picks the group of titles, the verdict picks icon and colour, and the summary adds step
// numbers. A verdict of false gives the red cross even for a stopped or interrupted run. With
// failure 3 and stop 5 both numbers appear; without a failing step the title falls back to the
// stop point, though the icon stays red. A total such as 12 is used just behind a step number, so
// a failure without a summary reads plain "Failed". A planned total of nullopt is replaced by the
// summary's own, as in "3 of 9".
TEST(SessionOverviewHeader, TitleIconAndColourFollowStatusVerdictAndSummary) {
    using S = TestSessionStatus;
    struct Case {
        const char* name;
        S status;
        std::optional<bool> verdict;
        std::optional<SessionRunSummary> summary;
        std::optional<std::int64_t> plannedTotal;
        std::string title;
        std::string icon;
        std::optional<NamedColor> color;
    };
    const std::vector<Case> cases{
        {"running", S::running, std::nullopt, summaryWith(std::nullopt, std::nullopt), std::nullopt, "Running…",
         "play.circle.fill", NamedColor::blue},
        {"no verdict", S::completed, std::nullopt, std::nullopt, std::nullopt, "Completed — no verdict recorded",
         "checkmark.circle", std::nullopt},
        {"passed", S::completed, true, std::nullopt, std::nullopt, "Passed", "checkmark.circle.fill", NamedColor::green},
        {"failed before the load", S::completed, false, std::nullopt, 12, "Failed", "xmark.circle.fill", NamedColor::red},
        {"failed at 4 of 12", S::completed, false, summaryWith(4, std::nullopt), 12, "Failed at step 4 of 12",
         "xmark.circle.fill", NamedColor::red},
        {"failed at 4, no total", S::completed, false, summaryWith(4, std::nullopt), std::nullopt, "Failed at step 4",
         "xmark.circle.fill", NamedColor::red},
        {"stopped failure 3, stop 5", S::stopped, false, summaryWith(3, 5), std::nullopt,
         "Failed at step 3 · stopped at 5", "xmark.circle.fill", NamedColor::red},
        {"stopped failure with the summary's total", S::stopped, false, summaryWith(3, 5, 9), std::nullopt,
         "Failed at step 3 of 9 · stopped at 5", "xmark.circle.fill", NamedColor::red},
        {"stopped failed without a failure", S::stopped, false, summaryWith(std::nullopt, 5), std::nullopt,
         "Stopped at step 5", "xmark.circle.fill", NamedColor::red},
        {"stopped passed, no stop point", S::stopped, true, summaryWith(std::nullopt, std::nullopt), std::nullopt,
         "Stopped by the operator", "stop.circle", NamedColor::orange},
        {"stopped no verdict at 5 of 8", S::stopped, std::nullopt, summaryWith(std::nullopt, 5), 8,
         "Stopped at step 5 of 8", "stop.circle", NamedColor::orange},
        {"interrupted failure", S::interrupted, false, summaryWith(2, std::nullopt), std::nullopt, "Failed at step 2",
         "xmark.circle.fill", NamedColor::red},
        {"interrupted", S::interrupted, std::nullopt, std::nullopt, std::nullopt, "Interrupted", "bolt.slash.fill",
         NamedColor::orange},
    };
    for (const auto& c : cases) {
        const auto header = overview::header(sessionWith(c.status, c.verdict), c.summary, c.plannedTotal);
        // The checks below dereference the header, so an empty one has to end the test here.
        ASSERT_TRUE(header) << c.name;
        EXPECT_EQ(header->title.toStdString(), c.title) << c.name;
        EXPECT_EQ(header->icon, c.icon) << c.name;
        EXPECT_EQ(header->tone.color, c.color) << c.name;
        // Statistics are held back while the run is still going.
        EXPECT_EQ(header->showsStatistics, c.status != S::running) << c.name;
    }
    // A created session has nothing to report yet and gets no header at all.
    EXPECT_FALSE(overview::header(sessionWith(S::created, std::nullopt), std::nullopt, std::nullopt));
}

TEST(SessionOverviewHeader, StepsChipsAndFailureBox) {
    auto summary = summaryWith(4, std::nullopt, 9);
    summary.skippedStepCount = 1;
    // 5 OK and 2 errors make 7; adding the skipped step again would give 8.
    EXPECT_EQ(overview::stepsProgressText(summary), "7/9 steps"); // skipped ones are inside the OK count
    summary.plannedStepCount.reset();
    EXPECT_EQ(overview::stepsProgressText(summary), "7 steps");
    EXPECT_EQ(overview::stepsProgressText(std::nullopt), "");

    struct ChipCase {
        bool failure;
        std::int64_t errors;
        std::optional<std::string> ignored;
    };
    // The failing step is itself one of the errors, so it is taken off the ignored ones: 3 errors
    // with a failure leave 2, and 1 with a failure leaves none and no chip. Without a failure
    // every error counts as ignored.
    for (const auto& c : std::vector<ChipCase>{{true, 1, std::nullopt}, {true, 3, "Ignored errors: 2"},
                                               {false, 1, "Ignored errors: 1"}, {false, 0, std::nullopt}}) {
        SessionRunSummary s;
        s.errorStepCount = c.errors;
        if (c.failure) s.failure = SessionRunSummary::Failure{};
        const auto chips = overview::chips(s, 0, true, true);
        ASSERT_FALSE(chips.empty());
        EXPECT_EQ(chips.front().text, "OK: 0"); // shown even at zero
        std::optional<std::string> ignored;
        for (const auto& chip : chips)
            if (chip.isWarning) ignored = chip.text.toStdString();
        EXPECT_EQ(ignored, c.ignored) << c.failure << " " << c.errors;
    }
    SessionRunSummary withSkips;
    withSkips.skippedStepCount = 2;
    // Three screenshots and no access to the log: the chips keep their order, but the one that
    // would lead to the log loses its action.
    const auto chips = overview::chips(withSkips, 3, false, true);
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(chips[1].text, "Skipped: 2");
    EXPECT_EQ(chips[1].action, overview::Chip::Action::none); // the host gave no way to the log
    EXPECT_EQ(chips[2].text, "Screenshots: 3");
    EXPECT_EQ(chips[2].action, overview::Chip::Action::showScreenshots);

    auto failed = sessionWith(TestSessionStatus::completed, false);
    // The box needs three things together: a verdict of false, a failure in the summary and a run
    // that is over. Each of the next three lines takes one of them away.
    EXPECT_TRUE(overview::showsFailure(failed, summaryWith(4, std::nullopt)));
    EXPECT_FALSE(overview::showsFailure(failed, summaryWith(std::nullopt, std::nullopt)));
    EXPECT_FALSE(overview::showsFailure(sessionWith(TestSessionStatus::completed, std::nullopt), summaryWith(4, std::nullopt)));
    EXPECT_FALSE(overview::showsFailure(sessionWith(TestSessionStatus::running, false), summaryWith(4, std::nullopt)));
}

TEST(SessionOverviewInfo, ElapsedTimeAndRows) {
    auto session = sessionWith(TestSessionStatus::completed, true);
    const TimePoint start = TimePoint{} + 1000h;
    // Without a start there is nothing to measure from, even though the current time is known.
    EXPECT_EQ(overview::elapsedText(session, std::nullopt, start), "N/A");
    session.startedAt = start;
    EXPECT_EQ(overview::elapsedText(session, start - 5s, start), "00:00:00");      // a finish before the start
    // 100 hours and 61 seconds: the hours run past 24 and past two digits instead of turning into
    // days.
    EXPECT_EQ(overview::elapsedText(session, start + 100h + 61s, start), "100:01:01"); // hours uncut
    EXPECT_EQ(overview::elapsedText(session, std::nullopt, start + 90s), "00:01:30");   // to now without a finish
    // The session's own finish wins over the window's.
    EXPECT_EQ(overview::resolvedFinishedAt(session, start + 1h), start + 1h);
    session.finishedAt = start + 2h;
    EXPECT_EQ(overview::resolvedFinishedAt(session, start + 1h), start + 2h);

    auto created = sessionWith(TestSessionStatus::created, std::nullopt, Platform::android);
    created.avdDisplayName = "";
    created.avdName = "Pixel_7";
    const auto rows = overview::sessionInfoRows(created, std::nullopt, start);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], (overview::Row{"Status", "Created"}));
    // The empty display name is present, so it hides avdName: the row says just "Android" and not
    // "Android · Pixel_7".
    EXPECT_EQ(rows[2], (overview::Row{"Platform", "Android"})); // an empty display name names nothing
    EXPECT_EQ(rows[3], (overview::Row{"Test Case", "—"}));
    EXPECT_EQ(rows[4], (overview::Row{"Started", "—"}));
    EXPECT_EQ(overview::sessionInfoRows(session, std::nullopt, start).size(), 6u); // no status row once finished
    // Once the display name is absent rather than empty, avdName takes its place.
    created.avdDisplayName.reset();
    EXPECT_EQ(overview::platformDescription(created), "Android · Pixel_7");
    EXPECT_EQ(overview::platformDescription(sessionWith(TestSessionStatus::completed, true)), "iOS");
    EXPECT_EQ(overview::headerSubtitle(created), "Shop · Android");
}

TEST(SessionOverviewInfo, PlannedTotalFallsBackFromSnapshotToSummaryToLocalCase) {
    auto session = sessionWith(TestSessionStatus::completed, false);
    // The id is what allows the lookup in the local test cases; without it the last fallback is
    // skipped.
    session.testCaseId = Uuid::generate();
    const auto local = [](const Uuid&) -> std::optional<std::int64_t> { return 4; };
    // Two steps, neither the preflight one: the reader puts one first.
    session.testCaseSnapshot = twoTapSteps();
    // The three sources give different numbers on purpose: 3 from the snapshot (two steps plus the
    // preflight one), 9 from the summary and 4 from the local case. The result shows which one was
    // used.
    EXPECT_EQ(overview::resolvePlannedTotal(session, summaryWith(1, std::nullopt, 9), local), 3);
    EXPECT_EQ(overview::plannedStepCount(twoTapSteps()), 3);
    // An empty or unreadable snapshot counts as no snapshot: the summary's 9 is next, and the
    // local 4 follows when the summary has no total.
    for (const char* unusable : {"", "not json"}) {
        session.testCaseSnapshot = unusable;
        EXPECT_EQ(overview::resolvePlannedTotal(session, summaryWith(1, std::nullopt, 9), local), 9) << unusable;
        EXPECT_EQ(overview::resolvePlannedTotal(session, summaryWith(1, std::nullopt), local), 4) << unusable;
    }
    session.testCaseId.reset();
    // The local lookup would still answer 4, but there is no id to ask it with, so the total stays
    // unknown.
    EXPECT_EQ(overview::resolvePlannedTotal(session, std::nullopt, local), std::nullopt);
    EXPECT_EQ(overview::plannedStepCount(std::nullopt), std::nullopt);
    EXPECT_EQ(overview::plannedStepCount("garbage"), std::nullopt);
}

TEST(SessionOverviewSections, TestFileSummaryAndDetails) {
    TestFileInfo file;
    file.fileSizeBytes = 1'500'000;
    file.shortVersion = "2.1";
    file.buildNumber = "57";
    // Taken from the same formatter as the code under test, so the expectations don't depend on
    // how it writes units or separators.
    const QString size = formatByteCount(file.fileSizeBytes);
    EXPECT_EQ(overview::testFileSummaryText(file), "2.1 (57) · " + size + " · No local copy");
    file.shortVersion.reset();
    // A build number without a version stands alone and loses its parentheses.
    EXPECT_EQ(overview::testFileSummaryText(file), "57 · " + size + " · No local copy");
    file.buildNumber = "";
    file.localFilePath = "/builds/shop.ipa";
    EXPECT_EQ(overview::testFileSummaryText(file), size + " · Local copy attached");
    file.localFileAttachedAt = TimePoint{} + 1000h;
    // With a known date the attachment text names it instead of the general wording.
    EXPECT_EQ(overview::testFileSummaryText(file),
              size + " · Attached on " + overview::formatDate(*file.localFileAttachedAt));
    file.localFilePath = "";
    // The attachment date is still set here, but an empty path means there is no copy, and that
    // decides.
    EXPECT_TRUE(overview::testFileSummaryText(file).endsWith("No local copy"));

    file.branchKindRaw = "production";
    file.originRaw = "somewhere";
    auto rows = overview::testFileDetails(file);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[3], (overview::Row{"Branch", "Production"}));
    // The raw origin isn't a known one and is shown as "Cloud" rather than passed through.
    EXPECT_EQ(rows[4], (overview::Row{"Origin", "Cloud"}));
    EXPECT_EQ(rows[0].value, "—");
    file.ownerDisplayName = "";
    // An empty owner name adds no row; a real one is appended as the eighth.
    EXPECT_EQ(overview::testFileDetails(file).size(), 7u);
    file.ownerDisplayName = "Ada";
    rows = overview::testFileDetails(file);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows.back(), (overview::Row{"Owner", "Ada"}));
}

// A link is available when it has an id and no predicate denies it. An empty predicate means there
// is nothing to ask, so the id alone is enough; without an id the link is unavailable whatever the
// predicate. The help text is there in both states.
TEST(SessionOverviewSections, OriginLinksFollowTheirPredicates) {
    const Uuid id = Uuid::generate();
    using K = overview::OriginLink::Kind;
    struct Case {
        std::optional<Uuid> id;
        std::function<bool(const Uuid&)> exists;
        bool available;
    };
    const std::vector<Case> cases{{id, {}, true},
                                  {id, [](const Uuid&) { return true; }, true},
                                  {id, [](const Uuid&) { return false; }, false},
                                  {std::nullopt, {}, false}};
    for (const auto& c : cases) {
        const auto link = overview::originLink(K::suite, std::nullopt, c.id, c.exists);
        EXPECT_EQ(link.available, c.available);
        EXPECT_EQ(link.name, "—");
        EXPECT_FALSE(link.help.isEmpty());
    }
}

TEST(SessionOverviewSections, DeviceRowsAndTheLogPathOrder) {
    auto android = sessionWith(TestSessionStatus::completed, true, Platform::android);
    android.avdDisplayName = "Pixel 7";
    android.avdApiLevel = "34";
    android.avdScreenWidth = 1080;
    android.avdScreenHeight = 2400;
    auto rows = overview::deviceRows(android);
    // The API level stands in until the Android version is known; from then on the version is
    // shown, as in "Pixel 7 · 14" below.
    EXPECT_EQ(rows[0], (overview::Row{"Device", "Pixel 7 · 34"}));
    EXPECT_EQ(rows[1], (overview::Row{"Screen", "1080 × 2400"}));
    EXPECT_EQ(rows[3], (overview::Row{"Wipe Data", "Yes"}));
    android.avdDensity = 420;
    android.avdAndroidVersion = "14";
    rows = overview::deviceRows(android);
    EXPECT_EQ(rows[0].value, "Pixel 7 · 14");
    // The density is added just when it is set; the size is complete without it.
    EXPECT_EQ(rows[1].value, "1080 × 2400 @ 420 dpi");
    auto ios = sessionWith(TestSessionStatus::completed, true);
    ios.wipeData = false;
    rows = overview::deviceRows(ios);
    EXPECT_EQ(rows[0], (overview::Row{"Device", "—"}));
    // Same position and meaning as the Android row, but the label follows the platform.
    EXPECT_EQ(rows[3], (overview::Row{"Erase Before Run", "No"}));

    TempDir folder("kelvora-review-logpath");
    android.logFilePath = (folder.path() / "session.log").string();
    EXPECT_EQ(overview::displayedLogPath(android, std::nullopt), std::nullopt); // no folder, no path
    android.logFolderPath = folder.path().string();
    // session.log was never created, so the stored path is returned without checking that the file
    // exists.
    EXPECT_EQ(overview::displayedLogPath(android, std::nullopt), android.logFilePath);
    // The stream is a temporary that closes at the end of this statement, so the file is on disk
    // before the next lookup. Its presence alone moves the result from session.log to the logcat
    // file.
    std::ofstream(folder.path() / "avd_logcat.log") << "logcat\n";
    EXPECT_EQ(overview::displayedLogPath(android, std::nullopt), (folder.path() / "avd_logcat.log").string());
    // A path handed in by the caller wins over both the folder's logcat and the stored log.
    EXPECT_EQ(overview::displayedLogPath(android, "/cache/logcat.log"), "/cache/logcat.log");
    ios.logFolderPath = folder.path().string();
    ios.logFilePath = android.logFilePath;
    // The folder still holds avd_logcat.log from above, so it is the platform that keeps it from
    // being chosen here.
    EXPECT_EQ(overview::displayedLogPath(ios, std::nullopt), ios.logFilePath); // iOS has no logcat
}

} // namespace
} // namespace kelvora::ui
