#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "support/AtomicObservable.h"
#include "support/Clock.h"
#include "support/Scheduler.h"
#include "support/Signal.h"
#include "support/Uuid.h"

namespace kelvora {

class AppSettings;
class SerialWorkQueue;
class SessionControlRegistry;
struct TestSession;
class TestSessionRepositoryProtocol;

// Ends sessions whose device stays up after their preparation (kept alive) once their log has
// been quiet for the session's time-out: it shows the finalization alert with a countdown, and
// the user confirms, takes extra time, or lets the countdown run out. Every session has its
// own time-out and extra-time wait; one alert exists at a time, and a session that comes due
// while another's alert shows waits until that alert closes. A session whose bridge reports a
// run is never idle.
//
// All operations, the alert's actions included, run on the lifecycle queue; the timers post
// their work there. The alert state is observable for the live-session screen.
class SessionFinalizationHandler {
public:
    struct Dependencies {
        TestSessionRepositoryProtocol& repository;
        SerialWorkQueue& queue;
        Scheduler& scheduler;
        const Clock& clock;
        AppSettings& settings;  // defaultSessionTimeout, finalizationCountdown
        SessionControlRegistry& bridges;
    };

    explicit SessionFinalizationHandler(Dependencies deps);
    ~SessionFinalizationHandler();  // cancels every timer
    SessionFinalizationHandler(const SessionFinalizationHandler&) = delete;
    SessionFinalizationHandler& operator=(const SessionFinalizationHandler&) = delete;

    AtomicObservable<bool> showFinalizationAlert{false};
    ObservableValue<std::optional<Uuid>> finalizationSessionId;
    AtomicObservable<int> finalizationCountdown{5};
    AtomicObservable<int> extraTimeSeconds;

    // Ends the session and stops its device.
    std::function<void(const Uuid&)> onStopAvdAndTerminate;
    // True for sessions whose lifecycle the connector's queue owns; they are left running.
    std::function<bool(const Uuid&)> isExternallyDrivenSession;

    // Arms the session's idle time-out unless it is armed already.
    void scheduleFinalizationTimeout(const Uuid& sessionId);
    void presentFinalizationPopup(const Uuid& sessionId);
    void finalizationConfirm();
    void finalizationTakeExtraTime();
    // Cancels this session's time-out, extra-time wait and alert; other sessions keep theirs.
    void cancelFinalizationTimers(const Uuid& sessionId);

    bool isTimeoutArmed(const Uuid& sessionId) const;

    // Whole seconds since the session log was last written (0 when under a second or in the
    // future); the largest value when there is no log to read.
    static std::int64_t idleSeconds(const TestSession& session, const Clock& clock);

private:
    void armSessionTimeout(const Uuid& sessionId, std::int64_t seconds);
    void sessionTimeoutFired(const Uuid& sessionId, std::uint64_t generation);
    void countdownTick(const Uuid& sessionId, std::uint64_t generation);
    void armExtraTime(const Uuid& sessionId, std::int64_t seconds);
    struct Armed;
    using Fired = void (SessionFinalizationHandler::*)(const Uuid&, std::uint64_t);
    void arm(std::unordered_map<Uuid, Armed>& timers, const Uuid& sessionId, std::int64_t seconds, Fired fired);
    // True (and forgets the timer) when this firing belongs to the session's current timer.
    static bool takeFiring(std::unordered_map<Uuid, Armed>& timers, const Uuid& sessionId, std::uint64_t generation);
    void extraTimeElapsed(const Uuid& sessionId, std::uint64_t generation);
    void appendFinalizationRunLog(const Uuid& sessionId, const std::string& text) const;
    void stopCountdown();
    void closeAlert();
    bool alertShownForAnother(const Uuid& sessionId) const;
    std::optional<TestSession> fetch(const Uuid& sessionId) const;
    // A timer body that runs `work` on the queue while the handler exists.
    std::function<void()> onQueue(std::function<void(SessionFinalizationHandler&)> work);

    Dependencies deps_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // queued work holds it weakly
    // A timer whose queued firing finds another generation here was replaced or cancelled.
    struct Armed {
        ScheduledWork work;
        std::uint64_t generation = 0;
    };
    std::uint64_t nextGeneration_ = 0;
    std::unordered_map<Uuid, Armed> timeouts_;
    std::unordered_map<Uuid, Armed> extraTime_;
    std::optional<Uuid> countdownSession_;
    ScheduledWork countdown_;
    std::uint64_t countdownGeneration_ = 0;
};

} // namespace kelvora
