#pragma once

#include <stop_token>

#include "support/Uuid.h"

namespace kelvora {

// The upload of one session's queued artifacts, as the enqueue starts it. Blocking; it
// records its outcome as the session's upload state and never throws.
class SessionArtifactUploading {
public:
    virtual ~SessionArtifactUploading() = default;
    virtual void execute(const Uuid& sessionId, std::stop_token stop) = 0;
};

} // namespace kelvora
