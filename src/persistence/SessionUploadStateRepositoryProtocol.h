#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/SessionUploadState.h"
#include "support/Uuid.h"

namespace kelvora {

// The upload state of each session, one row per session.
class SessionUploadStateRepositoryProtocol {
public:
    virtual ~SessionUploadStateRepositoryProtocol() = default;
    // Writes the session's status and reason (no reason clears a stored one) with updatedAt
    // now, then announces the change once; a failed write throws and announces nothing.
    virtual void upsert(const Uuid& sessionId, ArtifactSyncStatus status, const std::optional<std::string>& reason) = 0;
    virtual std::optional<SessionUploadState> fetch(const Uuid& sessionId) const = 0;
    // Every row, in no particular order.
    virtual std::vector<SessionUploadState> fetchAll() const = 0;
};

} // namespace kelvora
