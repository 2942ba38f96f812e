/*
 * Runs the idle time-out, the alert with its countdown, and the extra-time wait. A timer posts its
 * body to the serial queue, where the body checks its generation number, reloads the session and
 * then gives up, arms again or shows the alert. Confirming, or a countdown that runs out, calls
 * onStopAvdAndTerminate; taking extra time arms a second timer that brings the alert back. The
 * timer maps and countdown fields have no lock here, so the operations must run on that queue.
 * Cancelling a timer may not recall a firing already queued, which is why the generations exist.
 */
#include "sessions/SessionFinalizationHandler.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>

#include "config/AppSettings.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "domain/TestSession.h"
#include "logs/RunLogEvent.h"
#include "logs/RunText.h"
#include "logs/SessionLogService.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "support/AppLogger.h"
#include "support/SerialWorkQueue.h"

namespace kelvora {

namespace {

const AppLogger& sessionFinalizationHandlerLog() {
    static const AppLogger logger("SessionFinalizationHandler");
    return logger;
}

// While another session's alert shows, a due session looks again this often.
constexpr std::int64_t alertBusyRetrySeconds = 1;

} // namespace

// Reads the parameter, not deps_: extraTimeSeconds is declared earlier in the class, so deps_ is
// not yet initialized at this point.
SessionFinalizationHandler::SessionFinalizationHandler(Dependencies deps)
    : extraTimeSeconds(deps.settings.defaultSessionTimeout.get()), deps_(deps) {}

SessionFinalizationHandler::~SessionFinalizationHandler() {
    // Dropping the token comes first. Queued jobs that start after this fail to lock it and skip
    // their work, so the sync below does not run timer bodies on a handler that is going away.
    alive_.reset();
    for (auto& [id, armed] : timeouts_) armed.work.cancel();
    for (auto& [id, armed] : extraTime_) armed.work.cancel();
    countdown_.cancel();
    deps_.queue.sync();  // a job that runs right now finishes before the members go
}

// Works in two stages: the outer function is what the scheduler calls, and it only posts; the
// inner one checks the token just before it runs the work on the queue.
std::function<void()> SessionFinalizationHandler::onQueue(std::function<void(SessionFinalizationHandler&)> work) {
    return [this, weak = std::weak_ptr<int>(alive_), work = std::move(work)] {
        deps_.queue.async([this, weak, work] {
            // Holding the token does not keep the handler itself in existence; it shows that
            // destruction had not begun. The sync in the destructor covers work that is already
            // past this check.
            if (const auto alive = weak.lock()) work(*this);
        });
    };
}

std::optional<TestSession> SessionFinalizationHandler::fetch(const Uuid& sessionId) const {
    try {
        return deps_.repository.fetch(sessionId);
    } catch (const std::exception&) {
        return std::nullopt;  // counts as missing
    }
}

bool SessionFinalizationHandler::isTimeoutArmed(const Uuid& sessionId) const {
    return timeouts_.contains(sessionId);
}

std::int64_t SessionFinalizationHandler::idleSeconds(const TestSession& session, const Clock& clock) {
    // The largest value exceeds any ordinary time-out, so a session without a readable log passes
    // the idle check at its first firing instead of being armed again.
    constexpr auto idle = std::numeric_limits<std::int64_t>::max();
    if (!session.logFilePath) return idle;
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(*session.logFilePath, ec);
    if (ec) return idle;
    // File times use their own clock, whose epoch may differ from the system clock's, so the value
    // is converted before it is subtracted.
    const auto writtenAt = std::chrono::time_point_cast<TimePoint::duration>(std::chrono::file_clock::to_sys(written));
    const auto elapsed = clock.now() - writtenAt;
    // Also catches negative differences from a write time ahead of the clock: -5 s and 0.9 s both
    // give 0, while 61.8 s gives 61.
    if (elapsed < std::chrono::seconds(1)) return 0;
    return std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
}

void SessionFinalizationHandler::appendFinalizationRunLog(const Uuid& sessionId, const std::string& text) const {
    const auto session = fetch(sessionId);
    if (!session || !session->logFilePath) return;
    RunLogEvent event;
    event.ts = deps_.clock.now();
    event.origin = SessionLogService::LogOrigin::script;
    event.level = SessionLogService::LogLevel::info;
    event.text = RunText::verbatim(text);
    // This append also renews the file's write time, so idleSeconds counts the handler's own lines
    // as log activity.
    SessionLogService::appendToLog(event, event.linePrefix() + text, *session->logFilePath);
}

void SessionFinalizationHandler::scheduleFinalizationTimeout(const Uuid& sessionId) {
    // A repeated call does not push the due time back; the first timer keeps running.
    if (isTimeoutArmed(sessionId)) return;
    const auto session = fetch(sessionId);
    if (!session) {
        sessionFinalizationHandlerLog().debug("⏱️ scheduleFinalizationTimeout() — skipped (session not found)");
        return;
    }
    sessionFinalizationHandlerLog().info("⏱️ scheduleFinalizationTimeout() — session=" + sessionId.toString() +
               ", idleTimeout=" + std::to_string(session->sessionTimeout) + "s");
    armSessionTimeout(sessionId, session->sessionTimeout);
}

// Replaces the session's timer in the given map. If a timer with generation 7 has already queued
// its firing when the session is armed again as 8, takeFiring finds 8 in the map and drops the
// firing of 7. The counter is shared by both maps and the countdown, so a number is not handed out
// twice.
void SessionFinalizationHandler::arm(std::unordered_map<Uuid, Armed>& timers, const Uuid& sessionId,
                                     std::int64_t seconds, Fired fired) {
    if (auto it = timers.find(sessionId); it != timers.end()) it->second.work.cancel();
    const auto generation = ++nextGeneration_;
    auto work = deps_.scheduler.after(std::chrono::seconds(seconds),
                                      onQueue([sessionId, generation, fired](SessionFinalizationHandler& h) {
                                          (h.*fired)(sessionId, generation);
                                      }));
    // Storing the entry after scheduling is sound because the body is posted to the queue this
    // method runs on, so it cannot look for the entry before it is there.
    timers[sessionId] = Armed{std::move(work), generation};
}

bool SessionFinalizationHandler::takeFiring(std::unordered_map<Uuid, Armed>& timers, const Uuid& sessionId,
                                            std::uint64_t generation) {
    const auto it = timers.find(sessionId);
    if (it == timers.end() || it->second.generation != generation) return false;
    // The entry goes before the body does its work, so a body that returns without arming again
    // leaves the session unarmed and a later scheduleFinalizationTimeout can start afresh.
    timers.erase(it);
    return true;
}

void SessionFinalizationHandler::armSessionTimeout(const Uuid& sessionId, std::int64_t seconds) {
    arm(timeouts_, sessionId, seconds, &SessionFinalizationHandler::sessionTimeoutFired);
}

void SessionFinalizationHandler::armExtraTime(const Uuid& sessionId, std::int64_t seconds) {
    arm(extraTime_, sessionId, seconds, &SessionFinalizationHandler::extraTimeElapsed);
}

bool SessionFinalizationHandler::alertShownForAnother(const Uuid& sessionId) const {
    const auto shown = finalizationSessionId.get();
    return showFinalizationAlert.get() && shown && *shown != sessionId;
}

void SessionFinalizationHandler::sessionTimeoutFired(const Uuid& sessionId, std::uint64_t generation) {
    if (!takeFiring(timeouts_, sessionId, generation)) return;
    const auto session = fetch(sessionId);
    if (!session || session->status() != TestSessionStatus::running) return;
    const auto timeout = session->sessionTimeout;
    // This exit does not arm again, so the time-out ends here for the session.
    if (isExternallyDrivenSession && isExternallyDrivenSession(sessionId)) {
        sessionFinalizationHandlerLog().info("⏱️ Finalization skipped — session " + sessionId.toString() + " is MCP-driven");
        appendFinalizationRunLog(sessionId, "FINALIZATION — skipped (MCP-driven run; lifecycle owned by connector/queue)");
        return;
    }
    // A running script is busy even when its current step writes nothing for a while.
    if (const auto bridge = deps_.bridges.bridge(sessionId); bridge && bridge->isRunning()) {
        // A running script gets the full time-out again. The floor of 1 keeps a session with a
        // time-out of 0 from firing over and over without a pause.
        armSessionTimeout(sessionId, std::max<std::int64_t>(timeout, 1));
        return;
    }
    const auto idle = idleSeconds(*session, deps_.clock);
    if (idle < timeout) {
        // Only the remainder is waited for: with a time-out of 300 s and a log written 120 s ago,
        // the next look comes in 180 s. Each later write moves the due time on in the same way.
        armSessionTimeout(sessionId, std::max<std::int64_t>(timeout - idle, 1));
        return;
    }
    if (alertShownForAnother(sessionId)) {
        // The retry passes through all the checks above again, so a session that becomes active or
        // ends while it waits does not get an alert.
        armSessionTimeout(sessionId, alertBusyRetrySeconds);
        return;
    }
    presentFinalizationPopup(sessionId);
}

void SessionFinalizationHandler::presentFinalizationPopup(const Uuid& sessionId) {
    sessionFinalizationHandlerLog().info("⏱️ presentFinalizationPopup() — session=" + sessionId.toString());
    finalizationSessionId.set(sessionId);
    finalizationCountdown.set(deps_.settings.finalizationCountdown.get());
    const auto session = fetch(sessionId);
    // The same choice of value as in finalizationTakeExtraTime, so the number on offer matches the
    // wait that follows while the session and setting stay unchanged.
    extraTimeSeconds.set(session ? static_cast<int>(session->sessionTimeout) : deps_.settings.defaultSessionTimeout.get());
    // Raised after the other alert fields, so an observer that reacts to it finds the session,
    // countdown and extra time already filled in.
    showFinalizationAlert.set(true);
    stopCountdown();
    countdownSession_ = sessionId;
    const auto generation = countdownGeneration_ = ++nextGeneration_;
    countdown_ = deps_.scheduler.every(std::chrono::seconds(1),
                                       onQueue([sessionId, generation](SessionFinalizationHandler& h) {
                                           h.countdownTick(sessionId, generation);
                                       }));
}

void SessionFinalizationHandler::stopCountdown() {
    countdown_.cancel();
    countdown_ = ScheduledWork();
    countdownSession_.reset();
    // Generations start at 1, so 0 matches no tick, and ticks still queued are ignored.
    countdownGeneration_ = 0;
}

// The flag goes down before the id is cleared, so the alert is not left showing without a session.
// Callers that need the id afterwards take a copy first.
void SessionFinalizationHandler::closeAlert() {
    showFinalizationAlert.set(false);
    finalizationSessionId.set(std::nullopt);
}

void SessionFinalizationHandler::countdownTick(const Uuid& sessionId, std::uint64_t generation) {
    if (generation != countdownGeneration_) return;  // a tick of a countdown already stopped
    // The alert was closed or now belongs to another session, so this countdown has nothing left
    // to end.
    if (!showFinalizationAlert.get() || finalizationSessionId.get() != std::optional<Uuid>(sessionId)) {
        if (countdownSession_ == sessionId) stopCountdown();
        return;
    }
    // A start value of 5 is shown as 4, 3, 2, 1 and 0, and the fifth tick ends the session. A
    // start value of 0 or less still waits for one tick.
    finalizationCountdown.set(finalizationCountdown.get() - 1);
    if (finalizationCountdown.get() >= 1) return;
    stopCountdown();
    sessionFinalizationHandlerLog().info("⏱️ Finalization countdown reached 0 — stopping AVD and terminating session " + sessionId.toString());
    appendFinalizationRunLog(sessionId, "FINALIZATION — countdown reached 0, no user action — auto-terminating session");
    // Closed before the callback runs, so the callback finds no open alert and another session
    // that is due can show its own at its next retry.
    closeAlert();
    if (onStopAvdAndTerminate) onStopAvdAndTerminate(sessionId);
}

void SessionFinalizationHandler::finalizationConfirm() {
    stopCountdown();
    const auto sessionId = finalizationSessionId.get();
    // If the countdown has already closed the alert, a late confirmation finds no id and stops
    // here, so the callback is not called a second time.
    if (!sessionId) return;
    sessionFinalizationHandlerLog().info("⏱️ finalizationConfirm() — stopping AVD and terminating session " + sessionId->toString());
    appendFinalizationRunLog(*sessionId, "FINALIZATION — user confirmed session termination");
    closeAlert();
    if (onStopAvdAndTerminate) onStopAvdAndTerminate(*sessionId);
}

void SessionFinalizationHandler::finalizationTakeExtraTime() {
    stopCountdown();
    const auto sessionId = finalizationSessionId.get();
    if (!sessionId) return;
    const auto session = fetch(*sessionId);
    const std::int64_t extra = session ? session->sessionTimeout : deps_.settings.defaultSessionTimeout.get();
    sessionFinalizationHandlerLog().info("⏱️ finalizationTakeExtraTime() — re-showing in " + std::to_string(extra) + "s for session " +
               sessionId->toString());
    appendFinalizationRunLog(*sessionId, "FINALIZATION — user selected 'Take extra " + std::to_string(extra) + " seconds'");
    closeAlert();
    armExtraTime(*sessionId, extra);
}

// Unlike the idle time-out, this wait does not measure log activity when it ends; a session that
// is still running gets the alert back, or tries again a second later while another session's
// alert shows.
void SessionFinalizationHandler::extraTimeElapsed(const Uuid& sessionId, std::uint64_t generation) {
    if (!takeFiring(extraTime_, sessionId, generation)) return;
    const auto session = fetch(sessionId);
    if (!session || session->status() != TestSessionStatus::running) return;
    if (alertShownForAnother(sessionId)) {
        armExtraTime(sessionId, alertBusyRetrySeconds);
        return;
    }
    presentFinalizationPopup(sessionId);
}

void SessionFinalizationHandler::cancelFinalizationTimers(const Uuid& sessionId) {
    for (auto* timers : {&timeouts_, &extraTime_}) {
        if (auto it = timers->find(sessionId); it != timers->end()) {
            it->second.work.cancel();
            // With the entry gone, a firing that is already queued fails in takeFiring.
            timers->erase(it);
        }
    }
    // The countdown and the alert are each compared with this session, so cancelling one session
    // does not close an alert that belongs to another.
    if (countdownSession_ == sessionId) stopCountdown();
    if (finalizationSessionId.get() == std::optional<Uuid>(sessionId)) closeAlert();
}

} // namespace kelvora
