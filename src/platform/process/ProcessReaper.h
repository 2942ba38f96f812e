#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "support/Clock.h"

namespace kelvora {

// Takes over the children that ShellProcessRunner no longer waits for itself and reaps them
// when they end, so none lingers as a zombie:
//  - a run that timed out or was cancelled: its process group got SIGTERM; at `killAt` the
//    group gets SIGKILL (logged when the child itself still runs), then the child is reaped;
//  - a detached launch: reaped whenever it exits.
// A child is kept unreaped until its kill time has passed, so its process group id cannot be
// taken by another process before the SIGKILL. Owns one thread, started on first use.
class ProcessReaper {
public:
    using SteadyTime = std::chrono::steady_clock::time_point;

    static ProcessReaper& shared();

    ProcessReaper();
    ~ProcessReaper();
    ProcessReaper(const ProcessReaper&) = delete;
    ProcessReaper& operator=(const ProcessReaper&) = delete;

    // Takes ownership of `pidfd` (may be -1 when none could be opened).
    void escalate(pid_t pid, int pidfd, SteadyTime killAt);
    void adopt(pid_t pid, int pidfd);

    // Blocks until no child is pending, or `timeout` elapses; true when idle. For tests.
    bool waitUntilIdle(Duration timeout);
    std::size_t pendingCount() const;

private:
    struct Entry {
        pid_t pid = 0;
        int pidfd = -1;
        std::optional<SteadyTime> killAt;  // absent for a detached launch, or once killed
        bool exited = false;
    };

    void add(Entry entry);
    void loop(std::stop_token stop);
    void wake();

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<Entry> entries_;
    int wakeFd_ = -1;
    std::jthread thread_;  // last: joined before the members above go away
};

} // namespace kelvora
