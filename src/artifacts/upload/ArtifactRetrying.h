#pragma once

#include <stop_token>

#include "support/Uuid.h"

namespace kelvora {

// Runs artifact uploads again after they were held back or failed. Blocking, no result,
// never throws.
class ArtifactRetrying {
public:
    virtual ~ArtifactRetrying() = default;
    // The tester asked to upload one session now.
    virtual void retrySession(const Uuid& sessionId, std::stop_token stop = {}) = 0;
    // Someone signed in: sessions locked for want of a user are enqueued again.
    virtual void retryLockedSessions(std::stop_token stop = {}) = 0;
    // Queue items whose back-off has expired are uploaded again.
    virtual void retryDueItems(std::stop_token stop = {}) = 0;
};

} // namespace kelvora
