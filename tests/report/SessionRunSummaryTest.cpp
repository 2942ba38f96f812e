/*
 * Checks the summary drawn from a session's log file: counts per step, the failure, the planned
 * step count and the step where the run was stopped. Single lines go through parseLogLine(), whole
 * runs through load(), which combines the log with the trace, the script snapshot and files in the
 * session folder. The fixture keeps the log and those files in one temporary folder, so a test
 * writes screenshots or metadata there before it calls load().
 */
#include <gtest/gtest.h>

#include "report/ExecutionMetadataBuilder.h"
#include "report/SessionRunSummary.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

using testing::writeTextFile;
using Tag = SessionRunSummary::Tag;
using Parsed = SessionRunSummary::ParsedLine;

BrickTraceEntry traceEntry(std::int64_t index, bool stopped) {
    BrickTraceEntry e;
    e.stepIndex = index;
    e.brickType = "tap";
    // A stopped entry also counts as not successful.
    e.success = !stopped;
    e.stopped = stopped;
    return e;
}

class SessionRunSummaryTest : public ::testing::Test {
protected:
    std::optional<SessionRunSummary> load(const std::string& log, std::optional<bool> verdict,
                                          std::optional<std::vector<BrickTraceEntry>> trace = std::nullopt,
                                          std::optional<std::string> snapshot = std::nullopt) {
        writeTextFile(logPath, log);
        return SessionRunSummary::load(logPath, dir.path(), snapshot, verdict, trace);
    }

    // Has to stay above logPath, whose initialiser uses it.
    TempDir dir{"summary"};
    std::filesystem::path logPath = dir / "Test_Session_x.log";
};

