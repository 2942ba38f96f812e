#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <unordered_map>

#include "support/Uuid.h"

namespace kelvora {

// One lane per session, shared by the enqueue and the upload of that session's artifacts, so
// that two of them never work on the same session at once. A caller that finds the lane busy
// waits its turn; sessions do not wait for each other.
class SessionUploadLanes {
public:
    // Holds the session's lane until destroyed.
    class Lane {
    public:
        Lane(Lane&& other) noexcept;
        Lane& operator=(Lane&&) = delete;
        Lane(const Lane&) = delete;
        Lane& operator=(const Lane&) = delete;
        ~Lane();

    private:
        friend class SessionUploadLanes;
        Lane(SessionUploadLanes* owner, Uuid sessionId) : owner_(owner), sessionId_(sessionId) {}
        SessionUploadLanes* owner_;
        Uuid sessionId_;
    };

    SessionUploadLanes() = default;
    SessionUploadLanes(const SessionUploadLanes&) = delete;
    SessionUploadLanes& operator=(const SessionUploadLanes&) = delete;

    // Blocks until the session's lane is free and takes it; nothing when `stop` is requested
    // first.
    std::optional<Lane> acquire(const Uuid& sessionId, std::stop_token stop = {});
    bool isBusy(const Uuid& sessionId) const;
    // How many callers wait for the session's lane.
    int waitingCount(const Uuid& sessionId) const;

private:
    struct Entry {
        bool held = false;
        int waiting = 0;
    };
    void release(const Uuid& sessionId);

    mutable std::mutex mutex_;
    std::condition_variable_any freed_;
    std::unordered_map<Uuid, Entry> lanes_;
};

} // namespace kelvora
