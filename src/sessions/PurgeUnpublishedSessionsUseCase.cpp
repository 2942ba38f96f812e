/*
 * Goes through the sessions the repository returns, lets isCandidate choose, and calls
 * deleteRemote for each one chosen, counting the outcomes. Failures stay inside the loop, so one
 * session's error does not stop the rest.
 */
#include "sessions/PurgeUnpublishedSessionsUseCase.h"

#include <exception>
#include <vector>

#include "domain/TestSession.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestSessionArtifactRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "team/TeamApiError.h"

namespace kelvora {

PurgeUnpublishedSessionsUseCase::PurgeUnpublishedSessionsUseCase(Dependencies deps, AppLogger logger)
    : deps_(std::move(deps)), logger_(std::move(logger)) {}

bool PurgeUnpublishedSessionsUseCase::isCandidate(const TestSession& session, const std::optional<Uuid>& user) const {
    // A session owned by someone else is refused; one without an owner goes on to the publication
    // checks.
    if (session.ownerID && Uuid::parse(*session.ownerID) != user) return false;
    // Without a test case, or when the case is no longer stored, only the artifacts decide.
    if (session.testCaseId) {
        try {
            const auto testCase = deps_.testCaseRepository.fetch(*session.testCaseId);
            if (testCase && testCase->statusRaw == "ready") return false;
        } catch (const std::exception&) {
            // an unreadable case counts as not ready
        }
    }
    std::vector<TestSessionArtifact> artifacts;
    try {
        artifacts = deps_.artifactRepository.fetchForSession(session.id);
    } catch (const std::exception&) {
        // an unreadable list counts as no uploaded artifact
    }
    // A single uploaded artifact is enough to keep the session.
    for (const auto& artifact : artifacts)
        if (artifact.syncStatusRaw == "uploaded") return false;
    return true;
}

PurgeUnpublishedSessionsUseCase::Counts PurgeUnpublishedSessionsUseCase::execute() const {
    // An unset check counts as unavailable. The counts returned are then all zero, as they are
    // when the sessions cannot be read.
    if (!deps_.isBackendAvailable || !deps_.isBackendAvailable()) {
        logger_.warning("🧹 purge skipped — backend unavailable; серверный GC подчистит");
        return {};
    }
    std::vector<TestSession> sessions;
    try {
        sessions = deps_.sessionRepository.fetchAll(true);
    } catch (const std::exception&) {
        return {};
    }
    // Read once, so the whole run judges ownership against the same user.
    const std::optional<Uuid> user = deps_.currentUserIdProvider ? deps_.currentUserIdProvider() : std::nullopt;
    Counts counts;
    for (const auto& session : sessions) {
        if (!isCandidate(session, user)) continue;
        // Counted before the attempt; each outcome below then adds one to deleted or failed, which
        // keeps the sum equal to candidates.
        ++counts.candidates;
        const std::string id = session.id.toString();
        try {
            deps_.deleteRemote(session.id);
            ++counts.deleted;
            logger_.info("🧹 purged unpublished session " + id + " from backend");
        } catch (const TeamApiError& e) {
            // Absence is the goal, so a session the backend does not have counts as deleted.
            if (e.kind() == TeamApiError::Case::notFound) {
                ++counts.deleted;
                logger_.debug("🧹 session " + id + " not on backend (404) — nothing to purge");
            } else {
                ++counts.failed;
                logger_.warning("🧹 purge failed for " + id + ": " + e.what() + " — серверный GC подчистит");
            }
        } catch (const std::exception& e) {
            ++counts.failed;
            logger_.warning("🧹 purge failed for " + id + ": " + e.what() + " — серверный GC подчистит");
        }
    }
    return counts;
}

} // namespace kelvora
