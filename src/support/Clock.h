#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>

#include "support/Signal.h"

namespace kelvora {

using TimePoint = std::chrono::system_clock::time_point;
using Duration = std::chrono::nanoseconds;

// Monotonic time that keeps counting while the computer sleeps and never jumps when the
// wall time is set. Its epoch is arbitrary: only differences between readings mean anything.
struct MonotonicClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<MonotonicClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept;
};

using SteadyTime = MonotonicClock::time_point;

// Current time and sleeping, injected so tests control time without waiting.
//
// Two readings: `now` is the wall time, for timestamps that are shown or stored; `steadyNow`
// is monotonic, for every deadline, budget, time-out, polling interval and due time, so that
// a wall clock set back or forward by the user or by time synchronisation changes no wait.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // A clock that tells only wall time counts its monotonic time from it.
    virtual SteadyTime steadyNow() const { return SteadyTime(now().time_since_epoch()); }
    // Sleeps for `d`; ends early and throws CancellationError when `stop` is requested
    // (also when it was requested before the call).
    virtual void sleepFor(Duration d, std::stop_token stop = {}) = 0;
    // The waits and readings below saturate: Duration::max() is a deadline that never comes,
    // and no extreme argument overflows.
    void sleepUntil(TimePoint t, std::stop_token stop = {});
    void sleepUntil(SteadyTime t, std::stop_token stop = {});
    // Monotonic time passed since `start`, a reading of steadyNow.
    Duration elapsedSince(SteadyTime start) const;
    // The monotonic reading `d` from now.
    SteadyTime deadlineAfter(Duration d) const;

    // The process-wide real clock.
    static Clock& system();
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }
    SteadyTime steadyNow() const override { return MonotonicClock::now(); }
    void sleepFor(Duration d, std::stop_token stop = {}) override;
};

// Virtual time: sleepFor returns at once and moves the time on. advance and sleepFor move
// the wall and the monotonic reading together; set moves the wall time alone, as a user or
// time synchronisation would. Every move (advance, set, sleepFor) is announced through
// `moved`, outside the clock's lock; a Scheduler on this clock runs what became due from there.
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint start = TimePoint{} + std::chrono::hours(24 * 365 * 56));
    TimePoint now() const override;
    SteadyTime steadyNow() const override;
    void sleepFor(Duration d, std::stop_token stop = {}) override;
    void advance(Duration d);
    // Sets the wall time; the monotonic reading stays where it is.
    void set(TimePoint t);
    // Total virtual time spent in sleepFor since creation.
    Duration slept() const;

    Signal<TimePoint> moved;

private:
    void move(Duration d, bool sleeping);

    mutable std::mutex mutex_;
    TimePoint now_;
    SteadyTime steady_{std::chrono::hours(1)};
    Duration slept_{0};
};

// Calls `pollOnce`, then sleeps `interval` on the clock, until `stop` is requested.
void runPollingLoop(Clock& clock, Duration interval, std::stop_token stop,
                    const std::function<void(std::stop_token)>& pollOnce);

} // namespace kelvora
