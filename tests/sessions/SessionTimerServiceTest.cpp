#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "domain/TestSession.h"
#include "sessions/SessionTimerService.h"
#include "support/Scheduler.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

TEST(SessionTimerServiceTest, FormatsElapsedSeconds) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},
        {59.9, "00:59"},
        {3599.9, "59:59"},
        {3600, "1:00:00"},
        {3725.9, "1:02:05"},
        {360000, "100:00:00"},
        {-5, "00:00"},
        {-0.5, "00:00"},
        {std::numeric_limits<double>::infinity(), "00:00"},
        {-std::numeric_limits<double>::infinity(), "00:00"},
        {std::nan(""), "00:00"},
        {1e300, "2562047788015215:30:07"},  // clamped to the largest 64-bit count
    };
    for (const auto& c : cases) EXPECT_EQ(SessionTimerService::formatElapsed(c.seconds), c.text) << c.seconds;
}

TEST(SessionTimerServiceTest, ElapsedTextCountsMinutesWithoutAnHourField) {
    ManualClock clock;
    Scheduler scheduler(clock);
    const SessionTimerService timer(scheduler, clock);
    TestSession session;
    EXPECT_EQ(timer.elapsedText(session), "00:00");
    const struct {
        Duration since;
        const char* text;
    } cases[] = {{0s, "00:00"}, {59s, "00:59"}, {75min + 3s, "75:03"}, {100min, "100:00"}, {-30s, "00:00"}};
    for (const auto& c : cases) {
        session.startedAt = clock.now() - c.since;
        EXPECT_EQ(timer.elapsedText(session), c.text);
    }
}

TEST(SessionTimerServiceTest, OneClockAtATimeTickingEverySecond) {
    ManualClock clock;
    Scheduler scheduler(clock);
    SessionTimerService timer(scheduler, clock);
    timer.start();
    timer.start();
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    clock.advance(3s);
    EXPECT_EQ(timer.timerTick.get(), 3u);

    timer.stop();
    EXPECT_FALSE(timer.isRunning());
    clock.advance(5s);
    EXPECT_EQ(timer.timerTick.get(), 3u);

    timer.start();  // a new clock; the count goes on
    clock.advance(2s);
    EXPECT_EQ(timer.timerTick.get(), 5u);
    EXPECT_EQ(scheduler.pendingCount(), 1u);
}

} // namespace
} // namespace kelvora
