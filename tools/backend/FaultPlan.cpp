/*
 * Picks the scripted fault that answers a request: the list is searched in the order the faults
 * were added, the first one to pass method, path and chance wins, and a used-up entry leaves the
 * list.
 */
#include "FaultPlan.h"

namespace kelvora::backend {

namespace {
bool pathMatches(const std::string& pattern, const std::string& path) {
    if (!pattern.empty() && pattern.back() == '*')
        return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == path;
}
} // namespace

void FaultPlan::add(Fault fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

void FaultPlan::clear() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

void FaultPlan::seed(std::uint64_t seed) {
    std::lock_guard lock(mutex_);
    random_.seed(seed);
}

std::optional<Fault> FaultPlan::take(const std::string& method, const std::string& path) {
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!it->method.empty() && it->method != method) continue;
        if (!pathMatches(it->path, path)) continue;
        if (it->probability < 1.0) {
            std::uniform_real_distribution<double> dist(0.0, 1.0);
            if (dist(random_) >= it->probability) continue;
        }
        // Copied first, because erasing the entry would leave `it` dangling; a fault with count 2
        // answers twice and is gone after the second.
        Fault hit = *it;
        if (it->count > 0 && --it->count == 0) faults_.erase(it);
        return hit;
    }
    return std::nullopt;
}

} // namespace kelvora::backend
