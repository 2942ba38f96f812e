#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "support/Clock.h"

namespace kelvora {

class SessionControlBridge;

// Waits for a session's run to yield after a stop request and forces the stop when it does
// not: a step that hangs (a device that never answers) must not keep the run alive.
class ForcedStop {
public:
    static constexpr Duration pollInterval = std::chrono::milliseconds(100);
    static constexpr Duration maxGrace = std::chrono::seconds(5);

    // Returns once the run has yielded, or once the stop was forced and its grace period (the
    // smaller of 5 s and a quarter of `timeoutSeconds`) has passed. The first wait on a bridge
    // that finds the run still running forces the stop (log lines, interruptPreparation);
    // later waits only give the grace period. A stop request on `stop` ends the loops at once
    // and forces nothing. The bridge is held weakly: a bridge that goes away ends the wait.
    static void waitUntilStopped(const std::weak_ptr<SessionControlBridge>& bridge, double timeoutSeconds,
                                 Clock& clock, std::stop_token stop = {});

    // Gives the bridge the forced-stop watcher: each stop request that finds no watcher starts
    // one on a thread of `owner`; unregistering the session cancels it.
    static void install(const std::shared_ptr<SessionControlBridge>& bridge, Clock& clock);
};

// The process-wide owner of the watcher threads. A cancelled or finished watcher is joined by
// the next start or by the destructor, never by itself.
class ForcedStopWatchers {
public:
    static ForcedStopWatchers& shared();

    ForcedStopWatchers() = default;
    ~ForcedStopWatchers();  // asks every watcher to stop and joins them
    ForcedStopWatchers(const ForcedStopWatchers&) = delete;
    ForcedStopWatchers& operator=(const ForcedStopWatchers&) = delete;

    // Starts the watcher of `bridge` and returns its cancel action. The watcher waits until the
    // bridge holds that action as its `forceTask`.
    std::function<void()> start(std::weak_ptr<SessionControlBridge> bridge, Clock& clock);
    // Joins the finished watchers; for tests that wait for a watcher to end.
    void joinFinished();
    std::size_t runningCount() const;

private:
    struct Watcher {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void reap(std::list<Watcher>& finished);  // mutex held: moves finished ones out

    mutable std::mutex mutex_;
    std::list<Watcher> watchers_;
};

} // namespace kelvora
