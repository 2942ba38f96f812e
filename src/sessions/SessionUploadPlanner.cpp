/*
 * Decides when a finished run's artifacts are queued and does the queuing on a serial worker. Both
 * end events meet in triggered_, where the first insert of a session id wins the right to plan,
 * and pending_ holds a trace until the device is gone. The planned job waits for the logcat
 * capture, enqueues and then signals the change. Manual uploads bypass this bookkeeping.
 */
#include "sessions/SessionUploadPlanner.h"

#include <exception>
#include <utility>

#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "support/KelvoraError.h"

namespace kelvora {

SessionUploadPlanner::SessionUploadPlanner(Dependencies deps) : deps_(std::move(deps)) {}

// Runs before any member is destroyed, so a logcat wait in progress is asked to end before the
// worker is torn down.
SessionUploadPlanner::~SessionUploadPlanner() { stopping_.request_stop(); }

bool SessionUploadPlanner::hasLiveDevice(const Uuid& sessionId) const {
    const auto bridge = deps_.registry.bridge(sessionId);
    return bridge && (bridge->serial.get() || bridge->simulatorUDID.get());
}

void SessionUploadPlanner::handleSessionCompleted(const Uuid& sessionId, std::vector<BrickTraceEntry> brickTrace) {
    bool deferred = false;
    bool planned = false;
    {
        // The device check sits inside the lock: a control end that follows the bridge's
        // removal then finds the trace kept here.
        std::lock_guard lock(mutex_);
        if (hasLiveDevice(sessionId)) {
            pending_[sessionId] = std::move(brickTrace);
            deferred = true;
        } else {
            // The insert reports false for a session already planned, and this trace is then
            // dropped.
            planned = triggered_.insert(sessionId).second;
            pending_.erase(sessionId);
        }
    }
    // Emitted after the lock is released, because a listener that reads pendingBrickTraces would
    // otherwise lock the same mutex twice.
    if (deferred) uploadsChanged.emit(sessionId);
    if (planned) plan(sessionId, std::move(brickTrace));
}

void SessionUploadPlanner::handleSessionControlEnded(const Uuid& sessionId) {
    bool stored = false;
    try {
        // The repository is read outside the lock. A failed read counts as a missing session, so
        // its kept trace is discarded and no upload is planned.
        stored = deps_.repository.fetch(sessionId).has_value();
    } catch (const std::exception&) {
        stored = false;
    }
    std::vector<BrickTraceEntry> brickTrace;
    {
        std::lock_guard lock(mutex_);
        if (!stored) {
            pending_.erase(sessionId);
        } else {
            // For a script that ended while its device lived, this claims the upload and takes the
            // kept trace. With no trace kept, the upload is planned with an empty one.
            if (!triggered_.insert(sessionId).second) return;
            if (const auto it = pending_.find(sessionId); it != pending_.end()) {
                brickTrace = std::move(it->second);
                pending_.erase(it);
            }
        }
    }
    if (!stored) {
        logger.debug("handleSessionControlEnded — session " + sessionId.toString() +
                     " is gone locally; no upload planned");
        return;
    }
    plan(sessionId, std::move(brickTrace));
}

void SessionUploadPlanner::uploadSessionManually(const Uuid& sessionId) {
    if (deps_.retrySession) {
        deps_.retrySession(sessionId);
    } else if (deps_.enqueue) {
        // A manual enqueue carries no trace and leaves triggered_ alone, so it neither uses up nor
        // repeats the automatic upload. An exception reaches the caller and skips the signal.
        deps_.enqueue(sessionId, true, {}, UploadDecision::automatic());
    }
    uploadsChanged.emit(sessionId);
}

std::map<Uuid, std::vector<BrickTraceEntry>> SessionUploadPlanner::pendingBrickTraces() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

std::set<Uuid> SessionUploadPlanner::autoUploadTriggered() const {
    std::lock_guard lock(mutex_);
    return triggered_;
}

void SessionUploadPlanner::waitUntilIdle() { worker_.sync(); }

void SessionUploadPlanner::plan(const Uuid& sessionId, std::vector<BrickTraceEntry> brickTrace) {
    worker_.async([this, sessionId, trace = std::move(brickTrace)]() mutable {
        uploadAfterRun(sessionId, std::move(trace));
    });
}

void SessionUploadPlanner::uploadAfterRun(const Uuid& sessionId, std::vector<BrickTraceEntry> brickTrace) {
    // The capture closes first, so that its file is read whole.
    if (deps_.awaitLogcat) {
        try {
            // A wait that fails or is cancelled does not stop the upload; the enqueue below
            // follows either way.
            deps_.awaitLogcat(sessionId, logcatWaitSeconds, stopping_.get_token());
        } catch (const CancellationError&) {
            // Shutting down: queue without waiting.
        } catch (const std::exception& e) {
            logger.warning("uploadAfterRun() -- logcat wait failed for session " + sessionId.toString() + ": " +
                           e.what());
        }
    }
    if (deps_.enqueue) {
        try {
            deps_.enqueue(sessionId, false, std::move(brickTrace), UploadDecision::automatic());
        } catch (const std::exception& e) {
            logger.error("uploadAfterRun() -- enqueue failed for session " + sessionId.toString() + ": " + e.what());
        }
    }
    // Reached even when the enqueue failed or none is set, so listeners refresh in those cases
    // too.
    uploadsChanged.emit(sessionId);
}

} // namespace kelvora
