#pragma once

#include <stop_token>

#include "catalog/CatalogWritePath.h"
#include "sessions/SessionAnswerWrite.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class ModelStore;
class TeamApiClientProtocol;
class TeamOutboxDraining;
class TeamOutboxRepositoryProtocol;
class TestSessionRepositoryProtocol;

// Archiving or restoring a session for the signed-in user alone. With the outbox, the drain
// and a signed-in user whose id is UUID text, the change is local: the user's id goes into or
// out of the session's archivedByUserIds, the session turns "pending" and one outbox row is
// queued, all in one store transaction, and a drain pass is asked for without waiting.
// Otherwise the backend is asked at once and its answer applied to the stored record.
// Blocking (the remote road waits for the backend): call it on a worker thread.
class SessionForMeUseCase {
public:
    struct Dependencies {
        TeamApiClientProtocol& apiClient;
        TestSessionRepositoryProtocol& repository;
        ModelStore& store;
        TeamOutboxRepositoryProtocol* outboxRepository = nullptr; // optional
        TeamOutboxDraining* drainService = nullptr;               // optional
        CurrentUserIdProvider currentUserIdProvider{};            // optional
        const Clock& clock = Clock::system();
    };

    virtual ~SessionForMeUseCase() = default;

    // Fails with AppError.validation "Test session not found." for an id not stored, before
    // any change or request; store and backend failures reach the caller unchanged, with
    // nothing changed.
    void execute(const Uuid& sessionId, std::stop_token stop = {});

protected:
    enum class Direction { archive, restore };
    SessionForMeUseCase(Dependencies deps, Direction direction);

private:
    void changeLocally(const Uuid& sessionId, const Uuid& userId);
    void askBackend(const Uuid& sessionId, std::stop_token stop);

    Dependencies deps_;
    Direction direction_;
    SessionAnswerWrite write_;

public:
    const AppLogger logger;
};

} // namespace kelvora
