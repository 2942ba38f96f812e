/*
 * Keeps a virtual time that moves only through advance() and set(). Sleepers and waitForSleeps()
 * share one condition variable, so each change notifies all of them and each rechecks its own
 * condition.
 */
#include "testing/SteppedClock.h"

#include "support/KelvoraError.h"

namespace kelvora::testing {

TimePoint SteppedClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void SteppedClock::sleepFor(Duration d, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // Fixed at the start: a 5 s sleep begun at 100 ends at 105, whether by one step or several.
    const auto deadline = now_ + std::chrono::duration_cast<TimePoint::duration>(d);
    // Recorded before blocking, so waitForSleeps() can return while this sleep is still pending
    // and the test can then advance.
    sleeps_.push_back(d);
    changed_.notify_all();
    // The wait gives false only when stopped before the deadline; a sleep whose time has come
    // returns normally even if a stop was requested.
    if (!changed_.wait(lock, stop, [&] { return now_ >= deadline; })) throw CancellationError();
}

void SteppedClock::advance(Duration d) {
    std::lock_guard lock(mutex_);
    now_ += std::chrono::duration_cast<TimePoint::duration>(d);
    changed_.notify_all();
}

void SteppedClock::set(TimePoint t) {
    std::lock_guard lock(mutex_);
    now_ = t;
    changed_.notify_all();
}

void SteppedClock::waitForSleeps(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return sleeps_.size() >= count; });
}

std::vector<Duration> SteppedClock::sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
}

} // namespace kelvora::testing
