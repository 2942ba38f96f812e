/*
 * Counts pins per session, so a session stays pinned until the last Pin on it is released. A
 * session is in the map only while its count is above zero, which lets the queries test presence
 * alone. A Pin keeps a plain pointer to its set, so the set must outlive it.
 */
#include "artifacts/download/ArtifactPinSet.h"

namespace kelvora {

ArtifactPinSet::Pin& ArtifactPinSet::Pin::operator=(Pin&& other) noexcept {
    if (this != &other) {
        // The session held so far is unpinned first; overwriting the members would leave its count
        // raised for good.
        release();
        set_ = other.set_;
        sessionId_ = other.sessionId_;
        other.set_ = nullptr;
    }
    return *this;
}

void ArtifactPinSet::Pin::release() {
    if (set_) set_->unpin(sessionId_);
    set_ = nullptr;
}

ArtifactPinSet::Pin ArtifactPinSet::pin(const Uuid& sessionId) {
    std::lock_guard lock(mutex_);
    ++counts_[sessionId];
    return Pin(*this, sessionId);
}

bool ArtifactPinSet::isPinned(const Uuid& sessionId) const {
    std::lock_guard lock(mutex_);
    return counts_.count(sessionId) != 0;
}

std::set<Uuid> ArtifactPinSet::pinnedSessions() const {
    std::lock_guard lock(mutex_);
    std::set<Uuid> out;
    for (const auto& [id, count] : counts_) out.insert(id);
    return out;
}

void ArtifactPinSet::unpin(const Uuid& sessionId) {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(sessionId);
    // With two pins the first release takes 2 to 1 and keeps the entry, the second reaches 0 and
    // erases it.
    if (it != counts_.end() && --it->second <= 0) counts_.erase(it);
}

} // namespace kelvora
