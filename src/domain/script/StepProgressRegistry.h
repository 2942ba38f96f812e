#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "domain/script/StepProgressTracker.h"
#include "support/Uuid.h"

namespace kelvora {

// The step trackers of the running sessions, by session id. Holds at most 256: registering
// more evicts the earliest registered sessions. Thread-safe.
class StepProgressRegistry {
public:
    static constexpr std::size_t capacity = 256;

    static StepProgressRegistry& shared();

    // Stores the tracker under the session, replacing an earlier one (whose place in the
    // registration order stays).
    void registerTracker(std::shared_ptr<StepProgressTracker> tracker, const Uuid& sessionId);
    std::shared_ptr<StepProgressTracker> tracker(const Uuid& sessionId) const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<Uuid, std::shared_ptr<StepProgressTracker>> trackers_;
    std::deque<Uuid> registrationOrder_;
};

} // namespace kelvora
