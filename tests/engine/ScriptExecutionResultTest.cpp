/*
 * Checks how a run's verdict is worked out from hand-built step outcomes, and how a watchdog
 * budget is computed and printed, without running an engine. The verdict depends on the action and
 * stop flag of an outcome as well as on its success, so a failed step doesn't always mean a failed
 * run.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "domain/script/ScriptStep.h"
#include "engine/BrickWatchdogBudget.h"
#include "engine/ScriptExecutionResult.h"

namespace kelvora {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::hours;

StepExecutionOutcome outcome(int index, bool success, PostStepAction action, bool stopped = false) {
    StepExecutionOutcome o;
    o.stepIndex = index;
    o.brickType = BrickType::tapButton;
    o.success = success;
    o.attempts = 1;
    o.action = action;
    o.stopped = stopped;
    return o;
}

// A failure followed by continue_ leaves the run successful, and so does a stop after passed
// steps. A failure that paused makes it unsuccessful and gives pausedAtStep. An empty list counts
// as success, and the force flag alone marks it stopped.
TEST(ScriptExecutionResultTest, SuccessStoppedAndPausedStepFollowTheOutcomes) {
    using A = PostStepAction;
    struct Case {
        const char* name;
        std::vector<StepExecutionOutcome> outcomes;
        bool force;
        bool success;
        bool stopped;
        std::optional<int> pausedAt;
    };
    const std::vector<Case> cases{
        {"all passed", {outcome(0, true, A::continue_), outcome(1, true, A::continue_)}, false, true, false, {}},
        {"ignored failure", {outcome(0, false, A::continue_)}, false, true, false, {}},
        {"stopped after two passed",
         {outcome(0, true, A::continue_), outcome(1, true, A::continue_), outcome(2, false, A::finish, true)},
         false, true, true, {}},
        {"paused then finished",
         {outcome(0, true, A::continue_), outcome(1, false, A::pause), outcome(2, false, A::finish)},
         false, false, false, 1},
        {"empty, forced", {}, true, true, true, {}},
        {"empty", {}, false, true, false, {}},
    };
    ManualClock clock;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = clock.steadyNow();
        clock.advance(milliseconds(2500));
        // Only the steady time moves forward by 2.5 seconds. A duration taken from the wall clock
        // would come out negative here.
        clock.set(clock.now() - hours(1));  // a wall-clock change does not shorten the run
        const ScriptExecutionResult result(c.outcomes, c.force, start, clock);
        EXPECT_EQ(result.success, c.success);
        EXPECT_EQ(result.stopped, c.stopped);
        EXPECT_EQ(result.pausedAtStep, c.pausedAt);
        EXPECT_EQ(result.stepOutcomes, c.outcomes);
        EXPECT_DOUBLE_EQ(result.durationSeconds, 2.5);
    }
}

TEST(ScriptExecutionResultTest, LostDeviceStopsTheRunWithoutInitiator) {
    auto lost = outcome(3, false, PostStepAction::finish, true);
    const ScriptExecutionResult result({outcome(0, true, PostStepAction::continue_), lost}, false, SteadyTime{});
    EXPECT_TRUE(result.stopped);
    // The stop must be read from the flag of the outcome, because a lost device leaves no
    // initiator to go by.
    EXPECT_FALSE(result.stepOutcomes.back().stoppedBy.has_value());
}

// A timeout of 90 gives 115, so 25 seconds are added to it. A timeout of 10 gives 85 and not 35:
// the base of the brick wins, with the same margin on top.
TEST(BrickWatchdogBudgetTest, BudgetIsTheLargerOfTimeoutAndBasePlusMargins) {
    const auto step = [](BrickType type, std::optional<double> timeout) {
        ScriptStep s(type, 0);
        s.timeout = timeout;
        return s;
    };
    EXPECT_EQ(BrickWatchdogBudget::budget(step(BrickType::installApp, std::nullopt)), seconds(325));
    EXPECT_EQ(BrickWatchdogBudget::budget(step(BrickType::findLabel, 90.0)), seconds(115));
    EXPECT_EQ(BrickWatchdogBudget::budget(step(BrickType::findLabel, 10.0)), seconds(85));
    EXPECT_EQ(BrickWatchdogBudget::budget(step(BrickType::cleanLaunch, std::nullopt)), seconds(925));
    EXPECT_EQ(BrickWatchdogBudget::budget(step(BrickType::timeTravel, 200.5)), milliseconds(225500));
    // An explicit second argument replaces the computed budget and gets no margin.
    EXPECT_EQ(BrickWatchdogBudget::budget(step(BrickType::findLabel, 10.0), milliseconds(500)), milliseconds(500));
    // A timeout that is not a number counts as empty.
    EXPECT_EQ(BrickWatchdogBudget::budget(step(BrickType::findLabel, std::nan(""))), seconds(85));
}

TEST(BrickWatchdogBudgetTest, FormatDropsDecimalsOnlyForWholeSecondsFromOne) {
    EXPECT_EQ(BrickWatchdogBudget::format(seconds(85)), "85");
    EXPECT_EQ(BrickWatchdogBudget::format(seconds(40)), "40");
    EXPECT_EQ(BrickWatchdogBudget::format(milliseconds(2500)), "2.5");
    // Values below one second keep a decimal even when whole, which is why zero prints as 0.0 and
    // not 0.
    EXPECT_EQ(BrickWatchdogBudget::format(milliseconds(500)), "0.5");
    EXPECT_EQ(BrickWatchdogBudget::format(seconds(0)), "0.0");
}

} // namespace
} // namespace kelvora
