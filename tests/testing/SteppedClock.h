#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "support/Clock.h"

namespace kelvora::testing {

// Virtual time for code that sleeps on its own thread: a sleep blocks until the test moves the
// time to its end (or the sleep is stopped), so a background loop takes exactly the steps the
// test allows and never runs ahead.
class SteppedClock final : public Clock {
public:
    explicit SteppedClock(TimePoint start = TimePoint{} + std::chrono::hours(24 * 365 * 56)) : now_(start) {}

    TimePoint now() const override;
    // Throws CancellationError when stopped.
    void sleepFor(Duration d, std::stop_token stop = {}) override;

    void advance(Duration d);
    void set(TimePoint t);
    // Waits (really) until `count` sleeps have begun since creation.
    void waitForSleeps(std::size_t count);
    // The lengths of the sleeps begun so far, in order.
    std::vector<Duration> sleeps() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    TimePoint now_;
    std::vector<Duration> sleeps_;
};

} // namespace kelvora::testing
