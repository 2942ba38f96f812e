// The logcat assertion over a capture file that the test grows between the brick's polls.
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/BrickTestSupport.h"
#include "engine/bricks/device/LogcatCapture.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Drives the logcat assertion against a real file in the log folder while time is simulated by the
// fixture's clock. A test appends bytes, runs the brick through assertLogcat, then checks the
// result, the log lines and the time slept. Where the capture has to grow during the wait,
// growOnPauses hooks the clock, so the brick's own pauses trigger the writes. The brick starts
// reading at context.logcatWindowStart, so what is appended before the call counts only if it lies
// behind that offset.
class LogcatAssertionTest : public testing::BrickFixture {
protected:
    std::filesystem::path capture() const { return context.logFolderURL / "avd_logcat.log"; }
    // The stream closes on return, so the bytes are in the file before the brick polls. Binary
    // mode keeps "\r\n" and the byte offsets exact, and append mode creates a file that does not
    // exist yet.
    void append(const std::string& bytes) const {
        std::ofstream out(capture(), std::ios::binary | std::ios::app);
        out << bytes;
    }
    // Appends the pieces, one after each pause of the brick.
    void growOnPauses(std::vector<std::string> pieces) {
        // The lambda owns the pieces and its position, hence mutable. One clock movement writes
        // one piece; movements after the last piece write nothing.
        growth = clock.moved.connect([this, pieces = std::move(pieces), next = std::size_t{0}](TimePoint) mutable {
            if (next < pieces.size()) append(pieces[next++]);
        });
    }
    // Calls the brick's method directly instead of going through execute, so the window start
    // stays where the test left it and text appended earlier is still searched. Passing nullopt
    // for the times brings in the brick's defaults, 30 s and 0.5 s.
    BrickExecutionResult assertLogcat(const std::string& pattern, std::optional<double> timeout = 2,
                                      std::optional<double> delay = 0.5) {
        ScriptStep step(BrickType::assertLogcat, 0);
        step.targetText = pattern;
        step.timeout = timeout;
        step.retryDelay = delay;
        return executor->assertLogcat(step, context);
    }
    std::string lastLine() const { return brickLines().empty() ? "" : brickLines().back(); }

    Connection growth;
};

TEST_F(LogcatAssertionTest, TheLineThePreviousStepCausedMatchesInTheFirstPoll) {
    append("I/Boot: start\nI/App: checkout ready\n");
    const auto result = assertLogcat("  checkout\\s+ready \n", std::nullopt, std::nullopt);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Logcat matched «I/App: checkout ready»");
    EXPECT_FALSE(result.errorDetail);
    EXPECT_EQ(brickLines().front(),
              "[1] ASSERT-LOGCAT — pattern='checkout\\s+ready', from offset 0 (previous step start; capture is at 36, "
              "this step opened at 0), timeout=30.0s, pollDelay=0.5s");
    EXPECT_EQ(lastLine(), "[1] ASSERT-LOGCAT MATCH after poll 0 — I/App: checkout ready");
}

// Goes through execute, which puts the window start at the capture's current end: "I/App: ready\n"
// is 13 bytes, so the matching line lies before the window.
TEST_F(LogcatAssertionTest, TheFirstBrickOfARunSeesNothingWrittenBefore) {
    append("I/App: ready\n");
    ScriptStep step(BrickType::assertLogcat, 0);
    step.targetText = "ready";
    step.timeout = 1;
    const auto result = executor->execute(step, context);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(context.logcatWindowStart, 13u);
    ASSERT_EQ(result.message.args().size(), 3u);
    EXPECT_EQ(result.message.args()[2].textValue().key(),
              "the capture did not gain a byte while waiting — either the app logged nothing new in this window, or "
              "logcat is no longer being written (look for LOGCAT CAPTURE in the session log to tell which)");
    EXPECT_THAT(lastLine(), HasSubstr("capture 13→13 bytes, capture STALLED)"));
}

// Poll 0 sees "rea" and poll 1 sees "ready" without a line end. Searching the unfinished line
// would already match at poll 1; the expected poll 2 proves that the brick holds it back.
TEST_F(LogcatAssertionTest, ALineIsSearchedOnceItsEndArrivesWithoutItsCarriageReturn) {
    append("I/App: rea");
    growOnPauses({"dy", "\r\n"});
    const auto result = assertLogcat("ready$");
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Logcat matched «I/App: ready»");
    EXPECT_EQ(lastLine(), "[1] ASSERT-LOGCAT MATCH after poll 2 — I/App: ready");
}

