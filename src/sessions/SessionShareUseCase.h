#pragma once

#include <stop_token>

#include "sessions/SessionOnlineUseCase.h"
#include "support/Uuid.h"

namespace kelvora {

// Sharing a session with one teammate, or withdrawing it, online only: the backend is asked
// and its answer, the whole session record, is applied to the stored record. The recipient
// list is only ever replaced by the answer. Blocking: call it on a worker thread.
class SessionShareUseCase : public SessionOnlineUseCase {
public:
    // Fails with AppError.validation "Test session not found." for an id not stored, and a share
    // with the session's owner with "You can't share a session with yourself.", both before any
    // request; the backend's failure reaches the caller with the record unchanged.
    void execute(const Uuid& sessionId, const Uuid& recipientUserId, std::stop_token stop = {});

protected:
    enum class Direction { share, unshare };
    SessionShareUseCase(Dependencies deps, Direction direction);

private:
    Direction direction_;
};

// Adds one recipient to a session.
class ShareTestSessionUseCase final : public SessionShareUseCase {
public:
    explicit ShareTestSessionUseCase(Dependencies deps) : SessionShareUseCase(deps, Direction::share) {}
};

// Removes one recipient from a session; the owner's id is not refused.
class UnshareTestSessionUseCase final : public SessionShareUseCase {
public:
    explicit UnshareTestSessionUseCase(Dependencies deps) : SessionShareUseCase(deps, Direction::unshare) {}
};

} // namespace kelvora
