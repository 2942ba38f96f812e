/*
 * Looks up a stored session and merges a backend answer into it.
 */
#include "sessions/SessionAnswerWrite.h"

#include "persistence/ModelStore.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "support/AppError.h"
#include "team/records/TestSessionRecords.h"
#include "team/sync/TeamRecordMapping.h"

namespace kelvora {

TestSession SessionAnswerWrite::fetchOrFail(const Uuid& sessionId) const {
    auto session = repository_.fetch(sessionId);
    // A missing session is an error here, whereas apply returns nullopt, since the record may
    // disappear while the backend is answering.
    if (!session) throw AppError::validation("Test session not found.");
    return std::move(*session);
}

std::optional<TestSession> SessionAnswerWrite::apply(const Uuid& sessionId, const TestSessionDTO& answer) const {
    return store_.write([&](ModelStore::Connection&) -> std::optional<TestSession> {
        auto current = repository_.fetch(sessionId);
        if (!current) return std::nullopt;
        updateTestSession(*current, answer);
        repository_.save(*current);
        // Returns the merged record, so the caller need not fetch it again.
        return current;
    });
}

} // namespace kelvora
