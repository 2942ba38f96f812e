/*
 * Drives the one-second tick and formats elapsed times. start and stop exchange the scheduled work
 * under the mutex, while the two formatters are independent of whether the clock runs.
 */
#include "sessions/SessionTimerService.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "domain/TestSession.h"

namespace kelvora {

SessionTimerService::SessionTimerService(Scheduler& scheduler, const Clock& clock)
    : scheduler_(scheduler), clock_(clock) {}

SessionTimerService::~SessionTimerService() { stop(); }

void SessionTimerService::start() {
    std::lock_guard lock(mutex_);
    if (cancellable_) return;
    // Cancelled (and waited for) before the service goes away, so the work may use it.
    cancellable_ = scheduler_.every(std::chrono::seconds(1), [this] { timerTick.set(timerTick.get() + 1); });
}

void SessionTimerService::stop() {
    std::optional<ScheduledWork> work;
    {
        std::lock_guard lock(mutex_);
        // Taking the work out under the lock lets only one of several stop calls cancel it. The
        // cancel itself waits, so it happens after the lock is released and does not hold up start
        // or isRunning.
        work.swap(cancellable_);
    }
    if (work) work->cancel();
}

bool SessionTimerService::isRunning() const {
    std::lock_guard lock(mutex_);
    return cancellable_.has_value();
}

std::string SessionTimerService::formatElapsed(double seconds) {
    // NaN and infinities have no integer value, so they are turned away before the conversion.
    if (!std::isfinite(seconds)) return "00:00";
    // Fractions are dropped, not rounded: 3599.9 gives "59:59". The range is checked before the
    // cast, because converting a double outside the integer's range is undefined.
    const double truncated = std::trunc(seconds);
    constexpr auto maxSeconds = std::numeric_limits<std::int64_t>::max();
    // 2^63 is the first double past the range.
    const std::int64_t c = truncated <= 0 ? 0
                           : truncated >= 9223372036854775808.0 ? maxSeconds
                                                                 : static_cast<std::int64_t>(truncated);
    char text[48];
    // For 3725 the parts are 1, 125 / 60 = 2 and 5, giving "1:02:05".
    if (c >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(c / 3600),
                      static_cast<long long>((c % 3600) / 60), static_cast<long long>(c % 60));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(c / 60),
                      static_cast<long long>(c % 60));
    return text;
}

std::string SessionTimerService::elapsedText(const TestSession& session) const {
    if (!session.startedAt) return "00:00";
    const auto d = std::chrono::duration_cast<std::chrono::seconds>(clock_.now() - *session.startedAt).count();
    if (d <= 0) return "00:00";
    char text[48];
    // Minutes are not split into hours, unlike in formatElapsed: 4503 seconds give 75 and 3.
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(d / 60), static_cast<long long>(d % 60));
    return text;
}

} // namespace kelvora
