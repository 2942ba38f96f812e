#pragma once

#include <string>
#include <utility>

#include "sessions/SessionAnswerWrite.h"
#include "support/AppLogger.h"

namespace kelvora {

class ModelStore;
class TeamApiClientProtocol;
class TestSessionRepositoryProtocol;

// What the online-only session use cases share: one request to the backend, whose answer (the
// whole session record) is applied to the stored record. Nothing is queued or retried, and
// nothing changes locally before the answer. Blocking: call them on a worker thread.
class SessionOnlineUseCase {
public:
    struct Dependencies {
        TeamApiClientProtocol& apiClient;
        TestSessionRepositoryProtocol& repository;
        ModelStore& store;
    };

    virtual ~SessionOnlineUseCase() = default;

protected:
    SessionOnlineUseCase(Dependencies deps, std::string category)
        : deps_(deps), write_(deps.store, deps.repository), logger(std::move(category)) {}

    Dependencies deps_;
    SessionAnswerWrite write_;

public:
    const AppLogger logger;
};

} // namespace kelvora