TEST(SessionRunSummaryLineTest, ParseLogLine) {
    // An unusable step marker keeps the tag but yields no step and an empty message. {MCP} before
    // or after the tag rejects the line, as do unknown, lower-case and unclosed tags. The text
    // between the marker and the dash is dropped.
    const struct {
        const char* line;
        std::optional<Parsed> expected;
    } cases[] = {
        {"[2024-03-05 08:00:00.000] {ERR} [3] tap — Label not found", Parsed{Tag::err, 3, "Label not found"}},
        {"{ERR}   [7]   Timed out  ", Parsed{Tag::err, 7, "Timed out"}},
        {"[t] {OK} [1] done", Parsed{Tag::ok, 1, "done"}},
        {"[t] {WARN} [2] skipped", Parsed{Tag::warn, 2, "skipped"}},
        {"[t] {OK} no step marker", Parsed{Tag::ok, std::nullopt, ""}},
        {"[t] {ERR} [x1] letters", Parsed{Tag::err, std::nullopt, ""}},
        {"[t] {ERR} [] empty", Parsed{Tag::err, std::nullopt, ""}},
        {"[t] {ERR} [4 unclosed", Parsed{Tag::err, std::nullopt, ""}},
        {"[t] {MCP} {ERR} [3] assistant", std::nullopt},
        {"[t] {ERR} {MCP} [3] assistant", std::nullopt},
        {"[t] {INFO} [3] other tag", std::nullopt},
        {"[t] {ok} [3] lower case", std::nullopt},
        {"[t] {ERR [3] unclosed tag", std::nullopt},
        {"[t] plain [3] line", std::nullopt},
        // Breaks in a message are written as escapes; read back they are breaks again.
        {"[t] {ERR} [4] INSTALL FAILED — adb: failed to install\\n\\nPerformance: 1s",
         Parsed{Tag::err, 4, "adb: failed to install\n\nPerformance: 1s"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SessionRunSummary::parseLogLine(c.line), c.expected) << c.line;
}

TEST_F(SessionRunSummaryTest, CountsPerStep) {
    const auto s = load("[t] {OK} [1] a\n[t] {WARN} [2] b\n[t] {ERR} [3] c\n[t] {OK} [3] d\n[t] {WARN} [4] e\n"
                        "[t] {OK} [4] f\n[t] {ERR} no step\n[t] {MCP} {ERR} [9] assistant\n",
                        false);
    ASSERT_TRUE(s);
    // The counts overlap: step 3 stays an error although it later logs OK, and step 2 is both
    // skipped and ok, so four steps add up to 1 + 1 + 3 = 5. The error without a step and the
    // {MCP} line add nothing.
    EXPECT_EQ(s->errorStepCount, 1);
    EXPECT_EQ(s->skippedStepCount, 1); // step 2; step 4 became OK
    EXPECT_EQ(s->okStepCount, 3);      // steps 1, 2 and 4
    ASSERT_TRUE(s->failure);
    // The later {ERR} line has no step and does not replace step 3 as the failure.
    EXPECT_EQ(s->failure->stepNumber, 3);
    EXPECT_EQ(s->failure->message, "c");
}

TEST_F(SessionRunSummaryTest, TheLastErrorIsTheFailureOnlyForAFalseVerdict) {
    const std::string log = "[t] {ERR} [2] tap — Label not found\n[t] {ERR} [6] wait — Timed out\n";
    const auto failed = load(log, false);
    ASSERT_TRUE(failed && failed->failure);
    EXPECT_EQ(*failed->failure, (SessionRunSummary::Failure{6, "Timed out", std::nullopt}));
    // With success or no verdict the errors are still counted, but none is named as the failure.
    for (const std::optional<bool> verdict : {std::optional<bool>(true), std::optional<bool>()}) {
        const auto s = load(log, verdict);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->errorStepCount, 2);
        EXPECT_FALSE(s->failure);
    }
}

TEST_F(SessionRunSummaryTest, PostMortemScreenshot) {
    writeTextFile(dir / "3_post_mortem.png", "");
    writeTextFile(dir / "12_post_mortem.png", "");
    writeTextFile(dir / "x_post_mortem.png", "");
    // The upper-case extension is not matched, or 40 would win below.
    writeTextFile(dir / "40_post_mortem.PNG", "");
    // The prefixes are compared as numbers: 12 beats 3, though "3" sorts after "12" as text.
    EXPECT_EQ(SessionRunSummary::latestPostMortemPath(dir.path()), dir / "12_post_mortem.png");
    const auto s = load("[t] {ERR} [1] broke\n", false);
    ASSERT_TRUE(s && s->failure);
    // The highest-numbered picture is taken even though the failure is at step 1.
    EXPECT_EQ(s->failure->postMortemPath, (dir / "12_post_mortem.png").string());

    std::filesystem::remove(dir / "3_post_mortem.png");
    std::filesystem::remove(dir / "12_post_mortem.png");
    // A name without a number is used when no numbered one is left.
    EXPECT_EQ(SessionRunSummary::latestPostMortemPath(dir.path()), dir / "x_post_mortem.png");
    EXPECT_EQ(SessionRunSummary::latestPostMortemPath(std::nullopt), std::nullopt);
    EXPECT_EQ(SessionRunSummary::latestPostMortemPath(dir / "missing"), std::nullopt);
}

TEST_F(SessionRunSummaryTest, StopPointFromTheTraceOrTheMetadataFile) {
    const auto given = load("", std::nullopt, std::vector{traceEntry(0, false), traceEntry(2, true), traceEntry(5, true)});
    ASSERT_TRUE(given);
    // The first stopped entry counts, and its zero-based index 2 becomes step 3; the one at index
    // 5 has no effect.
    EXPECT_EQ(given->stoppedAtStep, 3);

    // Without a trace the folder's execution metadata is read.
    EXPECT_EQ(load("", std::nullopt)->stoppedAtStep, std::nullopt);
    // The metadata comes from the builder itself, so this also checks that load() can read what
    // the builder writes.
    const auto document = ExecutionMetadataBuilder::build(Uuid::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
                                                          *parseIso8601("2025-03-14T09:26:53Z"), {},
                                                          {traceEntry(0, false), traceEntry(4, true)});
    writeTextFile(dir / "execution_metadata.json", ExecutionMetadataBuilder::encode(document));
    EXPECT_EQ(load("", std::nullopt)->stoppedAtStep, 5);
    writeTextFile(dir / "execution_metadata.json", "{broken");
    // Broken metadata costs the stop point, not the summary, which is still returned here.
    EXPECT_EQ(load("", std::nullopt)->stoppedAtStep, std::nullopt);
}

TEST(SessionRunSummaryPlanTest, PlannedSteps) {
    // The result is one more than the number of listed steps: three entries give 4. An empty list
    // gives nothing rather than 1, and steps must be an array, at the top level or inside
    // scenario.
    const struct {
        std::optional<std::string> snapshot;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {R"({"steps":[{},{},{}]})", 4},
        {R"({"scenario":{"steps":[{}]}})", 2},
        {R"({"steps":[]})", std::nullopt},
        {R"([{"brickType":"tap"}])", std::nullopt},
        {R"({"steps":{}})", std::nullopt},
        {"not json", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SessionRunSummary::countPlannedSteps(c.snapshot), c.expected) << c.snapshot.value_or("none");
}

TEST_F(SessionRunSummaryTest, AnEmptyLogGivesZerosAndAnUnreadableOneNothing) {
    const auto empty = load("", false, std::nullopt, R"({"steps":[{}]})");
    ASSERT_TRUE(empty);
    // The 2 is the planned count for one listed step. The verdict is false, yet without an {ERR}
    // line there is no failure.
    EXPECT_EQ(*empty, (SessionRunSummary{0, 0, 0, 2, std::nullopt, std::nullopt}));
    // FF is not valid UTF-8, so the log counts as unreadable and there is no summary, which
    // differs from one full of zeros.
    EXPECT_FALSE(load("[t] {ERR} [1] \xFF\n", false));
    EXPECT_FALSE(SessionRunSummary::load(dir / "missing.log", dir.path(), std::nullopt, false, std::nullopt));
    EXPECT_FALSE(SessionRunSummary::load(std::nullopt, dir.path(), std::nullopt, false, std::nullopt));
}

} // namespace
} // namespace kelvora