TEST_F(LogcatAssertionTest, AShrunkCaptureIsReadAgainFromItsStart) {
    append("I/App: after rotation\n");
    // An offset past the end of the file means that the capture was replaced by a shorter one, so
    // reading restarts at 0.
    context.logcatWindowStart = 5000;
    EXPECT_TRUE(assertLogcat("rotation").success);

    std::uint64_t position = 5000;
    EXPECT_EQ(LogcatCapture::readChunk(capture(), position, 6), "I/App:");
    EXPECT_EQ(position, 6u);
    EXPECT_FALSE(LogcatCapture::readChunk(context.logFolderURL / "missing.log", position));
}

TEST_F(LogcatAssertionTest, LongMatchedLinesAreCutTo160Characters) {
    const std::string line = "I/App: " + std::string(193, 'x');
    append(line + "\n");
    const auto result = assertLogcat("App");
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.args()[0].stringValue(), line.substr(0, 160) + "…");
}

TEST_F(LogcatAssertionTest, TheTimeOutExplainsWhatTheCaptureDid) {
    // Missing: never started.
    auto result = assertLogcat("never", 2.5);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.key(), "Logcat pattern «%@» not found within %lld sec — %@");
    // The message carries whole seconds, 2.5 becoming 2, while the wait itself uses the full
    // value: five pauses of 0.5 s give poll 5.
    EXPECT_EQ(result.message.args()[1].intValue(), 2);
    EXPECT_EQ(result.message.en(), "Logcat pattern «never» not found within 2 sec — the capture file does not exist — "
                                   "logcat was never started for this session");
    EXPECT_EQ(lastLine(), "[1] ASSERT-LOGCAT TIMEOUT — pattern 'never' not seen after 2s (poll 5, offset 0, capture "
                          "0→missing bytes, capture missing)");

    // Grown, but nothing matched.
    append("");
    // Two pauses of 0.5 s fit into the 1 s timeout, and each adds an 11-byte line, which makes 22
    // bytes.
    growOnPauses({"I/App: one\n", "I/App: two\n"});
    result = assertLogcat("never", 1);
    EXPECT_EQ(result.message.args()[2].textValue().en(),
              "the capture grew by 22 bytes while waiting and every appended line was read — none of them matched the "
              "pattern");
    EXPECT_THAT(lastLine(), HasSubstr("(poll 2, offset 22, capture 0→22 bytes, capture +22B)"));
}

// With no time to wait, the match comes from the last read at the deadline, and the clock does not
// move.
TEST_F(LogcatAssertionTest, AZeroTimeOutStillReadsTheWindowOnce) {
    append("I/App: ready\n");
    const auto result = assertLogcat("ready", 0);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(lastLine(), "[1] ASSERT-LOGCAT MATCH on the deadline drain (after poll 0) — I/App: ready");
    EXPECT_EQ(clock.slept(), Duration::zero());
}

// Ten polls in one second show a pause of 0.1 s in place of the unusable delay. Without it the
// simulated clock would stand still and the loop would not reach its deadline.
TEST_F(LogcatAssertionTest, APauseOfZeroOrLessStillMovesTheClockOn) {
    for (const double delay : {0.0, -1.0}) {
        SCOPED_TRACE(delay);
        const auto slept = clock.slept();
        const auto result = assertLogcat("never", 1, delay);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(clock.slept() - slept, std::chrono::seconds(1));
        EXPECT_THAT(lastLine(), HasSubstr("not seen after 1s (poll 10,"));
    }
}

TEST_F(LogcatAssertionTest, PatternsThatCannotBeUsedFailAtOnce) {
    EXPECT_EQ(assertLogcat("  ").message.en(), "Logcat pattern is required");
    EXPECT_EQ(assertLogcat("(unclosed").message.en(), "Invalid logcat regex: (unclosed");
    EXPECT_TRUE(brickLines().empty());

    // A search that runs out of time ends the brick instead of stalling every poll.
    append("I/App: " + std::string(64, 'a') + "!\n");
    // The nested repetition can split the 64 letters in a huge number of ways before the "!" rules
    // out a match. The brick has to give up in the first poll, with nothing slept of its 30 s.
    const auto result = assertLogcat("(a+)+$", 30);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.args()[0].stringValue(), "(a+)+$");
    EXPECT_THAT(result.message.en(), HasSubstr("too costly"));
    EXPECT_EQ(clock.slept(), Duration::zero());
    EXPECT_THAT(lastLine(), HasSubstr("too costly"));
}

} // namespace
} // namespace kelvora
