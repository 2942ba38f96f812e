/*
 * Checks how a run's log lines, brick trace, script and screenshot names are merged into one row
 * per step. The small helpers make those inputs, and build() passes them on with English as the
 * language and UTC as the zone, so a test states just the inputs it needs. Log markers such as [1]
 * count from one while trace indexes count from zero, so trace(0) and "[1]" meet in the same row.
 * Later tests cover caveat notes, durations, screenshot order and bounds on step numbers.
 */
#include <gtest/gtest.h>

#include "report/LogTimestamps.h"
#include "report/ReportRunModel.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

using Origin = SessionLogService::LogOrigin;
using Level = SessionLogService::LogLevel;
using Entry = ReportLogParser::LogEntry;
using Status = ReportStep::Status;

const LogTimestamps reportRunModelUtc("UTC");

// The default stamp is the same for each line, so a test about durations has to pass its own. The
// braces below follow LogEntry's order, where origin comes before level.
Entry line(std::string message, std::optional<Level> level = Level::ok, std::string ts = "2024-03-05 10:00:00.000",
           Origin origin = Origin::script) {
    return {std::move(ts), std::move(message), origin, level};
}

BrickTraceEntry trace(std::int64_t index, bool success = true, bool stopped = false) {
    BrickTraceEntry e;
    e.stepIndex = index;
    // Differs from the script's wait brick, so a row's brickType shows which source named it.
    e.brickType = "tapButton";
    e.success = success;
    e.stopped = stopped;
    return e;
}

std::vector<ScriptStep> script(int count) {
    std::vector<ScriptStep> steps;
    for (int i = 0; i < count; ++i) steps.emplace_back(BrickType::wait, i);
    return steps;
}

ReportRunModel build(const std::vector<Entry>& entries, const std::vector<BrickTraceEntry>& traces = {},
                     const std::vector<ScriptStep>& steps = {}, const std::vector<std::string>& images = {},
                     std::optional<TimePoint> startedAt = std::nullopt) {
    return ReportRunModel::build(entries, traces, steps, images, startedAt, "en", &reportRunModelUtc);
}

// Comparing the whole list also checks the number of rows.
std::vector<Status> statuses(const ReportRunModel& model) {
    std::vector<Status> out;
    for (const auto& s : model.steps) out.push_back(s.status);
    return out;
}

TEST(ReportRunModelTest, RowsJoinScriptTraceAndLog) {
    EXPECT_TRUE(build({}).steps.empty());

    // Five planned steps, two reached.
    auto model = build({line("[1] ok"), line("[2] ok")}, {trace(0), trace(1)}, script(5));
    EXPECT_EQ(statuses(model), (std::vector{Status::ok, Status::ok, Status::notReached, Status::notReached,
                                           Status::notReached}));
    EXPECT_EQ(model.executedCount(), 2);
    EXPECT_EQ(model.lastReachedStep()->logNumber, 2);
    // The trace says tapButton for this row, so the script's name takes precedence.
    EXPECT_EQ(model.steps[0].brickType, "wait");

    // A gap inside the reached range is skipped, not unreached.
    model = build({line("[2] ok"), line("[4] ok")});
    // The highest marker, [4], sets the row count; with no script there is nothing after it that
    // could be unreached.
    EXPECT_EQ(statuses(model), (std::vector{Status::skipped, Status::ok, Status::skipped, Status::ok}));
    EXPECT_EQ(model.steps[2].brickType, "");

    // Beyond the script the trace's brick names the row.
    model = build({}, {trace(0, false)});
    ASSERT_EQ(model.steps.size(), 1u);
    EXPECT_EQ(model.steps[0].status, Status::failed);
    EXPECT_EQ(model.steps[0].brickType, "tapButton");
}

