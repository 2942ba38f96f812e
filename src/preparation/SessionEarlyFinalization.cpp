/*
 * Winds up a running session whose preparation gave up. The emulator is killed and looked for in
 * adb's list, the session's control bridge is removed, and then the outcome, the status and the
 * report are written. A failed database step is logged or passed over and the next one still runs,
 * so one error does not leave the rest undone. The status has to be stored before the report is
 * generated, because the report is built from the record as it is read back.
 */
#include "preparation/SessionEarlyFinalization.h"

#include <algorithm>

#include "control/SessionControlRegistry.h"
#include "devices/android/emulator/EmulatorController.h"
#include "devices/android/emulator/EmulatorSerialDiscovery.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "preparation/PreparationSteps.h"
#include "report/HTMLReport.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

using Level = SessionLogService::LogLevel;

// Built on first use and shared by the whole file. Its lines appear under
// "SessionCompletionService", so search the app log for that name.
const AppLogger& sessionEarlyFinalizationLog() {
    static const AppLogger logger("SessionCompletionService");
    return logger;
}

// The stored record after the status update, so that the report shows the finish time.
TestSession currentRecord(const TestSessionRepositoryProtocol& sessions, const TestSession& fallback) {
    // A record that is missing and a fetch that throws end the same way: the caller's copy is
    // used.
    try {
        if (auto stored = sessions.fetch(fallback.id)) return *stored;
    } catch (const std::exception&) {
        // The report is built from what the run knew.
    }
    return fallback;
}

// All or nothing: if the third of five analyses throws, the two already converted are dropped too,
// and the report is built without analyses rather than with a partial set.
std::vector<AnalysisSnapshot> analysisSnapshots(const ScreenshotAnalysisRepositoryProtocol& analyses,
                                                const Uuid& sessionId) {
    std::vector<AnalysisSnapshot> snapshots;
    try {
        for (const auto& analysis : analyses.fetchForSession(sessionId))
            snapshots.push_back(AnalysisSnapshot::from(analysis));
    } catch (const std::exception&) {
        snapshots.clear();
    }
    return snapshots;
}

} // namespace

void finalizeEarly(const std::optional<TestSession>& session, const Uuid& sessionId, const std::string& adbPath,
                   const std::string& serial, const std::filesystem::path& logFolder,
                   const std::filesystem::path& logFile, TestSessionRepositoryProtocol& sessions,
                   ScreenshotAnalysisRepositoryProtocol& screenshotAnalyses, const RunText& reason,
                   std::stop_token stop, const EarlyFinalizationTools& tools) {
    // Decided on the caller's copy before anything is touched, so a skipped call neither kills an
    // emulator nor writes to the run log.
    if (!session || session->status() != TestSessionStatus::running) {
        sessionEarlyFinalizationLog().warning("[Finalize] finalizeEarly() -- skipped, session " + sessionId.toString() + " status " +
                      (session ? session->statusRaw : std::string("nil")) + " (expected running)");
        return;
    }
    const auto& device = tools.device;
    Clock& clock = *device.clock;
    // The empty step number marks these events as belonging to no pipeline step.
    const auto event = [&](Level level, std::string key, std::vector<RunTextArg> args) {
        appendPreparationEvent(clock, logFile, std::nullopt, level, std::move(key), std::move(args));
    };

    sessionEarlyFinalizationLog().info("[Finalize] " + reason.en() + " -- stopping AVD and finishing session");
    event(Level::warn, "EARLY COMPLETION — %@", {reason});

    sessionEarlyFinalizationLog().info("[Finalize] Stopping emulator serial=" + serial);
    const EmulatorController controller(device.locator, *device.runner, clock, *device.launched);
    controller.killEmulator(adbPath, serial, stop);
    // A kill that timed out may have left the emulator running: only adb's list tells.
    const int wait = std::max(device.settings->emulatorStopWait.get(), 0);
    // Starts as false, so only a look at adb's list can turn it into a confirmed stop.
    bool gone = false;
    try {
        gone = controller.waitUntilSerialGone(adbPath, serial, wait, stop);
        if (!gone && !stop.stop_requested()) {
            // A stop wait of 0 s ends before the first look: look once.
            const auto listed = EmulatorSerialDiscovery(*device.runner, clock).runAdbCommand(adbPath, true, stop);
            // Gone means the serial is missing from the list: with only "emulator-5556" listed,
            // "emulator-5554" counts as stopped.
            gone = std::find(listed.begin(), listed.end(), serial) == listed.end();
        }
    } catch (const CancellationError&) {
        // A stop ends the wait; the session is still finished.
    }
    // The two branches differ only in what they log; the session is finished either way.
    if (gone) {
        sessionEarlyFinalizationLog().debug("[Finalize] emulator stopped");
        event(Level::ok, "EMULATOR STOPPED — serial=%@", {serial});
    } else {
        sessionEarlyFinalizationLog().warning("[Finalize] emulator serial=" + serial + " still listed after stop");
        event(Level::warn, "EMULATOR STILL LISTED AFTER STOP — serial=%@", {serial});
    }

    (tools.controls ? *tools.controls : SessionControlRegistry::shared()).unregister(sessionId);
    // Written ahead of the database steps, so the run log names the reason even when they fail.
    event(Level::error, "SESSION COMPLETED — %@", {reason});

    try {
        // Changes a freshly fetched record instead of saving the caller's copy, which may be older
        // and would overwrite newer fields. If no record is found, nothing is saved.
        if (auto stored = sessions.fetch(sessionId)) {
            stored->scriptSucceeded = false;
            sessions.save(*stored);
        }
    } catch (const std::exception& e) {
        sessionEarlyFinalizationLog().error(std::string("[Finalize] failed to store the script outcome: ") + e.what());
    }
    // Kept in a try block of its own so that a failure to store the script outcome does not leave
    // the session marked as running.
    try {
        sessions.updateStatus(sessionId, TestSessionStatus::completed);
        sessionEarlyFinalizationLog().info("[Finalize] session " + sessionId.toString() + " marked as completed (" + reason.en() + ")");
    } catch (const std::exception& e) {
        sessionEarlyFinalizationLog().error(std::string("[Finalize] failed to update status: ") + e.what());
    }

    const auto snapshots = analysisSnapshots(screenshotAnalyses, sessionId);
    HTMLReport::Options options;
    options.environment.clock = &clock;
    const auto report = HTMLReport::generate(currentRecord(sessions, *session), logFolder, logFile, snapshots, {},
                                             options);
    // Without a report there is no path to store; the status has already been updated by now.
    if (!report) return;
    try {
        sessions.updateReportPath(sessionId, report->string());
    } catch (const std::exception&) {
        // The report exists; the session just does not point to it.
    }
}

} // namespace kelvora
