// The coordinator's reactions to lost devices and closed driver windows, and the
// reconciliation of sessions left running without a live run.
#include <exception>

#include "control/ForcedStop.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "domain/TestSession.h"
#include "logs/RunLogEvent.h"
#include "logs/RunText.h"
#include "logs/SessionLogService.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "sessions/SessionHandlerCoordinator.h"
#include "sessions/TestSessionDriverWindowCoordinatorProtocol.h"
#include "support/AppLogger.h"
#include "support/BackgroundTasks.h"

namespace kelvora {

namespace {

const AppLogger& sessionHandlerCoordinatorReactionsLog() {
    static const AppLogger logger("SessionHandlerCoordinator");
    return logger;
}

// Alive, or on its way up or down: the run may still be going.
bool aliveOrInTransition(EmulatorRuntimeState::Kind kind) {
    using K = EmulatorRuntimeState::Kind;
    return kind == K::visibleInAdb || kind == K::booting || kind == K::running || kind == K::stopping ||
           kind == K::starting;
}

// The same test for simulators, whose states are checked without a counterpart to visibleInAdb.
bool aliveOrInTransition(DeviceRuntimeState::Kind kind) {
    using K = DeviceRuntimeState::Kind;
    return kind == K::booting || kind == K::running || kind == K::stopping || kind == K::starting;
}

} // namespace

std::optional<Uuid> SessionHandlerCoordinator::preparingAvdSessionId() const {
    return avdPreparationService().slot().preparingSessionId();
}

// The AVD slot is asked first, so when both services are preparing the answer is the Android
// session and the iOS one is not seen here.
std::optional<Uuid> SessionHandlerCoordinator::preparingDeviceSessionId() const {
    if (const auto id = avdPreparationService().slot().preparingSessionId()) return id;
    return simPreparationService().slot().preparingSessionId();
}

void SessionHandlerCoordinator::cancelAvdPreparation(const Uuid& sessionId) {
    avdPreparationService().cancelPreparation(sessionId);
}

// Both services are asked because the caller has only an id and does not know the platform.
void SessionHandlerCoordinator::cancelSessionPreparations(const Uuid& sessionId) {
    avdPreparationService().cancelPreparation(sessionId);
    simPreparationService().cancelPreparation(sessionId);
}

void SessionHandlerCoordinator::appendRunLog(const std::optional<TestSession>& session, const std::string& text) const {
    // A session that could not be read or has no log file is skipped silently; callers rely on
    // this and pass on what fetchQuietly gave them.
    if (!session || !session->logFilePath) return;
    RunLogEvent event;
    event.ts = deps_.clock.now();
    event.origin = SessionLogService::LogOrigin::script;
    event.level = SessionLogService::LogLevel::warn;
    event.text = RunText(text, std::string(RunText::logStrings));
    // The event and the plain line go in together; the line is the event's prefix followed by the
    // English text.
    SessionLogService::appendToLog(event, event.linePrefix() + event.text.en(), *session->logFilePath);
}

void SessionHandlerCoordinator::handleAvdClosedExternally(const Uuid& sessionId) {
    handleClosedExternally(sessionId, "AVD TERMINATED — emulator was closed externally");
}

void SessionHandlerCoordinator::handleDeviceClosedExternally(const Uuid& sessionId) {
    handleClosedExternally(sessionId, "DEVICE TERMINATED — device was closed externally");
}

void SessionHandlerCoordinator::handleClosedExternally(const Uuid& sessionId, const std::string& text) {
    // Its own coordinator follows the same device events, knowing whether it is still preparing.
    if (heldByAnotherCoordinator(sessionId)) return;
    // The reason is logged before the termination starts, so the log names the lost device ahead
    // of anything written later. A failed read costs only this line: the termination and the
    // cancelling go by id.
    appendRunLog(fetchQuietly(sessionId), text);
    terminationHandler.terminate(sessionId, TerminationCause::deviceLost);
    cancelSessionPreparations(sessionId);
}

// Takes one of two roads. A running session with a control bridge is asked to stop, and its device
// is dealt with after the run has yielded. The others, including one marked running without a
// bridge, have their preparation cancelled and are terminated here.
void SessionHandlerCoordinator::handleDriverWindowClosed(const Uuid& sessionId) {
    const auto session = fetchQuietly(sessionId);
    if (!session) return;
    appendRunLog(session, "DRIVER WINDOW CLOSED — user closed the session driver window");
    const auto bridge = deps_.bridges.bridge(sessionId);
    if (session->status() == TestSessionStatus::running && bridge) {
        bridge->requestStop(false, true, StopInitiator::operator_);
        // The wait can last up to driverWindowStopTimeout, 20 seconds, and would hold up other
        // reactions on the lifecycle queue. The task keeps only a weak pointer, so it does not
        // prolong the bridge's life. The clock is held by reference and must outlive the task.
        deps_.tasks.post([weak = guard_.weak(), weakBridge = std::weak_ptr(bridge), sessionId,
                          &clock = deps_.clock](std::stop_token stop) {
            ForcedStop::waitUntilStopped(weakBridge, driverWindowStopTimeout, clock, stop);
            // The wait may have ended because the task itself was told to stop; the device is then
            // left as it is.
            if (stop.stop_requested()) return;
            weak.with([&](SessionHandlerCoordinator& c) { c.terminationHandler.stopDeviceAfterRun(sessionId, stop); });
        });
        return;
    }
    // Only this session's preparation: another session may be preparing right now.
    cancelSessionPreparations(sessionId);
    terminationHandler.stopDeviceAndTerminate(sessionId, TerminationCause::driverWindowClosed);
}

// Three signs of ownership, one being enough: an open driver window, a place in a preparation
// slot, or being the session the finalization handler currently has.
bool SessionHandlerCoordinator::heldHere(const Uuid& sessionId) const {
    if (driverWindowCoordinator().isWindowOpen(sessionId)) return true;
    // Both slots: a queued iOS run has no window and may prepare while an Android run does.
    if (avdPreparationService().slot().holds(sessionId) || simPreparationService().slot().holds(sessionId))
        return true;
    return finalizationHandler.finalizationSessionId.get() == sessionId;
}

bool SessionHandlerCoordinator::heldByAnotherCoordinator(const Uuid& sessionId) const {
    // Needs both halves. Bridge present and window open here gives false; bridge present with no
    // window, slot or finalization here gives true; no bridge gives false, since nobody is then
    // known to hold the run.
    return deps_.bridges.bridge(sessionId) && !heldHere(sessionId);
}

bool SessionHandlerCoordinator::isStaleRunning(const TestSession& session,
                                               const AvdRuntimeSupervisor::States& emulatorStates,
                                               const SimulatorRuntimeSupervisor::States& simulatorStates) const {
    // Held here or by another coordinator of the process: a registered bridge is enough.
    if (heldHere(session.id) || deps_.bridges.bridge(session.id)) return false;
    // A session with an owner is judged only for that same signed-in user. With nobody signed in,
    // or an owner id that does not parse, it is left alone. A session without an owner goes on to
    // the device check.
    if (session.ownerID) {
        const auto currentUser = deps_.currentUserIdProvider ? deps_.currentUserIdProvider() : std::nullopt;
        const auto owner = Uuid::parse(*session.ownerID);
        if (!currentUser || !owner || *owner != *currentUser) return false;
    }
    if (session.platform() == Platform::iOS) {
        // With no simulator recorded there is nothing to look up, so the run counts as stale. A
        // simulator absent from the states counts as stale too, while one that is booting does
        // not. The Android branch below follows the same rule by AVD name.
        if (!session.simulatorUdid) return true;
        const auto it = simulatorStates.find(SimulatorIdentity{*session.simulatorUdid});
        return it == simulatorStates.end() || !aliveOrInTransition(it->second.kind());
    }
    if (!session.avdName) return true;
    const auto it = emulatorStates.find(EmulatorIdentity{*session.avdName});
    return it == emulatorStates.end() || !aliveOrInTransition(it->second.kind());
}

int SessionHandlerCoordinator::reconcileStaleRunningSessions() {
    // Polled right before the states are read, so sessions are judged on current devices. Without
    // a simulator supervisor the simulator map stays empty, and iOS sessions that get as far as
    // the device check count as stale.
    deps_.avdSupervisor->pollNow();
    const auto emulatorStates = deps_.avdSupervisor->states();
    SimulatorRuntimeSupervisor::States simulatorStates;
    if (deps_.simSupervisor) {
        deps_.simSupervisor->pollNow();
        simulatorStates = deps_.simSupervisor->states();
    }
    std::vector<TestSession> sessions;
    try {
        sessions = deps_.repository.fetchAll(true);
    } catch (const std::exception& e) {
        sessionHandlerCoordinatorReactionsLog().error(std::string("♻️ reconcileStaleRunningSessions() — failed to fetch sessions: ") + e.what());
        // Callers see the same 0 as when nothing was stale; only the log tells the two apart.
        return 0;
    }
    int count = 0;
    for (const auto& session : sessions) {
        if (session.statusRaw != "running" || !isStaleRunning(session, emulatorStates, simulatorStates)) continue;
        const auto id = session.id.toString();
        // Each update has its own try, so one failure does not stop the rest: with three stale
        // sessions and one failed update, the result is 2.
        try {
            deps_.repository.updateStatus(session.id, TestSessionStatus::interrupted);
        } catch (const std::exception& e) {
            sessionHandlerCoordinatorReactionsLog().error("♻️ Failed to reconcile session " + id + ": " + e.what());
            continue;
        }
        ++count;
        sessionHandlerCoordinatorReactionsLog().warning("♻️ Reconciled stale running session " + id + " as interrupted");
    }
    return count;
}

void SessionHandlerCoordinator::reconcileStaleRunningSessionsInBackground(std::function<void(int)> done) {
    deps_.tasks.post([weak = guard_.weak(), done = std::move(done)](std::stop_token) {
        int count = 0;
        // done is called only if the coordinator was still there to do the work, and then also
        // with a count of 0. After the coordinator has gone it is not called, so nothing should
        // wait for it without another way out.
        if (weak.with([&](SessionHandlerCoordinator& c) { count = c.reconcileStaleRunningSessions(); }) && done)
            done(count);
    });
}

} // namespace kelvora
