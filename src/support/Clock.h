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

// Current time and sleeping, injected so tests control time without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // Sleeps for `d`; ends early and throws CancellationError when `stop` is requested
    // (also when it was requested before the call).
    virtual void sleepFor(Duration d, std::stop_token stop = {}) = 0;
    void sleepUntil(TimePoint t, std::stop_token stop = {}) { sleepFor(t - now(), std::move(stop)); }

    // The process-wide real clock.
    static Clock& system();
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }
    void sleepFor(Duration d, std::stop_token stop = {}) override;
};

// Virtual time: sleepFor returns at once and moves the time on. Every move of the time
// (advance, set, sleepFor) is announced through `moved`, outside the clock's lock; a
// Scheduler on this clock runs what became due from there.
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint start = TimePoint{} + std::chrono::hours(24 * 365 * 56));
    TimePoint now() const override;
    void sleepFor(Duration d, std::stop_token stop = {}) override;
    void advance(Duration d);
    void set(TimePoint t);
    // Total virtual time spent in sleepFor since creation.
    Duration slept() const;

    Signal<TimePoint> moved;

private:
    mutable std::mutex mutex_;
    TimePoint now_;
    Duration slept_{0};
};

// Calls `pollOnce`, then sleeps `interval` on the clock, until `stop` is requested.
void runPollingLoop(Clock& clock, Duration interval, std::stop_token stop,
                    const std::function<void(std::stop_token)>& pollOnce);

} // namespace kelvora
