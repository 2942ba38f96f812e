/*
 * Maps session ids to their control bridges under one mutex. Registering also gives the bridge a
 * pointer back to this registry, which its device stop uses to unregister itself. Lookups hand out
 * shared pointers, so a bridge stays usable for a caller after its removal.
 */
#include "control/SessionControlRegistry.h"

#include "control/SessionControlBridge.h"

namespace kelvora {

SessionControlRegistry& SessionControlRegistry::shared() {
    static SessionControlRegistry instance;
    return instance;
}

void SessionControlRegistry::registerBridge(const Uuid& sessionId, std::shared_ptr<SessionControlBridge> bridge) {
    if (bridge) bridge->registry_.store(this);
    std::lock_guard lock(mutex_);
    // A null bridge is stored as an entry too, which is why unregister tests the pointer before
    // using it.
    bridges_[sessionId] = std::move(bridge);
}

std::shared_ptr<SessionControlBridge> SessionControlRegistry::bridge(const Uuid& sessionId) const {
    std::lock_guard lock(mutex_);
    const auto it = bridges_.find(sessionId);
    return it == bridges_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<SessionControlBridge>> SessionControlRegistry::allBridges() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<SessionControlBridge>> all;
    all.reserve(bridges_.size());
    for (const auto& [id, bridge] : bridges_) all.push_back(bridge);
    return all;
}

void SessionControlRegistry::unregister(const Uuid& sessionId) {
    std::shared_ptr<SessionControlBridge> removed;
    ControlEnded ended;
    {
        std::lock_guard lock(mutex_);
        const auto it = bridges_.find(sessionId);
        if (it == bridges_.end()) return;
        removed = std::move(it->second);
        bridges_.erase(it);
        // Copied under the lock and called after it is released, so the callback may use the
        // registry without deadlock.
        ended = onControlEnded_;
    }
    if (removed && removed->forceTask.get()) {
        // take empties the handle before the cancel action runs, so the bridge no longer offers a
        // cancelled watcher as armed.
        if (auto cancel = removed->forceTask.take()) cancel();
    }
    if (ended) ended(sessionId);
}

void SessionControlRegistry::setOnControlEnded(ControlEnded callback) {
    std::lock_guard lock(mutex_);
    onControlEnded_ = std::move(callback);
}

} // namespace kelvora