TEST(ReportRunModelTest, StatusRules) {
    // The text after the dash becomes the message, or the whole text if there is no dash. An error
    // holds against a later OK line. Lines without a level give neither status nor message, and
    // lines of mcp origin are ignored, so the trace decides in those cases.
    const struct {
        const char* name;
        std::vector<Entry> log;
        std::vector<BrickTraceEntry> traces;
        Status expected;
        std::optional<std::string> message;
    } cases[] = {
        {"error beats OK", {line("[1] tap — fine"), line("[1] tap — broke", Level::error), line("[1] later")},
         {}, Status::failed, "broke"},
        {"only warnings", {line("[1] skip — not needed", Level::warn)}, {}, Status::skipped, "not needed"},
        {"stopped trace beats OK", {line("[1] ok")}, {trace(0, true, true)}, Status::stopped, "ok"},
        {"trace without log", {}, {trace(0, true)}, Status::ok, std::nullopt},
        {"failed trace without log", {}, {trace(0, false)}, Status::failed, std::nullopt},
        {"unlevelled lines only", {line("[1] note", std::nullopt)}, {trace(0, false)}, Status::failed, std::nullopt},
        {"assistant lines change nothing", {line("[1] remote", Level::error, "2024-03-05 10:00:00.000", Origin::mcp)},
         {trace(0)}, Status::ok, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto model = build(c.log, c.traces);
        ASSERT_EQ(model.steps.size(), 1u) << c.name;
        EXPECT_EQ(model.steps[0].status, c.expected) << c.name;
        EXPECT_EQ(model.steps[0].message, c.message) << c.name;
    }
}

TEST(ReportRunModelTest, TraceMessagesAndTheStickyStoppedEntry) {
    auto first = trace(0, true, true);
    first.resultMessage = "stopped while tapping";
    auto second = trace(0, true, false);
    second.resultMessage = "tapped";
    auto model = build({line("[1] ok")}, {first, second});
    // A stopped entry is not replaced by a later one for the same step, and its message goes
    // before the log's "ok".
    EXPECT_EQ(model.steps[0].status, Status::stopped);
    EXPECT_EQ(model.steps[0].message, "stopped while tapping");

    // Of two entries the later wins; a stored run text is resolved before the plain message.
    auto failed = trace(0, false);
    failed.resultMessage = "plain";
    failed.result = R"({"table":"","key":"","en":"Label not found"})";
    failed.attempts = 3;
    failed.pausedSeconds = 0;
    model = build({}, {second, failed});
    EXPECT_EQ(model.steps[0].status, Status::failed);
    EXPECT_EQ(model.steps[0].message, "Label not found");
    EXPECT_EQ(model.steps[0].attempts, 3);
    // A pause of 0 is reported as no pause.
    EXPECT_EQ(model.steps[0].pausedSeconds, std::nullopt);
}

TEST(ReportRunModelTest, StepMarkersAndCaveats) {
    // A plus sign before the digits is accepted. [^2] is no step, since that form marks a caveat.
    const struct {
        const char* message;
        bool isStep;
    } markers[] = {{"[3] text", true}, {"[+3] text", true}, {"[abc] text", false}, {"[] text", false},
                   {"[^2] text", false}, {"no bracket", false}, {"[3 text", false}};
    for (const auto& m : markers)
        EXPECT_EQ(ReportRunModel::stepMarker(m.message).has_value(), m.isStep) << m.message;

    auto model = build({line("[1] tap — Tapped OK [^2]"), line("[^2] May miss a tap.", std::nullopt),
                        line("[2] wait — done [^7]"), line("[^2] Redefined later.", std::nullopt, "t", Origin::mcp)});
    ASSERT_EQ(model.steps.size(), 2u);
    // The later definition of [^2] wins, even without a level, with an unreadable stamp and from
    // the other origin.
    EXPECT_EQ(model.steps[0].caveat, "Redefined later.");
    // The [^2] mark is cut off the message.
    EXPECT_EQ(model.steps[0].message, "Tapped OK");
    // [^7] has no definition in the log, so a general sentence stands in.
    EXPECT_EQ(model.steps[1].caveat, "This brick can report a false verdict in rare edge cases.");
}

TEST(ReportRunModelTest, DurationsLessPauses) {
    const TimePoint start = *parseIso8601("2024-03-05T10:00:00Z");
    auto paused = trace(0);
    paused.pausedSeconds = 2;
    auto model = build({line("[1] a", Level::ok, "2024-03-05 10:00:05.000"), line("[3] c", Level::ok, "2024-03-05 10:00:04.000"),
                        line("[4] d", Level::ok, "2024-03-05 10:00:06.500")},
                       {paused}, {}, {}, start);
    ASSERT_EQ(model.steps.size(), 4u);
    // Ended 5 seconds after the start, less the pause of 2.
    EXPECT_EQ(model.steps[0].duration, 3.0);
    EXPECT_EQ(model.steps[0].pausedSeconds, 2.0);
    EXPECT_EQ(model.steps[0].endedAt, *parseIso8601("2024-03-05T10:00:05Z"));
    EXPECT_EQ(model.steps[1].duration, std::nullopt); // no log lines: no duration, reference kept
    EXPECT_EQ(model.steps[2].duration, 0.0);          // ended before the previous step's end
    // Step 3 moved the reference back to its own end, so this is 6.5 - 4 = 2.5. Measured from the
    // end of step 1 it would be 1.5.
    EXPECT_EQ(model.steps[3].duration, 2.5);

    // Without a start time the first timed step only sets the reference.
    model = build({line("[1] a", Level::ok, "2024-03-05 10:00:05.000"), line("[2] b", Level::ok, "2024-03-05 10:00:07.000"),
                   line("[3] c", Level::ok, "not a time")});
    EXPECT_EQ(model.steps[0].duration, std::nullopt);
    EXPECT_EQ(model.steps[1].duration, 2.0);
    // A stamp that cannot be read gives no duration, though the row itself stays.
    EXPECT_EQ(model.steps[2].duration, std::nullopt);
}

TEST(ReportRunModelTest, ScreenshotsPerStep) {
    const std::vector<std::string> names{"2_final.png", "2_find.png", "2_autoperm_settle.png", "2_autoperm.png",
                                         "2_post_mortem.png", "2_adhoc.png", "2_autoperm_after.png", "launch.png",
                                         "x2_find.png", "2-find.png", "0_find.png", "100000_find.png"};
    const auto byStep = ReportRunModel::screenshotsByStep(names);
    // The keys are 2 and 0. Names that do not begin with digits and an underscore are left out,
    // and so is 100000, which is too large for a step number.
    ASSERT_EQ(byStep.size(), 2u);
    // The order follows the kind of picture, not the input or the alphabet: adhoc would sort first
    // by name but comes last.
    EXPECT_EQ(byStep.at(2), (std::vector<std::string>{"2_find.png", "2_autoperm.png", "2_autoperm_after.png",
                                                      "2_autoperm_settle.png", "2_final.png", "2_post_mortem.png",
                                                      "2_adhoc.png"}));
    const auto model = build({line("[3] ok")}, {}, {}, names);
    // There is no row 0, so its picture goes to the first row.
    EXPECT_EQ(model.steps[0].screenshots, (std::vector<std::string>{"0_find.png"}));
    EXPECT_EQ(model.steps[2].screenshots.front(), "2_find.png");
}

TEST(ReportRunModelTest, NumbersFromFilesAreBounded) {
    // A damaged log or trace cannot make the model build millions of rows.
    const auto model = build({line("[99999999] huge"), line("[2] ok")}, {trace(5'000'000), trace(-3)});
    // Numbers out of range are dropped rather than cut to a limit: [2] alone sets the row count,
    // and row 1 is filled in before it.
    EXPECT_EQ(model.steps.size(), 2u);
}

} // namespace
} // namespace kelvora
