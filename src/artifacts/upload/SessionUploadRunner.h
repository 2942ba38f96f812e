#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <unordered_map>

#include "support/Uuid.h"

namespace kelvora {

class SessionArtifactUploading;
class SessionUploadLanes;

// Runs a session's upload inside the session's lane, for callers that do not hold it (the
// retry passes). Requests for a session fold: while one caller waits for the lane, others
// asking for the same session share its run instead of queueing runs of their own, so a
// burst of requests during a run yields exactly one more run after it.
class SessionUploadRunner {
public:
    SessionUploadRunner(SessionUploadLanes& lanes, SessionArtifactUploading& upload) : lanes_(lanes), upload_(upload) {}
    SessionUploadRunner(const SessionUploadRunner&) = delete;
    SessionUploadRunner& operator=(const SessionUploadRunner&) = delete;

    // Blocks until a run that started after this call has ended (or `stop` is requested).
    void run(const Uuid& sessionId, std::stop_token stop = {});
    // Callers inside run() for the session: running, waiting for the lane, or sharing a wait.
    int requestsFor(const Uuid& sessionId) const;

private:
    struct Entry {
        bool waiting = false;   // a caller waits for the lane on behalf of all
        std::uint64_t round = 0; // counts the ends of such waits
        bool lastRan = false;   // whether the last of them ran the upload
        int users = 0;
    };

    SessionUploadLanes& lanes_;
    SessionArtifactUploading& upload_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::unordered_map<Uuid, std::shared_ptr<Entry>> entries_;
};

} // namespace kelvora
