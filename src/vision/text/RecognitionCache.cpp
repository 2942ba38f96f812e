/*
 * Keeps recent recognition results in a list ordered by last use and searched linearly under one
 * mutex, where a hit moves its entry to the front and a store trims from the back.
 */
#include "vision/text/RecognitionCache.h"

#include <algorithm>

namespace kelvora {

std::optional<std::vector<TextObservation>> RecognitionCache::find(const RecognitionCacheKey& key) {
    std::lock_guard guard(lock_);
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return std::nullopt;
    // Splicing only relinks the node, so the hit is now the front entry; the caller gets a copy,
    // which later evictions can't touch.
    entries_.splice(entries_.begin(), entries_, it);
    return entries_.front().second;
}

void RecognitionCache::store(const RecognitionCacheKey& key, std::vector<TextObservation> observations) {
    if (capacity_ == 0) return;
    std::lock_guard guard(lock_);
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (it != entries_.end()) entries_.erase(it);
    entries_.emplace_front(key, std::move(observations));
    while (entries_.size() > capacity_) entries_.pop_back();
}

std::size_t RecognitionCache::size() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

void RecognitionCache::clear() {
    std::lock_guard guard(lock_);
    entries_.clear();
}

} // namespace kelvora
