/*
 * Serialises work per session through a map of lanes under one mutex and one condition variable.
 * acquire hands out a Lane whose destructor calls release, so this object must outlive its lanes.
 * A map entry stays only while its lane is held or waited for.
 */
#include "artifacts/enqueue/SessionUploadLanes.h"

namespace kelvora {

SessionUploadLanes::Lane::Lane(Lane&& other) noexcept : owner_(other.owner_), sessionId_(other.sessionId_) {
    // The moved-from Lane must not release in its destructor, or the session would be freed while
    // the new Lane holds it.
    other.owner_ = nullptr;
}

SessionUploadLanes::Lane::~Lane() {
    if (owner_) owner_->release(sessionId_);
}

std::optional<SessionUploadLanes::Lane> SessionUploadLanes::acquire(const Uuid& sessionId, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    auto& entry = lanes_[sessionId];
    // Counted before waiting, so that release keeps the entry this reference points at.
    ++entry.waiting;
    // The map's nodes stay put while others insert, so the reference outlives the waits.
    const bool free = freed_.wait(lock, stop, [&entry] { return !entry.held; });
    --entry.waiting;
    if (!free) {
        if (!entry.held && entry.waiting == 0) lanes_.erase(sessionId);
        return std::nullopt;
    }
    entry.held = true;
    return Lane(this, sessionId);
}

void SessionUploadLanes::release(const Uuid& sessionId) {
    {
        std::lock_guard lock(mutex_);
        auto it = lanes_.find(sessionId);
        if (it == lanes_.end()) return;
        it->second.held = false;
        if (it->second.waiting == 0) lanes_.erase(it);
    }
    // One condition serves all sessions; waking a single waiter might pick one of another session
    // and leave the right one asleep.
    freed_.notify_all();
}

bool SessionUploadLanes::isBusy(const Uuid& sessionId) const {
    std::lock_guard lock(mutex_);
    const auto it = lanes_.find(sessionId);
    return it != lanes_.end() && it->second.held;
}

int SessionUploadLanes::waitingCount(const Uuid& sessionId) const {
    std::lock_guard lock(mutex_);
    const auto it = lanes_.find(sessionId);
    return it == lanes_.end() ? 0 : it->second.waiting;
}

} // namespace kelvora
