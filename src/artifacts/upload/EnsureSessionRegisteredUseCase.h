#pragma once

#include <functional>
#include <stop_token>

#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

struct CreateTestSessionRequestDTO;
class TestSessionRepositoryProtocol;

// Sends the local test session to the backend before its artifacts go there. Keeps no record
// of earlier registrations: every call sends the session again and the backend's answer
// decides.
class EnsureSessionRegisteredUseCase {
public:
    // Sends the registration record; throws the backend's error unchanged.
    using Register = std::function<void(const CreateTestSessionRequestDTO& record, std::stop_token stop)>;

    EnsureSessionRegisteredUseCase(TestSessionRepositoryProtocol& sessionRepository, Register registerSession,
                                   AppLogger logger = AppLogger("EnsureSessionRegistered"))
        : sessionRepository_(sessionRepository), register_(std::move(registerSession)), logger_(std::move(logger)) {}

    // Returns when the backend has the session, or when it is not stored locally (warned).
    // The errors of the local read and of the registration reach the caller unchanged.
    void execute(const Uuid& sessionId, std::stop_token stop = {});

private:
    TestSessionRepositoryProtocol& sessionRepository_;
    Register register_;
    AppLogger logger_;
};

} // namespace kelvora
