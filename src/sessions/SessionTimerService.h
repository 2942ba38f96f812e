#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "support/AtomicObservable.h"
#include "support/Clock.h"
#include "support/Scheduler.h"

namespace kelvora {

struct TestSession;

// The sessions screen's clock: one counter that advances every second so that the clocks of
// running sessions redraw, plus the clock texts shown by the lists and windows.
class SessionTimerService {
public:
    SessionTimerService(Scheduler& scheduler, const Clock& clock);
    ~SessionTimerService();  // stops the clock
    SessionTimerService(const SessionTimerService&) = delete;
    SessionTimerService& operator=(const SessionTimerService&) = delete;

    // Ticks since the service was built; continues across stop and start.
    AtomicObservable<std::uint64_t> timerTick{0};

    // Starts the one-second clock unless it runs.
    void start();
    // Cancels the clock; a later start begins a new one.
    void stop();
    bool isRunning() const;

    // "mm:ss" under an hour, "h:mm:ss" from an hour on; "00:00" for negative and non-finite
    // values. Values beyond the 64-bit range are clamped to it.
    static std::string formatElapsed(double seconds);
    // Minutes and seconds since the session started ("75:03"); "00:00" before its start or
    // when its start lies in the future.
    std::string elapsedText(const TestSession& session) const;

private:
    Scheduler& scheduler_;
    const Clock& clock_;
    mutable std::mutex mutex_;
    std::optional<ScheduledWork> cancellable_;
};

} // namespace kelvora
