#include "artifacts/upload/RetryFailedUploadsUseCase.h"

#include <set>

#include "artifacts/upload/SessionUploadRunner.h"
#include "persistence/SessionUploadStateRepositoryProtocol.h"
#include "persistence/UploadQueueRepositoryProtocol.h"
#include "support/Clock.h"

namespace kelvora {

void RetryFailedUploadsUseCase::collapse(const Uuid& sessionId) {
    try {
        const int removed = uploadQueueRepository_.collapseDuplicates(sessionId);
        if (removed > 0)
            logger_.info("🔁 🧹 collapsed " + std::to_string(removed) + " duplicate queue row(s) for session " +
                         sessionId.toString());
    } catch (const std::exception&) {
    }
}

void RetryFailedUploadsUseCase::retrySession(const Uuid& sessionId, std::stop_token stop) {
    std::size_t queued = 0;
    try {
        queued = uploadQueueRepository_.fetchForSession(sessionId).size();
    } catch (const std::exception&) {
    }
    if (queued > 0) {
        logger_.info("🔁 retry session=" + sessionId.toString() + " — queued=" + std::to_string(queued) +
                     " → re-run upload");
        collapse(sessionId);
        try {
            uploadQueueRepository_.resetRetries(sessionId);
        } catch (const std::exception&) {
        }
        uploadUseCase_.run(sessionId, std::move(stop));
        return;
    }
    logger_.info("🔁 retry session=" + sessionId.toString() + " — queued=0 → re-enqueue (manual)");
    enqueueUseCase_(sessionId, true, {}, UploadDecision::automatic());
}

void RetryFailedUploadsUseCase::retryLockedSessions(std::stop_token stop) {
    std::vector<SessionUploadState> rows;
    try {
        rows = sessionUploadStateRepository_.fetchAll();
    } catch (const std::exception&) {
    }
    std::vector<Uuid> ids;
    for (const auto& row : rows)
        if (row.status() == ArtifactSyncStatus::locked) ids.push_back(row.sessionId);
    logger_.info("🔁 sign-in retry — " + std::to_string(ids.size()) + " locked session(s) to re-enqueue");
    for (const auto& id : ids) {
        if (stop.stop_requested()) return;
        enqueueUseCase_(id, false, {}, UploadDecision::automatic());
    }
}

void RetryFailedUploadsUseCase::retryDueItems(std::stop_token stop) {
    const auto now = clock_.now();
    std::vector<UploadQueueItem> due;
    try {
        due = uploadQueueRepository_.fetchDue(maxAttempts, now);
    } catch (const std::exception&) {
    }
    // Several due items of one session make one run of it, in the order they first appear.
    std::vector<Uuid> sessions;
    std::set<Uuid> seen;
    for (const auto& item : due)
        if (seen.insert(item.sessionId).second) sessions.push_back(item.sessionId);
    if (sessions.empty()) return;
    logger_.info("🔁 pending retry — " + std::to_string(due.size()) + " due item(s) across " +
                 std::to_string(sessions.size()) + " session(s)");
    for (const auto& id : sessions) {
        if (stop.stop_requested()) return;
        collapse(id);
        uploadUseCase_.run(id, stop);
    }
}

} // namespace kelvora
