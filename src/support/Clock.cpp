/*
 * Supplies real and virtual time behind one interface, with arithmetic that stops at the limits
 * instead of overflowing. The waits until a time point become a duration and end in the clock's
 * own sleepFor, which throws CancellationError on a stop request. The virtual clock changes its
 * readings under a mutex and announces the move after releasing it. The polling loop relies on the
 * cancellation error to leave its sleep.
 */
#include "support/Clock.h"

#include <ctime>

#include "support/KelvoraError.h"

namespace kelvora {

namespace {

// `t + d`, held at the time point's largest or smallest value instead of overflowing, so that
// Duration::max() is a wait without end.
template <class TimePointType>
TimePointType addSaturating(TimePointType t, Duration d) {
    using D = typename TimePointType::duration;
    const auto delta = std::chrono::duration_cast<D>(d);
    // The limit is shifted by delta and compared with t, because t + delta could itself overflow.
    if (delta > D::zero() && t > TimePointType::max() - delta) return TimePointType::max();
    if (delta < D::zero() && t < TimePointType::min() - delta) return TimePointType::min();
    return t + delta;
}

// `a - b`, held at Duration's largest or smallest value instead of overflowing.
template <class TimePointType>
Duration differenceSaturating(TimePointType a, TimePointType b) {
    const auto x = std::chrono::duration_cast<Duration>(a.time_since_epoch()).count();
    const auto y = std::chrono::duration_cast<Duration>(b.time_since_epoch()).count();
    Duration::rep out = 0;
    // A subtraction overflows only when the signs differ, so the sign of y tells the direction:
    // taking away a negative value ran past the top.
    if (__builtin_sub_overflow(x, y, &out)) return y < 0 ? Duration::max() : Duration::min();
    return Duration(out);
}

} // namespace

// A time already past gives a negative duration, for which both sleepFor versions below return at
// once unless a stop was requested.
void Clock::sleepUntil(TimePoint t, std::stop_token stop) { sleepFor(differenceSaturating(t, now()), std::move(stop)); }

void Clock::sleepUntil(SteadyTime t, std::stop_token stop) {
    sleepFor(differenceSaturating(t, steadyNow()), std::move(stop));
}

Duration Clock::elapsedSince(SteadyTime start) const { return differenceSaturating(steadyNow(), start); }

SteadyTime Clock::deadlineAfter(Duration d) const { return addSaturating(steadyNow(), d); }

MonotonicClock::time_point MonotonicClock::now() noexcept {
    timespec ts{};
    // CLOCK_BOOTTIME goes on through a suspend, where CLOCK_MONOTONIC stops.
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

Clock& Clock::system() {
    // Never destroyed: threads still running while the process exits may ask for the time.
    static SystemClock* clock = new SystemClock();
    return *clock;
}

void SystemClock::sleepFor(Duration d, std::stop_token stop) {
    // Comes before the duration test so that even a sleep of zero length reports a requested stop.
    if (stop.stop_requested()) throw CancellationError();
    if (d <= Duration::zero()) return;
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    const auto deadline = addSaturating(std::chrono::steady_clock::now(), d);
    // Nothing notifies this local condition variable and the predicate stays false, so a spurious
    // wake-up goes back to waiting; only the deadline or a stop ends it. The token is then read to
    // tell the two apart.
    if (cv.wait_until(lock, stop, deadline, [] { return false; }); stop.stop_requested())
        throw CancellationError();
}

ManualClock::ManualClock(TimePoint start) : now_(start) {}

TimePoint ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

SteadyTime ManualClock::steadyNow() const {
    std::lock_guard lock(mutex_);
    return steady_;
}

void ManualClock::sleepFor(Duration d, std::stop_token stop) {
    if (stop.stop_requested()) throw CancellationError();
    if (d <= Duration::zero()) return;
    move(d, true);
}

// A negative duration sets the wall time back but leaves the monotonic reading where it is.
void ManualClock::advance(Duration d) { move(d, false); }

void ManualClock::move(Duration d, bool sleeping) {
    TimePoint now;
    {
        std::lock_guard lock(mutex_);
        now_ = addSaturating(now_, d);
        // Monotonic time never runs backwards.
        if (d > Duration::zero()) steady_ = addSaturating(steady_, d);
        // sleepFor lets only positive durations through and slept_ starts at zero, so neither the
        // subtraction nor the sum can overflow.
        if (sleeping) slept_ = d > Duration::max() - slept_ ? Duration::max() : slept_ + d;
        now = now_;
    }
    // Emitted after the lock is released: an observer reading this clock from the call would
    // otherwise lock mutex_ twice on one thread. The local copy carries the time this move
    // produced.
    moved.emit(now);
}

void ManualClock::set(TimePoint t) {
    {
        std::lock_guard lock(mutex_);
        now_ = t;
    }
    moved.emit(t);
}

Duration ManualClock::slept() const {
    std::lock_guard lock(mutex_);
    return slept_;
}

void runPollingLoop(Clock& clock, Duration interval, std::stop_token stop,
                    const std::function<void(std::stop_token)>& pollOnce) {
    // The first poll comes without a wait. The interval runs from the end of one poll to the start
    // of the next, so a slow poll stretches the cycle.
    while (!stop.stop_requested()) {
        pollOnce(stop);
        try {
            clock.sleepFor(interval, stop);
        } catch (const CancellationError&) {
            // A stop during the sleep is a normal end. An exception from pollOnce is outside this
            // try and reaches the caller.
            return;
        }
    }
}

} // namespace kelvora
