#include "domain/script/StepProgressRegistry.h"

namespace kelvora {

StepProgressRegistry& StepProgressRegistry::shared() {
    static StepProgressRegistry registry;
    return registry;
}

void StepProgressRegistry::registerTracker(std::shared_ptr<StepProgressTracker> tracker, const Uuid& sessionId) {
    std::vector<std::shared_ptr<StepProgressTracker>> evicted; // released outside the lock
    std::lock_guard lock(mutex_);
    if (!trackers_.contains(sessionId)) registrationOrder_.push_back(sessionId);
    trackers_[sessionId] = std::move(tracker);
    while (trackers_.size() > capacity && !registrationOrder_.empty()) {
        const Uuid oldest = registrationOrder_.front();
        registrationOrder_.pop_front();
        if (auto it = trackers_.find(oldest); it != trackers_.end()) {
            evicted.push_back(std::move(it->second));
            trackers_.erase(it);
        }
    }
}

std::shared_ptr<StepProgressTracker> StepProgressRegistry::tracker(const Uuid& sessionId) const {
    std::lock_guard lock(mutex_);
    auto it = trackers_.find(sessionId);
    return it == trackers_.end() ? nullptr : it->second;
}

} // namespace kelvora
