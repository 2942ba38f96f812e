#pragma once

#include <stop_token>

#include "sessions/SessionOnlineUseCase.h"
#include "support/Uuid.h"

namespace kelvora {

// Attaching or detaching one tag on one session, online only: the backend is asked and its
// answer, the whole session record, is applied to the stored record. The tag list is only ever
// replaced by the answer. Blocking: call it on a worker thread.
class SessionTagUseCase : public SessionOnlineUseCase {
public:
    // Fails with AppError.validation "Test session not found." for an id not stored, before any
    // request; the backend's failure reaches the caller with the record unchanged.
    void execute(const Uuid& sessionId, const Uuid& tagId, std::stop_token stop = {});

protected:
    enum class Direction { assign, unassign };
    SessionTagUseCase(Dependencies deps, Direction direction);

private:
    Direction direction_;
};

// Attaches a tag to a session.
class AssignSessionTagUseCase final : public SessionTagUseCase {
public:
    explicit AssignSessionTagUseCase(Dependencies deps) : SessionTagUseCase(deps, Direction::assign) {}
};

// Detaches a tag from a session.
class UnassignSessionTagUseCase final : public SessionTagUseCase {
public:
    explicit UnassignSessionTagUseCase(Dependencies deps) : SessionTagUseCase(deps, Direction::unassign) {}
};

} // namespace kelvora
