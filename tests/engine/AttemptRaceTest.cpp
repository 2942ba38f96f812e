/*
 * Checks how a race between a piece of work and a time budget is decided: true when the work came
 * back in time, even by throwing, and false when the budget ran out or a cancellation came first.
 * Time is a manual clock, so no test really waits for seconds.
 */
#include <atomic>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/AttemptRace.h"
#include "engine/EngineTestSupport.h"
#include "support/Scheduler.h"

namespace kelvora {
namespace {

using std::chrono::seconds;

TEST(AttemptRaceTest, WorkThatReturnsInTimeWins) {
    ManualClock clock;
    Scheduler timers(clock);
    AttemptRace race(timers);
    int value = 0;
    EXPECT_TRUE(race.run(seconds(5), [&](std::stop_token) { value = 7; }));
    EXPECT_EQ(value, 7);
    // The budget's timer has to be withdrawn once the work wins, or it would fire later for a race
    // already decided.
    EXPECT_EQ(timers.pendingCount(), 0u);
}

TEST(AttemptRaceTest, TimeSpentInsideTheWorkCountsAgainstTheBudget) {
    ManualClock clock;
    Scheduler timers(clock);
    AttemptRace race(timers);
    EXPECT_FALSE(race.run(seconds(5), [&](std::stop_token) {
        // 6 s pass on the clock against a budget of 5 s, so the race is lost although the work
        // does return.
        clock.sleepFor(seconds(6)); // the budget runs out meanwhile
    }));
}

TEST(AttemptRaceTest, ThrowingWorkDoesNotEscapeItsThread) {
    ManualClock clock;
    Scheduler timers(clock);
    AttemptRace race(timers);
    // An exception that left a thread's function would terminate the process. Here it counts as
    // the work having come back.
    EXPECT_TRUE(race.run(seconds(5), [](std::stop_token) { throw std::runtime_error("boom"); }));
}

TEST(AttemptRaceTest, CancellationEndsTheWaitAndAbandonsTheWork) {
    ManualClock clock;
    Scheduler timers(clock);
    testing::TestGate gate;
    std::stop_source cancel;
    std::atomic<bool> stopSeen{false};
    {
        AttemptRace race(timers);
        std::jthread canceller([&] {
            // Cancels only once the work is known to be running, so the test covers a wait that is
            // under way.
            gate.waitForArrivals(1);
            cancel.request_stop();
        });
        EXPECT_FALSE(race.run(
            seconds(5),
            [&](std::stop_token stop) {
                gate.arriveAndWait();
                stopSeen = stop.stop_requested();
            },
            cancel.get_token()));
        EXPECT_EQ(race.pendingAbandoned(), 1u);
        // Has to happen before the scope ends; the join would otherwise wait for ever on the
        // closed gate.
        gate.open();
    } // the race joins the abandoned work
    EXPECT_TRUE(stopSeen);
}

} // namespace
} // namespace kelvora
