/*
 * Checks the fixed pause and the wait for a text to leave the screen, using queued screenshots and
 * a clock that adds up the time slept. A test queues one picture for each expected poll, runs the
 * step, and reads the outcome from the message, the log and the screenshot files left behind.
 * Those files tell an ordinary poll, numbered from 0, from the final check made at the deadline.
 * Captures and slept time add up over a test, so some checks compare against a value taken before
 * the run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/KeyedScreens.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::Not;
using testing::Blocks;
using testing::KeyedScreenFixture;

const PixelRect spinnerBox{100, 380, 200, 40};

class WaitBricksTest : public KeyedScreenFixture {
protected:
    std::string loading() { return screen(0x0000a0, {{"Loading", spinnerBox}, {"Inbox", {20, 60, 120, 40}}}); }
    // "Inbox" stays where it was and "Hello" takes the place of "Loading", so only the text tells
    // that the spinner is gone, not an empty area.
    std::string loaded() { return screen(0x0000b0, {{"Inbox", {20, 60, 120, 40}}, {"Hello", {100, 380, 200, 40}}}); }
    // Without a timeout the brick uses its own default, which the log line in the first test shows
    // as 30.0 s.
    ScriptStep disappear(std::string text, std::optional<double> timeout = std::nullopt) {
        auto s = step(BrickType::waitForLabelToDisappear, std::move(text));
        s.partialMatch = true;
        s.timeout = timeout;
        return s;
    }
    // Needed between cases that share a log folder: a file left by an earlier case would satisfy
    // exists() for a later one.
    void removeScreenshots() {
        for (const auto& entry : std::filesystem::directory_iterator(context.logFolderURL)) {
            if (entry.path().extension() == ".png") std::filesystem::remove(entry.path());
        }
    }
};

TEST_F(WaitBricksTest, AFixedWaitPausesForItsDurationAndAlwaysSucceeds) {
    // A missing duration means one second, and a negative one is treated as zero, in the text as
    // well as in the time slept.
    const struct {
        std::optional<double> duration;
        const char* shown;
        Duration slept;
    } cases[] = {{std::nullopt, "1.0", 1s}, {2.5, "2.5", 2500ms}, {0, "0.0", 0s}, {-3, "0.0", 0s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        auto s = step(BrickType::wait);
        s.duration = c.duration;
        const auto before = clock.slept();
        const auto result = run(s);
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.message.en(), std::string("Wait ") + c.shown + " sec");
        EXPECT_EQ(clock.slept() - before, c.slept);
        EXPECT_TRUE(logged(std::string("[3] WAIT — ") + c.shown + "s"));
    }
    EXPECT_EQ(driver->captures(), 0);
}

TEST_F(WaitBricksTest, ALabelIsWaitedForUntilItLeavesTheScreen) {
    // Gone at once: one poll, no final check.
    captures({loaded()});
    auto result = run(disappear("Loading"));
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(result.message.en(), "'Loading' is no longer visible");
    EXPECT_TRUE(logged("[3] WAIT-DISAPPEAR — text='Loading', timeout=30.0s, pollDelay=0.5s"));
    EXPECT_TRUE(logged("[3] WAIT-DISAPPEAR — 'Loading' gone after poll 0 (case-sensitive=true)"));
    EXPECT_TRUE(exists("2_wait_disappear_0.png"));
    EXPECT_FALSE(exists("2_wait_disappear_final.png"));
    EXPECT_EQ(clock.slept(), 0s);

    // Visible for two polls, pollDelay apart.
    captures({loading(), loading(), loaded()});
    auto s = disappear("loading", 10);
    // With a delay of 2.25 s the polls fall at 0, 2.25 and 4.5 s, and the third no longer sees the
    // text. That gives the 4500 ms below; the first run slept nothing and adds nothing to it.
    s.retryDelay = 2.25;
    result = run(s);
    EXPECT_TRUE(result.success) << result.message.en();
    EXPECT_TRUE(logged("[3] WAIT-DISAPPEAR — text='loading', timeout=10.0s, pollDelay=2.25s"));
    // A query without capitals is compared without regard to case, so "loading" matches the
    // "Loading" on screen. The capital in the first run made that search case-sensitive.
    EXPECT_TRUE(logged("[3] WAIT-DISAPPEAR — 'loading' gone after poll 2 (case-sensitive=false)"));
    EXPECT_EQ(clock.slept(), 4500ms);
}

TEST_F(WaitBricksTest, TheDeadlineEndsTheWaitWithAFinalCheck) {
    // A timeout of 0 allows no poll, only the final check. With 2.9 s and a delay of 0.5 s there
    // are polls at 0, 0.5, 1, 1.5, 2 and 2.5 s, six in all, so the fraction counts for the
    // deadline and is dropped only in the message.
    const struct {
        const char* name;
        double timeout;
        bool goneAtTheEnd;
        int polls;
        std::string message;
        std::string line;
    } cases[] = {
        {"no time, gone", 0, true, 0, "'Loading' is no longer visible",
         "[3] WAIT-DISAPPEAR — 'Loading' gone on the deadline check (after poll 0, case-sensitive=true)"},
        {"no time, still there", 0, false, 0, "'Loading' still visible after 0 sec",
         "[3] WAIT-DISAPPEAR TIMEOUT — 'Loading' still visible after 0s"},
        {"fraction dropped", 2.9, false, 6, "'Loading' still visible after 2 sec",
         "[3] WAIT-DISAPPEAR TIMEOUT — 'Loading' still visible after 2s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeScreenshots();
        const int before = driver->captures();
        for (int i = 0; i < c.polls; ++i) driver->enqueue(loading());
        driver->enqueue(c.goneAtTheEnd ? loaded() : loading());
        const auto result = run(disappear("Loading", c.timeout));
        EXPECT_EQ(result.success, c.goneAtTheEnd);
        EXPECT_EQ(result.message.en(), c.message);
        EXPECT_TRUE(logged(c.line));
        EXPECT_TRUE(exists("2_wait_disappear_final.png"));
        EXPECT_EQ(exists("2_wait_disappear_0.png"), c.polls > 0);
        // One capture more than the polls: the final check takes its own screenshot instead of
        // judging by the last poll.
        EXPECT_EQ(driver->captures() - before, c.polls + 1);
    }
}

TEST_F(WaitBricksTest, AScreenNotCapturedOrNotReadableFailsAtOnce) {
    // A text of blanks is refused before any capture and without a log line, unlike the button
    // brick, which searches for a blank.
    EXPECT_EQ(run(disappear("   ")).message.en(), "Text to wait for disappearance is required");
    EXPECT_EQ(driver->captures(), 0);
    EXPECT_TRUE(brickLines().empty());

    captures({loading(), loading(), loading()});
    // The first three polls succeed and the fourth capture fails. The wait ends there, without
    // trying again and without a final check.
    driver->enqueue(std::nullopt);
    EXPECT_EQ(run(disappear("Loading")).message.en(), "Screenshot failed");
    EXPECT_TRUE(exists("2_wait_disappear_2.png"));
    EXPECT_FALSE(exists("2_wait_disappear_final.png"));

    // A screenshot that does not decode shows no text, yet proves nothing: not "gone".
    for (const double timeout : {30.0, 0.0}) {
        driver->enqueue(std::string("not an image"));
        const auto result = run(disappear("Loading", timeout));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message.en(), "Screenshot failed");
    }
    EXPECT_TRUE(logged("[3] WAIT-DISAPPEAR FAILED — 2_wait_disappear_0.png could not be read"));
    EXPECT_TRUE(logged("[3] WAIT-DISAPPEAR FAILED — 2_wait_disappear_final.png could not be read"));
}

// The capital in "Loading" makes the search case-sensitive, so "LOADING" does not count as the
// text still being there. The step succeeds, but the message has to reveal that it did so on case
// alone.
TEST_F(WaitBricksTest, ATextShownOnlyInAnotherCaseCountsAsGoneWithANote) {
    // One label in another case: the search's own retry reports it.
    captures({screen(0x0000c0, {{"LOADING", spinnerBox}})});
    auto result = run(disappear("Loading"));
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "'Loading' is no longer visible (but «LOADING» is — this passed on case alone)");
    EXPECT_TRUE(logged("[3] WAIT-DISAPPEAR — but the screen reads 'LOADING': a case-only difference, so the wait "
                       "still succeeds"));

    // Two of them: the retry gives up, and the brick's own note says it.
    captures({screen(0x0000d0, {{"LOADING", spinnerBox}, {"loading", {100, 600, 200, 40}}})});
    result = run(disappear("Loading"));
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "'Loading' is no longer visible (and it IS on screen in another case — this passed "
                                   "only because the query has an uppercase letter, which makes the search "
                                   "case-sensitive)");
}

} // namespace
} // namespace kelvora
