/*
 * Watches a run after a stop request and forces the stop when the run outlasts its timeout.
 * install puts a starter on the bridge; calling it makes ForcedStopWatchers start a thread that
 * waits for the bridge to store the cancel handle, then polls in waitUntilStopped. Finished
 * threads stay listed until a later start, joinFinished or the destructor joins them. Threads hold
 * the bridge weakly and lock it only for short steps, so a watcher does not keep a session alive.
 */
#include "control/ForcedStop.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "control/SessionControlBridge.h"
#include "logs/RunLogEvent.h"
#include "logs/RunText.h"
#include "logs/SessionLogService.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

const AppLogger& log() {
    static const AppLogger logger("SessionControlBridge");
    return logger;
}

// A bridge that has gone counts as not running, which ends the polling loops.
bool isRunning(const std::weak_ptr<SessionControlBridge>& weak) {
    const auto bridge = weak.lock();
    return bridge && bridge->isRunning();
}

// One short sleep; a stop request ends it early and is read by the caller's loop condition.
void nap(Clock& clock, const std::stop_token& stop) {
    try {
        clock.sleepFor(ForcedStop::pollInterval, stop);
    } catch (const CancellationError&) {
    }
}

void waitWhileRunning(const std::weak_ptr<SessionControlBridge>& bridge, Clock& clock, SteadyTime until,
                      const std::stop_token& stop) {
    while (isRunning(bridge) && clock.steadyNow() < until && !stop.stop_requested()) nap(clock, stop);
}

// Forcing writes the warning lines and calls the interrupt callback; it does not wait for the run,
// which is left to the caller's grace period.
void force(SessionControlBridge& bridge, double timeoutSeconds, Clock& clock) {
    // Only the first wait that gets here forces; the flag is never reset.
    if (!bridge.forcedStopApplied.set(true)) return;
    // The fraction is cut off for the text: 7.9 is shown as 7.
    const auto seconds = std::to_string(static_cast<long long>(std::trunc(timeoutSeconds)));
    const RunText text("STOP FORCED — the run did not yield within %@ s", std::string(RunText::logStrings),
                       {RunTextArg(seconds)});
    log().warning("waitUntilStopped — no yield within " + seconds + "s; cancelling the run task");
    if (const auto file = bridge.logFileURL.get()) {
        RunLogEvent event;
        event.ts = clock.now();
        event.origin = SessionLogService::LogOrigin::script;
        event.level = SessionLogService::LogLevel::warn;
        event.text = text;
        SessionLogService::appendToLog(event, event.linePrefix() + event.text.en(), *file);
    }
    if (auto interrupt = bridge.interruptPreparation.get()) interrupt();
}

// The watcher clears the bridge's handle when it ends, so it starts its wait only once the
// stop request has stored that handle (or the wait is cancelled, or the bridge has gone).
void awaitHandle(const std::weak_ptr<SessionControlBridge>& weak, const std::stop_token& stop) {
    // Shared ownership keeps the mutex and condition variable valid for the slot, which holds its
    // own reference and may outlive this call.
    struct Wake {
        std::mutex mutex;
        std::condition_variable_any cv;
    };
    auto wake = std::make_shared<Wake>();
    Connection connection;
    if (const auto bridge = weak.lock()) {
        connection = bridge->forceTask.changed.connect([wake] {
            // Taking the mutex before notifying closes the gap between the waiter's check and its
            // sleep, in which a notification would be lost.
            std::lock_guard lock(wake->mutex);
            wake->cv.notify_all();
        });
    }
    std::unique_lock lock(wake->mutex);
    // The slot is connected before this first check, so a handle stored earlier is seen here and
    // one stored later wakes the wait.
    wake->cv.wait(lock, stop, [&] {
        const auto bridge = weak.lock();
        return !bridge || bridge->forceTask.get();
    });
}

} // namespace

