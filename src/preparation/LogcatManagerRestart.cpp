// Restart, re-scoping and pause of a running capture.
#include "preparation/LogcatManager.h"

#include "platform/process/StreamingProcess.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

// Shared by the parked branch of restartCapture and by suspendFilteredCapture, so a pause reads
// the same in the session log whichever path led to it; the placeholder takes the caller's reason.
constexpr const char* kPaused = "LOGCAT CAPTURE PAUSED — %@; it resumes when the app is launched again";

} // namespace

// Hands out one mutex per session, created on the first request. The lookup takes mutex_, which is
// not recursive, so call this before taking the state lock. The shared pointer lets the caller
// hold the session's mutex after mutex_ is released.
std::shared_ptr<std::mutex> LogcatManager::restartLock(const Uuid& sessionId) {
    std::lock_guard lock(mutex_);
    auto& entry = restartLocks_[sessionId];
    if (!entry) entry = std::make_shared<std::mutex>();
    return entry;
}

// Works in three phases: copy the recorded state and decide whether the running stream still fits,
// close the old stream, then start a new one. The state lock is released during the pid lookup,
// the stop and the start, so other sessions are not held up by them. False also covers a capture
// that is merely parked.
bool LogcatManager::restartCapture(const Uuid& sessionId, const std::optional<std::string>& serial,
                                   const std::optional<std::string>& packageName, const RunText& reason,
                                   std::stop_token stop) {
    // Two restarts of one session run one after the other: the second sees what the first
    // left, so no two processes are ever started side by side.
    const auto serialLock = restartLock(sessionId);
    // Held until the method returns, and taken before mutex_ here and in suspendFilteredCapture.
    // Keep that order: taking them the other way round could deadlock.
    std::lock_guard serialized(*serialLock);

    const auto id = sessionId.toString();
    std::optional<CaptureParams> params;
    std::optional<std::filesystem::path> logURL;
    bool streaming = false;
    {
        // These copies can be out of date once the slow lookup and the stop are over, which is why
        // the state is examined again before anything is started.
        std::lock_guard lock(mutex_);
        if (const auto it = captureParams_.find(sessionId); it != captureParams_.end()) params = it->second;
        if (const auto it = sessionLogURLs_.find(sessionId); it != sessionLogURLs_.end()) logURL = it->second;
        streaming = activeStreamSessions_.contains(sessionId);
    }
    if (!params) {
        log_.debug("restartCapture -- no capture recorded for session " + id + ", nothing to do");
        return false;
    }
    // An absent serial means "keep the recorded device". With none recorded, a given
    // "emulator-5554" counts as a change; with "emulator-5554" recorded, passing nothing does not.
    const bool serialChanged = serial && (!params->serial || *serial != *params->serial);

    std::optional<std::string> newPid;
    if (params->filtered) {
        if (packageName) {
            const auto lookupSerial = serial ? serial : params->serial;
            // The app may still be starting, so the lookup is repeated: at most 6 tries with 5
            // pauses of 500 ms between them, 2.5 s of pausing in all. The last try breaks out
            // without a pause.
            for (int attempt = 1; attempt <= pidLookupAttempts; ++attempt) {
                newPid = options_.pidOf(params->adbPath, lookupSerial, *packageName, stop);
                if (newPid || attempt == pidLookupAttempts) break;
                try {
                    options_.clock->sleepFor(pidLookupInterval, stop);
                } catch (const CancellationError&) {
                    // An interrupted pause goes on with the next lookup.
                }
            }
            // A pid identifies the process only on one device, so equality counts only with an
            // unchanged serial. Recorded "4211" and found "4211" leaves an open stream alone;
            // finding "4388" replaces it.
            if (streaming && !serialChanged && newPid && newPid == params->pid) {
                log_.debug("restartCapture -- session " + id + " still on pid " + *newPid + ", capture left running");
                return true;
            }
        }
    } else if (streaming && !serialChanged) {
        // Without a pid filter the stream carries the output of all processes, so only another
        // device or an ended stream calls for a restart.
        log_.debug("restartCapture -- device-wide capture for session " + id +
                   " is unaffected by a pid change, left running");
        return true;
    }

    // Returns after the close or after 5 s without telling which, so the result has to be read
    // from the state below.
    stopAndAwaitLogcat(sessionId, restartStopTimeoutSeconds, stop);
    {
        // A unique_lock, so that the early returns can release the state before they write to the
        // logs.
        std::unique_lock lock(mutex_);
        // A stream still open, or launched and not yet registered, keeps the capture: never two.
        if (activeStreamSessions_.contains(sessionId) || streamsInFlight_.contains(sessionId)) {
            lock.unlock();
            log_.warning("restartCapture -- previous stream for session " + id +
                         " did not flush in time; not starting a second one");
            writeEvent(logURL, LogLevel::warn,
                       "LOGCAT CAPTURE NOT RESTARTED — the previous capture did not finish closing after %@. Later "
                       "assertLogcat steps will find nothing.",
                       {reason});
            return false;
        }
        // Stopped meanwhile (the session ended): nothing to bring back.
        if (!captureParams_.contains(sessionId)) {
            lock.unlock();
            log_.debug("restartCapture -- no capture recorded for session " + id + ", nothing to do");
            return false;
        }
        // The old stream has ended, so its handle can go. A new serial is recorded before the
        // filtered checks below, so a capture that gets parked already points at the right device
        // when a later call revives it.
        processes_.erase(sessionId);
        if (serial) params->serial = serial;
        captureParams_[sessionId] = *params;
    }

    if (params->filtered) {
        // No package name means there is no app to follow yet. The parameters stay recorded, and a
        // later call that names the package starts the capture from them.
        if (!packageName) {
            log_.debug("restartCapture -- filtered capture for session " + id + " parked until the app is launched");
            writeEvent(logURL, LogLevel::info, kPaused, {reason});
            return false;
        }
        if (!newPid) {
            log_.warning("restartCapture -- pidof found nothing for session " + id);
            writeEvent(logURL, LogLevel::warn,
                       "LOGCAT CAPTURE NOT RESTARTED — the app process was not found after %@. Later assertLogcat "
                       "steps will find nothing.",
                       {reason});
            return false;
        }
    }

    // For a device-wide capture newPid is still empty here, which makes the new stream unfiltered
    // as well. File and session log stay the same as before.
    const bool started =
        startLogcat(sessionId, params->adbPath, params->captureFileURL, params->serial, newPid, logURL);
    // A true result from startLogcat only says that the stream was scheduled; success is reported
    // once it is live, within 3 s.
    if (started && waitUntilStreaming(sessionId, restartStreamingTimeoutSeconds, stop)) {
        const RunText following = newPid ? RunText("process %@", std::string(RunText::logStrings), {*newPid})
                                         : RunText("the whole device", std::string(RunText::logStrings));
        writeEvent(logURL, LogLevel::info, "LOGCAT CAPTURE RESTARTED — following %@ after %@", {following, reason});
        return true;
    }
    log_.warning("restartCapture -- capture for session " + id + " did not come up");
    writeEvent(logURL, LogLevel::warn,
               "LOGCAT CAPTURE NOT RESTARTED — the capture process did not come up after %@. Later assertLogcat "
               "steps will find nothing.",
               {reason});
    return false;
}

