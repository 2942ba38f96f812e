/*
 * Classifies how a run ended and does the closing work for a session whose script has run.
 * Classification and closing are separate calls: completeSessionOnly is handed the reason, success
 * flag, status and level as parameters. It writes the closing run event first, then the stored
 * record, then the metadata file and finally the HTML report. The brick trace and the analysis
 * snapshots are built once and feed both the metadata and the report. Inner try blocks around the
 * repository calls let the later outputs still be produced when one of those calls throws.
 */
#include "sessions/SessionCompletionService.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "control/DeviceLivenessRegistry.h"
#include "domain/script/ScriptStep.h"
#include "engine/StepExecutionOutcome.h"
#include "logs/RunLogEvent.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "report/ExecutionMetadataBuilder.h"
#include "report/HTMLReport.h"
#include "support/AppLogger.h"

namespace kelvora {

namespace {

RunText logString(const char* key) { return RunText(key, std::string(RunText::logStrings)); }

} // namespace

// The operator case leaves the switch and shares the final return, so a value outside the enum
// also gets a reason. With no default label, compilers that check switches can point out a newly
// added initiator.
RunText SessionCompletionService::stopReason(StopInitiator initiator) {
    switch (initiator) {
    case StopInitiator::connector: return logString("stopped from the connector");
    case StopInitiator::skip: return logString("skipped to the next script by operator");
    case StopInitiator::signOut: return logString("stopped — signing out");
    case StopInitiator::operator_: break;
    }
    return logString("stopped by operator");
}

// The order of the tests decides the outcome. Device loss comes first and overrides the other
// flags: stopped=true, succeeded=true, deviceLost=true gives interrupted, not stopped. The two
// stopped cases come before the plain success test, so a stopped run is not reported as completed.
SessionCompletionService::RunOutcome SessionCompletionService::makeOutcome(bool stopped, bool succeeded,
                                                                           StopInitiator initiator, bool deviceLost) {
    using Level = SessionLogService::LogLevel;
    if (deviceLost) return {TestSessionStatus::interrupted, std::nullopt, logString("device lost"), Level::error};
    if (stopped && succeeded) return {TestSessionStatus::stopped, std::nullopt, stopReason(initiator), Level::warn};
    if (stopped)
        return {TestSessionStatus::stopped, false, logString("script failed, then stopped by operator"), Level::error};
    if (succeeded) return {TestSessionStatus::completed, true, logString("script completed"), Level::ok};
    // A failed script still ends as completed; the failure shows in the false success flag and the
    // error level, not in the status.
    return {TestSessionStatus::completed, false, logString("script finished with errors"), Level::error};
}

bool SessionCompletionService::isSessionDeviceAlive(const TestSession& session) {
    return isSessionDeviceAlive(session, DeviceLivenessRegistry::shared());
}

bool SessionCompletionService::isSessionDeviceAlive(const TestSession& session,
                                                    const DeviceLivenessRegistry& registry) {
    const auto& name = session.avdName ? session.avdName : session.simulatorUdid;
    if (!name || name->empty()) return true;
    return registry.isAlive(*name).value_or(true);
}

// The trace is taken by value and moved on to the writer, so a caller that still needs its own
// trace passes a copy.
void SessionCompletionService::writeExecutionMetadata(const Uuid& sessionId, const std::filesystem::path& folder,
                                                      const std::vector<AnalysisSnapshot>& analyses,
                                                      std::vector<BrickTraceEntry> trace, const Clock& clock) {
    std::vector<AnalysisSnapshotDTO> dtos;
    dtos.reserve(analyses.size());
    for (const auto& a : analyses)
        dtos.push_back({a.imageName, a.analysisResultMessage, a.analysisSuccess, a.screenshotTakenAt,
                        a.analysisDoneAt, a.analysisError, std::nullopt, a.comment});
    // The builder's writer logs the WARN line itself.
    ExecutionMetadataBuilder::writeAtRunEnd(folder, sessionId, std::move(dtos), std::move(trace), clock);
}

void SessionCompletionService::logPreparationCompleted(const Uuid& sessionId,
                                                       const std::filesystem::path& logcatFile) {
    const AppLogger log("SessionCompletionService");
    log.info("Session preparation completed -- logcat capturing to " + logcatFile.filename().string());
    log.info("[Task] preparation sequence completed for session " + sessionId.toString());
}

std::vector<BrickTraceEntry> SessionCompletionService::brickTrace(const std::vector<StepExecutionOutcome>& stepOutcomes) {
    std::vector<BrickTraceEntry> trace;
    trace.reserve(stepOutcomes.size());
    for (const auto& outcome : stepOutcomes) {
        BrickTraceEntry entry;
        entry.stepIndex = outcome.stepIndex;
        entry.brickType = std::string(toRaw(outcome.brickType));
        entry.success = outcome.success;
        entry.attempts = outcome.attempts;
        // The message is kept in two forms: plain English here, and the whole RunText serialized
        // as JSON text in the next field.
        entry.resultMessage = outcome.message.en();
        entry.result = nlohmann::json(outcome.message).dump();
        entry.stopped = outcome.stopped;
        entry.pausedSeconds = outcome.pausedSeconds;
        entry.skipped = outcome.skipped;
        // Stays empty when the outcome names no initiator, so a reader can tell that apart from a
        // named one.
        if (outcome.stoppedBy) entry.stoppedBy = std::string(toRaw(*outcome.stoppedBy));
        trace.push_back(std::move(entry));
    }
    return trace;
}

// The %@ in each key is the place for the reason, which completeSessionOnly supplies as the single
// RunText argument. deviceStopsAfterStop matters only for the stopped status.
const char* SessionCompletionService::closingKey(TestSessionStatus status, bool deviceAlive,
                                                 bool deviceStopsAfterStop) {
    // A stopped session with a live device reads "device kept running" when deviceStopsAfterStop
    // is false and "device stopping" when it is true. A device already known to be gone also reads
    // "device stopping".
    if (status == TestSessionStatus::stopped)
        return deviceAlive && !deviceStopsAfterStop ? "SESSION STOPPED — %@ (device kept running)"
                                                    : "SESSION STOPPED — %@ (device stopping)";
    return deviceAlive ? "SESSION COMPLETED — %@ (emulator kept running)" : "SESSION COMPLETED — %@";
}

void SessionCompletionService::completeSessionOnly(
    const std::optional<TestSession>& session, const Uuid& sessionId, const std::filesystem::path& logFolder,
    const std::filesystem::path& logFile, TestSessionRepositoryProtocol& sessions,
    const ScreenshotAnalysisRepositoryProtocol& analyses, const RunText& reason, std::optional<bool> scriptSucceeded,
    TestSessionStatus status, const std::vector<StepExecutionOutcome>& stepOutcomes,
    const std::vector<ScriptStep>& steps, SessionLogService::LogLevel level, bool deviceStopsAfterStop,
    const Clock& clock) {
    const AppLogger log("SessionCompletionService");
    const std::string id = sessionId.toString();
    // The check uses the caller's copy of the session, not the stored record, and returns before
    // anything is written to the session log, the repository or the folder.
    if (!session || session->status() != TestSessionStatus::running) {
        log.warning("completeSessionOnly() -- skipped, session " + id + " status " +
                    (session ? session->statusRaw : std::string("nil")) + " (expected running)");
        return;
    }
    try {
        // This affects only the wording of the closing line; the later steps do not depend on it.
        const bool alive = isSessionDeviceAlive(*session);

        RunLogEvent event;
        event.ts = clock.now();
        event.level = level;
        event.text = RunText(closingKey(status, alive, deviceStopsAfterStop), std::string(RunText::logStrings),
                             {RunTextArg(reason)});
        // Appended before the report is generated, so the log file handed to HTMLReport already
        // holds the closing line.
        SessionLogService::appendToLog(event, event.linePrefix() + event.text.en(), logFile);

        // Local stand-by copy: it is saved if the repository has no record for this id, and it
        // feeds the report if the later fetch finds nothing or throws.
        TestSession ended = *session;
        ended.scriptSucceeded = scriptSucceeded;
        try {
            // The outcome goes onto the stored record, which may have moved on since the caller read it.
            auto record = sessions.fetch(sessionId).value_or(ended);
            record.scriptSucceeded = scriptSucceeded;
            // The save has to come before the status update. The fetched record still carries its
            // earlier status, so saving it afterwards could put that status back over the new one.
            sessions.save(record);
            sessions.updateStatus(sessionId, status);
            log.info("Session " + id + " marked " + std::string(toRaw(status)) + " (" + reason.en() +
                     ") — emulator still running");
        } catch (const std::exception& e) {
            log.error(std::string("Failed to update status: ") + e.what());
        }

        std::vector<AnalysisSnapshot> snapshots;
        try {
            for (const auto& a : analyses.fetchForSession(sessionId)) snapshots.push_back(AnalysisSnapshot::from(a));
        } catch (const std::exception&) {
            snapshots.clear(); // an unreadable list counts as none
        }

        auto trace = brickTrace(stepOutcomes);
        // The trace is copied into this call because the report below needs it as well.
        writeExecutionMetadata(sessionId, logFolder, snapshots, trace, clock);

        // The stored record carries the finish time the status update stamped.
        try {
            if (auto stored = sessions.fetch(sessionId)) ended = std::move(*stored);
        } catch (const std::exception&) {
            // the local copy serves
        }
        HTMLReport::Options options;
        options.scriptSteps = steps;
        options.environment.clock = &clock;
        // An empty result means there is no report, and the record's report path is then left
        // alone.
        if (const auto report = HTMLReport::generate(ended, logFolder, logFile, snapshots, trace, options)) {
            try {
                sessions.updateReportPath(sessionId, report->string());
            } catch (const std::exception&) {
                // the report stays on disk; the record just does not point to it
            }
        }
    } catch (const std::exception& e) {
        // Catches what the inner blocks do not cover, such as a failure while appending the log
        // line, building the trace or generating the report. Steps already done stay done; there
        // is no rollback.
        log.error("completeSessionOnly() -- session " + id + " not completed: " + e.what());
    }
}

} // namespace kelvora
