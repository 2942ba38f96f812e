#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "support/Clock.h"

namespace kelvora {

class Scheduler;

// A piece of work handed to a Scheduler. Copies refer to the same work; cancelling it is
// safe from any thread, more than once, and after the scheduler has gone away.
class ScheduledWork {
public:
    ScheduledWork() = default;

    // Stops the work from running again. When it is running right now on another thread,
    // waits until that run has ended (so a caller may free what the work uses); from
    // inside the work itself it returns at once.
    void cancel();
    // True while the work is still to run (for a repeating work: until cancelled).
    bool pending() const;

private:
    friend class Scheduler;
    struct Entry;
    struct State;
    ScheduledWork(std::shared_ptr<Entry> entry, std::weak_ptr<State> state)
        : entry_(std::move(entry)), state_(std::move(state)) {}

    std::shared_ptr<Entry> entry_;
    std::weak_ptr<State> state_;
};

// Cancellable delayed and repeating work, run one at a time. Due times are on the clock's
// monotonic reading: setting the wall clock neither holds work back nor runs it early.
//
// On a real clock the work runs on the scheduler's own timer thread (started on first use,
// joined on destruction). On a ManualClock there is no thread: whatever became due runs on
// the thread that moved the clock (ManualClock::advance, sleepFor), in order of due
// time, a repeating work once per interval passed. A work that throws is ended; the
// exception does not escape the scheduler.
class Scheduler {
public:
    using Work = std::function<void()>;

    explicit Scheduler(Clock& clock = Clock::system());
    ~Scheduler(); // cancels everything still pending and joins the timer thread
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The process-wide scheduler on the system clock; stopped and joined at exit.
    static Scheduler& shared();

    // Runs `work` once, `delay` from now (at once when the delay is not positive).
    ScheduledWork after(Duration delay, Work work);
    // Runs `work` first `initialDelay` from now, then every `interval` (at least 1 ms).
    ScheduledWork every(Duration interval, Work work, Duration initialDelay);
    ScheduledWork every(Duration interval, Work work) { return every(interval, std::move(work), interval); }

    // Runs the work that is due now; done by the timer thread or the manual clock on their
    // own, offered for callers that move a clock they did not hand to us.
    void runDue();
    // Number of works waiting to run.
    std::size_t pendingCount() const;
    Clock& clock() const { return clock_; }

private:
    ScheduledWork add(Duration delay, Duration interval, Work work);
    void timerLoop(std::stop_token stop);

    Clock& clock_;
    bool manual_;
    std::shared_ptr<ScheduledWork::State> state_;
    Connection clockConnection_;
    std::jthread thread_;
};

} // namespace kelvora