void ForcedStop::waitUntilStopped(const std::weak_ptr<SessionControlBridge>& bridge, double timeoutSeconds,
                                  Clock& clock, std::stop_token stop) {
    // A negative timeout becomes 0: the first loop ends at once and a run still going is forced
    // without delay.
    const double timeout = std::max(0.0, timeoutSeconds);
    const auto toDuration = [](double seconds) {
        return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
    };
    waitWhileRunning(bridge, clock, clock.deadlineAfter(toDuration(timeout)), stop);
    if (isRunning(bridge) && !stop.stop_requested()) {
        if (const auto strong = bridge.lock()) force(*strong, timeout, clock);
        // A timeout of 20 s gives 5 s of grace, 8 s gives 2 s, and 60 s is capped at 5 s.
        const auto grace = std::min<Duration>(maxGrace, toDuration(timeout / 4));
        waitWhileRunning(bridge, clock, clock.deadlineAfter(grace), stop);
    }
    // One more poll interval passes even when the run has already yielded, unless a stop request
    // cuts it short.
    nap(clock, stop);
}

void ForcedStop::install(const std::shared_ptr<SessionControlBridge>& bridge, Clock& clock) {
    // The bridge stores this starter, so capturing a shared pointer would make the bridge own
    // itself. The clock is captured by reference and must outlive the starter and its watchers.
    std::weak_ptr<SessionControlBridge> weak = bridge;
    bridge->forcedStopStarter.set([weak, &clock](SessionControlBridge&) -> SessionControlBridge::ForceTask {
        return ForcedStopWatchers::shared().start(weak, clock);
    });
}

ForcedStopWatchers& ForcedStopWatchers::shared() {
    static ForcedStopWatchers watchers;
    return watchers;
}

ForcedStopWatchers::~ForcedStopWatchers() {
    std::list<Watcher> all;
    {
        // The list is emptied under the lock but joined without it. All threads are asked to stop
        // before the first join, so their waits end side by side.
        std::lock_guard lock(mutex_);
        all.swap(watchers_);
    }
    for (auto& w : all) w.thread.request_stop();
    // jthread joins on destruction
}

void ForcedStopWatchers::reap(std::list<Watcher>& finished) {
    for (auto it = watchers_.begin(); it != watchers_.end();) {
        if (it->done->load()) {
            // The next position is taken first, because splice moves the node and the iterator
            // would then walk the other list.
            auto next = std::next(it);
            finished.splice(finished.end(), watchers_, it);
            it = next;
        } else {
            ++it;
        }
    }
}

std::function<void()> ForcedStopWatchers::start(std::weak_ptr<SessionControlBridge> bridge, Clock& clock) {
    std::list<Watcher> finished;
    std::function<void()> cancel;
    {
        std::lock_guard lock(mutex_);
        reap(finished);
        auto done = std::make_shared<std::atomic<bool>>(false);
        double timeout = 20.0;
        // The timeout is read once, here; a later change of forcedStopTimeout does not affect this
        // watcher. 20 s stands in when the bridge has already gone.
        if (const auto strong = bridge.lock()) timeout = strong->forcedStopTimeout.get();
        std::jthread thread([bridge, timeout, done, &clock](std::stop_token stop) {
            try {
                awaitHandle(bridge, stop);
                if (!bridge.expired()) ForcedStop::waitUntilStopped(bridge, timeout, clock, stop);
                // Emptying the handle lets a later stop request arm a new watcher. After a cancel
                // the handle is left alone, since whoever cancelled deals with it.
                if (const auto strong = bridge.lock(); strong && !stop.stop_requested() && strong->forceTask.get())
                    strong->forceTask.take();
            } catch (const std::exception& e) {
                log().error(std::string("forced-stop watcher failed: ") + e.what());
            }
            // Set last, also after an exception, so that reap picks only threads with nothing left
            // to do and their join is short.
            done->store(true);
        });
        // The stop source shares the thread's stop state, so the cancel action still works after
        // the thread object moves into the list, and does nothing harmful once the watcher has
        // ended.
        std::stop_source source = thread.get_stop_source();
        cancel = [source]() mutable { source.request_stop(); };
        watchers_.push_back(Watcher{std::move(thread), std::move(done)});
    }
    finished.clear();  // joins the finished ones outside the lock
    return cancel;
}

void ForcedStopWatchers::joinFinished() {
    // Declared outside the locked block, so the joins happen on return, after the mutex is
    // released.
    std::list<Watcher> finished;
    {
        std::lock_guard lock(mutex_);
        reap(finished);
    }
}

// Finished watchers not yet joined are still in the list but are not counted.
std::size_t ForcedStopWatchers::runningCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(watchers_.begin(), watchers_.end(), [](const Watcher& w) { return !w.done->load(); }));
}

} // namespace kelvora
