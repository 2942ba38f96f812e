#pragma once

#include <map>
#include <mutex>
#include <set>

#include "support/Uuid.h"

namespace kelvora {

// Sessions whose cached artifact files are in use (a review being loaded, a folder being
// materialized): the cache eviction leaves their files alone while a pin is held. Thread-safe.
class ArtifactPinSet {
public:
    // Holds the session pinned until it goes away. Movable, not copyable.
    class Pin {
    public:
        Pin() = default;
        Pin(Pin&& other) noexcept : set_(other.set_), sessionId_(other.sessionId_) { other.set_ = nullptr; }
        Pin& operator=(Pin&& other) noexcept;
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;
        ~Pin() { release(); }
        void release();

    private:
        friend class ArtifactPinSet;
        Pin(ArtifactPinSet& set, const Uuid& sessionId) : set_(&set), sessionId_(sessionId) {}
        ArtifactPinSet* set_ = nullptr;
        Uuid sessionId_{};
    };

    [[nodiscard]] Pin pin(const Uuid& sessionId);
    bool isPinned(const Uuid& sessionId) const;
    std::set<Uuid> pinnedSessions() const;

private:
    void unpin(const Uuid& sessionId);

    mutable std::mutex mutex_;
    std::map<Uuid, int> counts_;
};

} // namespace kelvora
