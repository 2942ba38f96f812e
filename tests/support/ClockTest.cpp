/*
 * Checks the wall and monotonic readings of the clocks, with most cases on ManualClock, whose time
 * moves only when told to. The cases cover ordinary moves, cancellation through a stop token, and
 * extreme durations that have to stop at the ends of the range. One test uses the real clock and a
 * thread, to show that an endless sleep can be interrupted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/Clock.h"
#include "support/KelvoraError.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

TEST(ManualClockTest, AdvanceAndSleepMoveBothReadingsAndSetMovesOnlyTheWallTime) {
    ManualClock clock;
    const auto wall = clock.now();
    const auto steady = clock.steadyNow();
    clock.advance(3s);
    clock.sleepFor(2s);
    EXPECT_EQ(clock.now() - wall, 5s);
    EXPECT_EQ(clock.elapsedSince(steady), 5s);
    // Only the sleep counts here; the 3 s of advance() move time without being slept.
    EXPECT_EQ(clock.slept(), 2s);

    clock.set(wall - 7h);
    EXPECT_EQ(clock.now(), wall - 7h);
    EXPECT_EQ(clock.elapsedSince(steady), 5s);
    clock.set(wall + 7h);
    EXPECT_EQ(clock.elapsedSince(steady), 5s);

    // A move backwards is a wall-clock change too: monotonic time never runs back.
    clock.advance(-1h);
    // The wall stood at +7 h, so one hour back gives +6 h.
    EXPECT_EQ(clock.now(), wall + 6h);
    EXPECT_EQ(clock.elapsedSince(steady), 5s);

    // 5 s have passed on the monotonic reading, so this sleeps the remaining 3 s, and the wall
    // moves by the same 3 s.
    clock.sleepUntil(steady + 8s);
    EXPECT_EQ(clock.elapsedSince(steady), 8s);
    EXPECT_EQ(clock.now(), wall + 6h + 3s);
}

TEST(ManualClockTest, StopRequestedBeforeASleepThrowsWithoutMovingTime) {
    ManualClock clock;
    std::stop_source stop;
    stop.request_stop();
    const auto steady = clock.steadyNow();
    EXPECT_THROW(clock.sleepFor(1s, stop.get_token()), CancellationError);
    EXPECT_EQ(clock.steadyNow(), steady);
}

// A clock that tells only wall time: its monotonic reading follows the wall.
class WallOnlyClock final : public Clock {
public:
    TimePoint now() const override { return TimePoint{} + 42s; }
    void sleepFor(Duration, std::stop_token) override {}
};

TEST(ClockTest, ReadingsOfTheRealAndDerivedClocks) {
    WallOnlyClock wallOnly;
    // The class overrides only now() and sleepFor(), so these values come from the base class: 42
    // s, and 42 + 8 = 50 s for the deadline.
    EXPECT_EQ(wallOnly.steadyNow().time_since_epoch(), 42s);
    EXPECT_EQ(wallOnly.deadlineAfter(8s).time_since_epoch(), 50s);

    auto& system = Clock::system();
    const auto first = system.steadyNow();
    EXPECT_GE(system.steadyNow(), first);
    EXPECT_GE(system.elapsedSince(first), Duration::zero());
}

TEST(ClockTest, TheLongestDurationMeansNoTimeOutInsteadOfOverflowing) {
    const auto forever = Duration::max();
    ManualClock manual;
    // One second is slept first so that adding the longest duration would overflow a plain sum;
    // the readings and the slept total must stop at their maximum instead.
    manual.sleepFor(1s);
    manual.sleepFor(forever);
    EXPECT_EQ(manual.steadyNow(), SteadyTime::max());
    EXPECT_EQ(manual.now(), TimePoint::max());
    EXPECT_EQ(manual.slept(), forever);
    manual.advance(-forever);
    EXPECT_EQ(manual.now(), TimePoint::max() - forever);

    // Deadlines and differences from extreme arguments hold at the ends of their range.
    ManualClock fresh;
    EXPECT_EQ(fresh.deadlineAfter(forever), SteadyTime::max());
    // The true difference is larger than a Duration can hold, so the longest one is returned.
    EXPECT_EQ(fresh.elapsedSince(SteadyTime::min()), forever);
    fresh.sleepUntil(SteadyTime::min());  // long past: no wait
    fresh.sleepUntil(TimePoint::min());
    EXPECT_EQ(fresh.slept(), Duration::zero());
    fresh.sleepUntil(fresh.deadlineAfter(forever));
    EXPECT_EQ(fresh.steadyNow(), SteadyTime::max());

    // The real clock waits "for ever" until asked to stop.
    std::atomic<bool> cancelled = false;
    std::atomic<bool> sleeping = false;
    std::jthread sleeper([&](std::stop_token stop) {
        // Set before the sleep starts, so the stop request may arrive just before or during it.
        // Both must end in CancellationError.
        sleeping = true;
        try {
            Clock::system().sleepFor(forever, stop);
        } catch (const CancellationError&) {
            cancelled = true;
        }
    });
    while (!sleeping) std::this_thread::yield();
    sleeper.request_stop();
    // The join comes before the check, so the handler has finished when the flag is read.
    sleeper.join();
    EXPECT_TRUE(cancelled);
}

} // namespace
} // namespace kelvora