// Takes the same per-session mutex as a restart, so the two cannot interleave. Device-wide
// captures and captures without an open stream are left alone, with no log line.
void LogcatManager::suspendFilteredCapture(const Uuid& sessionId, const RunText& reason, std::stop_token stop) {
    const auto serialLock = restartLock(sessionId);
    std::lock_guard serialized(*serialLock);

    const auto id = sessionId.toString();
    std::optional<std::filesystem::path> logURL;
    {
        std::lock_guard lock(mutex_);
        const auto it = captureParams_.find(sessionId);
        if (it == captureParams_.end() || !it->second.filtered || !activeStreamSessions_.contains(sessionId)) return;
        if (const auto url = sessionLogURLs_.find(sessionId); url != sessionLogURLs_.end()) logURL = url->second;
    }
    stopAndAwaitLogcat(sessionId, restartStopTimeoutSeconds, std::move(stop));
    bool stillOpen = false;
    {
        std::lock_guard lock(mutex_);
        stillOpen = activeStreamSessions_.contains(sessionId);
        // The handle is dropped only after the stream has closed. captureParams_ is not touched,
        // and that is what lets restartCapture bring the capture back.
        if (!stillOpen) processes_.erase(sessionId);
    }
    if (stillOpen) {
        log_.warning("suspendFilteredCapture -- stream for session " + id + " did not flush in time; keeping the handle");
        return;
    }
    writeEvent(logURL, LogLevel::info, kPaused, {reason});
}

} // namespace kelvora
