#include "artifacts/upload/EnsureSessionRegisteredUseCase.h"

#include "persistence/TestSessionRepositoryProtocol.h"
#include "team/records/TestSessionRecords.h"

namespace kelvora {

void EnsureSessionRegisteredUseCase::execute(const Uuid& sessionId, std::stop_token stop) {
    const auto session = sessionRepository_.fetch(sessionId);
    if (!session) {
        logger_.warning("session " + sessionId.toString() + " not found locally — skipping registration");
        return;
    }
    register_(CreateTestSessionRequestDTO(*session), std::move(stop));
    logger_.info("ensured session " + sessionId.toString() + " is registered on the backend");
}

} // namespace kelvora
