/*
 * Drives a Scheduler mostly through a ManualClock: advancing the clock runs the work that has come
 * due on the spot, so the order of runs can be checked without waiting. The last test uses the
 * default real clock, where work runs on another thread and cancel has to wait for it.
 */
#include <future>

#include <gtest/gtest.h>

#include "support/Scheduler.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

class SchedulerTest : public ::testing::Test {
protected:
    // Declared before the scheduler, which is constructed from it; members are initialized in this
    // order and destroyed in reverse.
    ManualClock clock;
    Scheduler scheduler{clock};
    std::vector<std::string> runs;
};

TEST_F(SchedulerTest, RunsDelayedWorkWhenTheClockReachesIt) {
    scheduler.after(2s, [&] { runs.push_back("b"); });
    scheduler.after(1s, [&] { runs.push_back("a"); });
    clock.advance(999ms);
    EXPECT_TRUE(runs.empty());
    clock.advance(1ms);
    EXPECT_EQ(runs, (std::vector<std::string>{"a"}));
    // Sleeping on the manual clock moves its time forward, so this also runs the work due at 2s.
    clock.sleepFor(5s);
    EXPECT_EQ(runs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(SchedulerTest, RepeatsOncePerIntervalPassedUntilCancelled) {
    // The last argument is the first delay: with 0s the work is due at once, but runs only when
    // runDue is called.
    auto work = scheduler.every(10s, [&] { runs.push_back("tick"); }, 0s);
    scheduler.runDue();
    EXPECT_EQ(runs.size(), 1u);
    clock.advance(35s);
    // Runs at 0s, 10s, 20s and 30s; a jump of 35s makes up each interval it passed.
    EXPECT_EQ(runs.size(), 4u);
    EXPECT_TRUE(work.pending());
    work.cancel();
    work.cancel();
    EXPECT_FALSE(work.pending());
    clock.advance(60s);
    EXPECT_EQ(runs.size(), 4u);
}

TEST_F(SchedulerTest, CancelledAndThrowingWorkDoNotStopTheRest) {
    auto cancelled = scheduler.after(1s, [&] { runs.push_back("cancelled"); });
    scheduler.every(1s, [&] {
        runs.push_back("throws");
        throw std::runtime_error("boom");
    });
    scheduler.after(2s, [&] { runs.push_back("later"); });
    cancelled.cancel();
    clock.advance(3s);
    // The repeating work ran once in three seconds: throwing ended its repetition, but not the
    // work due later.
    EXPECT_EQ(runs, (std::vector<std::string>{"throws", "later"}));
}

TEST_F(SchedulerTest, WorkMayScheduleAndCancelFromInside) {
    ScheduledWork self;
    // self is captured by reference and assigned before the clock moves, so the work finds its own
    // handle when it runs.
    self = scheduler.every(1s, [&] {
        runs.push_back("repeat");
        self.cancel();
        scheduler.after(1s, [&] { runs.push_back("follow-up"); });
    });
    clock.advance(1s);
    EXPECT_EQ(runs, (std::vector<std::string>{"repeat"}));
    clock.advance(5s);
    EXPECT_EQ(runs, (std::vector<std::string>{"repeat", "follow-up"}));
}

TEST_F(SchedulerTest, WallClockChangesDoNotMoveDueTimes) {
    scheduler.after(10s, [&] { runs.push_back("once"); });
    scheduler.every(4s, [&] { runs.push_back("tick"); });
    clock.set(clock.now() + 5h);  // forward: nothing becomes due
    EXPECT_TRUE(runs.empty());
    clock.advance(4s);
    EXPECT_EQ(runs, (std::vector<std::string>{"tick"}));
    clock.set(clock.now() - 10h);  // backward: nothing is held back
    clock.advance(6s);
    // Only the 4s and 6s advances count, 10s in all: ticks at 4s and 8s, then the single run at
    // 10s.
    EXPECT_EQ(runs, (std::vector<std::string>{"tick", "tick", "once"}));
}

TEST(SchedulerRealClockTest, RunsOnItsTimerThreadAndCancelWaitsForARunningWork) {
    Scheduler scheduler;
    std::promise<std::thread::id> ran;
    scheduler.after(0s, [&] { ran.set_value(std::this_thread::get_id()); });
    EXPECT_NE(ran.get_future().get(), std::this_thread::get_id());

    std::promise<void> started;
    std::atomic<bool> finished{false};
    std::promise<void> release;
    auto blocked = release.get_future().share();
    auto work = scheduler.after(0s, [&] {
        started.set_value();
        blocked.wait();
        finished = true;
    });
    // Makes sure cancel meets work that is already running; work still pending would simply be
    // dropped and finished would stay false.
    started.get_future().wait();
    // cancel blocks this thread, so another one has to let the work go on.
    std::thread releaser([&] { release.set_value(); });
    work.cancel(); // returns only after the running work has ended
    EXPECT_TRUE(finished);
    releaser.join();
}

} // namespace
} // namespace kelvora
