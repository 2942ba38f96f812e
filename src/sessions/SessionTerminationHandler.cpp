/*
 * Ends a session that is still running and then has its emulator or simulator released. The stop
 * operations look the session up, copy what the device stop needs, call terminate and post the
 * device work to the background tasks. terminate closes the log, derives the final status from the
 * bridge's stop request and saves it, and only then writes metadata, unregisters the bridge, calls
 * the listeners and builds the report. stopDeviceAfterRun is a separate path that works on the
 * calling thread and leaves the status alone.
 */
#include "sessions/SessionTerminationHandler.h"

#include <exception>

#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "domain/TestSession.h"
#include "domain/script/StepProgressRegistry.h"
#include "domain/script/StepProgressTracker.h"
#include "logs/RunLogEvent.h"
#include "logs/RunText.h"
#include "logs/SessionLogService.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "report/HTMLReport.h"
#include "sessions/SessionCompletionService.h"
#include "sessions/SessionDeviceRelease.h"
#include "support/AppLogger.h"
#include "support/BackgroundTasks.h"

namespace kelvora {

namespace {

const AppLogger& sessionTerminationHandlerLog() {
    static const AppLogger logger("SessionTerminationHandler");
    return logger;
}

// Turns a failed read into the same empty result as an unknown id, so callers have one case to
// handle. terminate fetches directly instead, because it reports a failed read through onError.
std::optional<TestSession> fetchQuietly(TestSessionRepositoryProtocol& repository, const Uuid& id) {
    try {
        return repository.fetch(id);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

SessionTerminationHandler::SessionTerminationHandler(Dependencies deps) : deps_(deps) {}

void SessionTerminationHandler::setDeviceRelease(std::shared_ptr<SessionDeviceRelease> release,
                                                 BackgroundTasks& tasks) {
    release_ = std::move(release);
    // Only a pointer is kept, so the tasks must outlive the stop operations of this handler; the
    // release is shared with each posted job.
    tasks_ = &tasks;
}

void SessionTerminationHandler::stopDeviceAndTerminate(const Uuid& sessionId, TerminationCause cause) {
    const auto session = fetchQuietly(deps_.repository, sessionId);
    if (!session) {
        sessionTerminationHandlerLog().warning("stopDeviceAndTerminate() -- session " + sessionId.toString() + " not found");
        return;
    }
    if (session->platform() == Platform::iOS)
        stopSimulatorAndTerminate(sessionId, cause);
    else
        stopAvdAndTerminate(sessionId, cause);
}

std::optional<TestSession> SessionTerminationHandler::runningSession(const std::string& operation,
                                                                   const Uuid& sessionId) const {
    const auto id = sessionId.toString();
    sessionTerminationHandlerLog().info(operation + "() -- session=" + id);
    auto session = fetchQuietly(deps_.repository, sessionId);
    if (!session || session->status() != TestSessionStatus::running) {
        sessionTerminationHandlerLog().warning(operation + "() -- skipped, session " + id + " is not running");
        return std::nullopt;
    }
    return session;
}

bool SessionTerminationHandler::stopAvdAndTerminate(const Uuid& sessionId, TerminationCause cause) {
    const auto session = runningSession("stopAvdAndTerminate", sessionId);
    if (!session) return false;
    // Read before the session ends and passed by value to the job. Without a release the path is
    // empty, and that is what an override receives.
    const auto adb = release_ ? release_->adbPath() : std::string();
    const auto avdName = session->avdName;
    // terminate fetches and checks the session again, so one that ended since the check above
    // gives false here.
    const bool ended = terminate(sessionId, cause);
    // The device goes also when the status could not be saved: the session is over for its user.
    if (tasks_ && (release_ || stopEmulatorOverride)) {
        // The job holds copies and a share of the release, not this handler, so it can run after
        // the handler is gone. It also uses the override that was set when it was posted.
        tasks_->post([release = release_, replacement = stopEmulatorOverride, adb, avdName](std::stop_token stop) {
            if (replacement)
                replacement(adb, avdName, stop);
            else
                release->stopEmulator(adb, avdName, stop);
        });
    }
    return ended;
}

bool SessionTerminationHandler::stopSimulatorAndTerminate(const Uuid& sessionId, TerminationCause cause) {
    const auto session = runningSession("stopSimulatorAndTerminate", sessionId);
    if (!session) return false;
    const auto udid = session->simulatorUdid;
    const bool keepAlive = session->keepAlive;
    std::optional<std::filesystem::path> logFile;
    if (session->logFilePath) logFile = *session->logFilePath;
    const bool ended = terminate(sessionId, cause);
    // The result of terminate is not consulted, as with the emulator. A session without a
    // simulator id has nothing to clean up, and keepAlive is handed on for the cleanup to honour.
    if (udid && release_ && tasks_) {
        tasks_->post([release = release_, udid = *udid, keepAlive, logFile](std::stop_token stop) {
            release->applySimCleanup(udid, keepAlive, logFile, stop);
        });
    }
    return ended;
}

void SessionTerminationHandler::stopDeviceAfterRun(const Uuid& sessionId, std::stop_token stop) {
    const auto session = fetchQuietly(deps_.repository, sessionId);
    if (!session) return;
    // The capture is told to stop while the device is still up, before the release below begins.
    deps_.logcat.stopLogcat(sessionId);
    if (session->platform() == Platform::iOS) {
        if (session->simulatorUdid && release_) {
            std::optional<std::filesystem::path> logFile;
            if (session->logFilePath) logFile = *session->logFilePath;
            release_->applySimCleanup(*session->simulatorUdid, session->keepAlive, logFile, stop);
        }
    } else {
        stopEmulator(release_ ? release_->adbPath() : std::string(), session->avdName, stop);
    }
    // Comes after the blocking device stop, so the bridge does not disappear from the registry
    // while the device is still being released.
    deps_.bridges.unregister(sessionId);
    if (onSessionsChanged) onSessionsChanged();
}

void SessionTerminationHandler::stopEmulator(const std::string& adbPath, const std::optional<std::string>& avdName,
                                             std::stop_token stop) const {
    if (stopEmulatorOverride)
        stopEmulatorOverride(adbPath, avdName, std::move(stop));
    else if (release_)
        release_->stopEmulator(adbPath, avdName, std::move(stop));
}

std::string SessionTerminationHandler::closingLine(TerminationCause cause, bool stopRequested) {
    switch (cause) {
    case TerminationCause::deviceLost:
        return stopRequested ? "SESSION STOPPED — device lost while stopping"
                             : "SESSION TERMINATED — device lost, session marked interrupted";
    case TerminationCause::finalized:
        return stopRequested ? "SESSION STOPPED — session finalized while stopping"
                             : "SESSION TERMINATED — session finalized, session marked interrupted";
    // Leaves the switch for the shared return below, which would also supply the text for a cause
    // added without its own case.
    case TerminationCause::driverWindowClosed: break;
    }
    return stopRequested ? "SESSION STOPPED — driver window closed while stopping"
                         : "SESSION TERMINATED — driver window closed, session marked interrupted";
}

std::vector<BrickTraceEntry> SessionTerminationHandler::collectBrickTrace(const Uuid& sessionId,
                                                                          TerminationCause cause) const {
    std::vector<BrickTraceEntry> trace;
    const auto tracker = deps_.steps.tracker(sessionId);
    if (!tracker) return trace;
    const auto states = tracker->stepStates();
    const auto types = tracker->brickTypes();
    for (std::size_t i = 0; i < states.size(); ++i) {
        using Kind = StepExecutionState::Kind;
        // Steps that were never reached are left out, but the others keep their script position:
        // succeeded, pending, failed gives two entries with stepIndex 0 and 2.
        if (states[i].kind() == Kind::pending) continue;
        BrickTraceEntry entry;
        entry.stepIndex = static_cast<std::int64_t>(i);
        // The two lists are read separately, so a step beyond the end of the types gets an empty
        // type instead of an out-of-range read.
        entry.brickType = i < types.size() ? types[i] : std::string();
        switch (states[i].kind()) {
        case Kind::failed: entry.resultMessage = states[i].message(); break;
        case Kind::succeeded: entry.success = true; break;
        case Kind::skipped: entry.skipped = true; break;
        case Kind::stopped: entry.stopped = true; break;
        // A step cut off while running stays in the trace with no outcome set; pending was already
        // skipped above and is listed to complete the switch.
        case Kind::running:
        case Kind::pending: break;
        }
        trace.push_back(std::move(entry));
    }
    // The last entry is the furthest step that was reached. With entries for steps 0 and 2, step 2
    // carries the mark; an empty trace has nothing to mark.
    if (cause == TerminationCause::deviceLost && !trace.empty()) trace.back().deviceLost = true;
    return trace;
}

bool SessionTerminationHandler::terminate(const Uuid& sessionId, TerminationCause cause) {
    const auto id = sessionId.toString();
    sessionTerminationHandlerLog().info("terminate() -- session=" + id);
    // Runs before the session is looked up, so the timers are cancelled even when the call ends as
    // a skip.
    if (onCancelFinalizationTimers) onCancelFinalizationTimers(sessionId);

    // Logs and reports one failure and returns false, so that a catch block can return its result
    // directly.
    const auto fail = [this](const std::exception& e) {
        sessionTerminationHandlerLog().error(std::string("terminate() failed: ") + e.what());
        if (onError) onError(std::string("Failed to terminate session: ") + e.what());
        return false;
    };

    std::optional<TestSession> session;
    try {
        session = deps_.repository.fetch(sessionId);
    } catch (const std::exception& e) {
        return fail(e);
    }
    // Once a first call has saved the final status, a repeated call ends here and does not write
    // the log line, call the listeners or build the report again.
    if (!session || session->status() != TestSessionStatus::running) {
        const std::string status = session ? std::string(toRaw(session->status())) : "nil";
        sessionTerminationHandlerLog().warning("terminate() -- skipped, session " + id + " status is " + status + " (expected running)");
        return false;
    }

    deps_.logcat.stopLogcatWithFooter(sessionId, *session);
    // The bridge must be read before it is unregistered below, since without it a requested stop
    // would be recorded as interrupted. For example, a lost device with stopRequested set gives
    // the status stopped and the line "SESSION STOPPED — device lost while stopping".
    const auto bridge = deps_.bridges.bridge(sessionId);
    const bool stopRequested = bridge && bridge->stopRequested.get();
    const auto status = stopRequested ? TestSessionStatus::stopped : TestSessionStatus::interrupted;

    if (session->logFilePath) {
        RunLogEvent event;
        event.ts = deps_.clock.now();
        event.level = SessionLogService::LogLevel::warn;
        event.text = RunText(closingLine(cause, stopRequested), std::string(RunText::logStrings));
        SessionLogService::appendToLog(event, event.linePrefix() + event.text.en(), *session->logFilePath);
    }

    const auto trace = collectBrickTrace(sessionId, cause);
    try {
        // Everything below relies on the saved status. If saving fails, the bridge stays
        // registered and no metadata, completion callback or report follows, although the capture
        // has been stopped and the closing line written.
        deps_.repository.updateStatus(sessionId, status);
    } catch (const std::exception& e) {
        return fail(e);
    }
    sessionTerminationHandlerLog().info("terminate() -- session " + id + " status set to " + std::string(toRaw(status)) +
               " (stopRequested=" + (stopRequested ? "true" : "false") + ")");

    std::vector<AnalysisSnapshot> analyses;
    try {
        // These snapshots serve both the metadata and the report, so the two describe the same
        // analyses.
        for (const auto& a : deps_.screenshotAnalyses.fetchForSession(sessionId))
            analyses.push_back(AnalysisSnapshot::from(a));
    } catch (const std::exception&) {
        analyses.clear(); // an unreadable list counts as none
    }
    if (session->logFolderPath)
        SessionCompletionService::writeExecutionMetadata(sessionId, *session->logFolderPath, analyses, trace,
                                                         deps_.clock);

    // The bridge goes before the callbacks, so a listener that looks it up no longer finds it, and
    // the status it reads from the repository is already final.
    deps_.bridges.unregister(sessionId);
    if (onSessionsChanged) onSessionsChanged();
    if (onSessionCompleted) onSessionCompleted(sessionId, trace);

    if (session->logFolderPath && session->logFilePath) {
        // The fetched record still says running; the copy carries the final status into the
        // report.
        auto ended = *session;
        ended.statusRaw = std::string(toRaw(status));
        HTMLReport::Options options;
        options.finishedAt = deps_.clock.now();
        if (const auto report = HTMLReport::generate(ended, *session->logFolderPath, *session->logFilePath, analyses,
                                                     trace, options)) {
            try {
                // The session has already ended by now, so a path that cannot be saved is only
                // logged and the result stays true.
                deps_.repository.updateReportPath(sessionId, report->string());
            } catch (const std::exception& e) {
                sessionTerminationHandlerLog().warning("terminate() -- report path update failed for session " + id + ": " + e.what());
            }
        }
    }
    return true;
}

} // namespace kelvora
