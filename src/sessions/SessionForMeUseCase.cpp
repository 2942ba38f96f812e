/*
 * Records that one user has archived or restored a session, either in the local store with a
 * queued outbox change or by asking the backend. execute first checks that the session is stored,
 * then picks one of the two roads. Both take the direction fixed at construction, and both go
 * through write_ to reach the stored record.
 */
#include "sessions/SessionForMeUseCase.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "domain/TeamOutboxMutation.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "team/TeamApiClientProtocol.h"

namespace kelvora {

SessionForMeUseCase::SessionForMeUseCase(Dependencies deps, Direction direction)
    : deps_(deps), direction_(direction), write_(deps.store, deps.repository),
      logger(direction == Direction::archive ? "ArchiveSessionForMeUseCase" : "RestoreSessionForMeUseCase") {}

void SessionForMeUseCase::execute(const Uuid& sessionId, std::stop_token stop) {
    // The record returned is dropped: the call is here for its failure, which ends execute before
    // either road starts.
    write_.fetchOrFail(sessionId);

    // Stays empty when one of the three optional dependencies is unset, when the provider gives no
    // id or when its text does not parse. Each case leads to the backend.
    std::optional<Uuid> userId;
    if (deps_.outboxRepository && deps_.drainService && deps_.currentUserIdProvider) {
        if (const auto text = deps_.currentUserIdProvider()) userId = Uuid::parse(*text);
    }
    if (userId) {
        changeLocally(sessionId, *userId);
    } else {
        askBackend(sessionId, stop);
    }
}

void SessionForMeUseCase::changeLocally(const Uuid& sessionId, const Uuid& userId) {
    const bool archive = direction_ == Direction::archive;
    CatalogLocalWrite(deps_.store, *deps_.outboxRepository, *deps_.drainService, deps_.clock).commit([&] {
        // Read again inside the transaction: the change lands on the record as stored now.
        auto session = write_.fetchOrFail(sessionId);
        auto ids = session.archivedByUserIds();
        if (archive) {
            // Repeating a change leaves the list as it is: with [A, B] stored, archiving for B
            // keeps [A, B], restoring for B gives [A] and restoring again keeps [A].
            if (std::find(ids.begin(), ids.end(), userId) == ids.end()) ids.push_back(userId);
        } else {
            std::erase(ids, userId);
        }
        session.setArchivedByUserIds(ids);
        session.syncStateRaw = toRaw(EntitySyncState::pending);
        deps_.repository.save(session);
        return QueuedCatalogChange{TeamOutboxEntityType::testSession, sessionId,
                                   archive ? TeamOutboxOperation::archiveForMe : TeamOutboxOperation::restoreForMe,
                                   std::string()};
    });
    logger.info("Session " + sessionId.toString() +
                (archive ? " archived" : " restored") + " for current user locally, mutation queued");
}

void SessionForMeUseCase::askBackend(const Uuid& sessionId, std::stop_token stop) {
    const bool archive = direction_ == Direction::archive;
    logger.info(std::string(archive ? "Archiving" : "Restoring") + " session " + sessionId.toString() +
                " for current user");
    const auto answer = archive ? deps_.apiClient.archiveSessionForMe(sessionId, stop)
                                : deps_.apiClient.restoreSessionForMe(sessionId, stop);
    const auto applied = write_.apply(sessionId, answer);
    // Used for the log line only: the applied record's list counts first, then the list in the
    // answer, and 0 when neither is there.
    const auto count = applied ? applied->archivedByUserIds().size() : answer.archivedByUserIds.value_or(std::vector<Uuid>{}).size();
    logger.info("Session " + sessionId.toString() + (archive ? " archived" : " restored") +
                " — archivedBy=" + std::to_string(count) + " user(s)");
}

} // namespace kelvora
