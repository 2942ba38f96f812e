#include "artifacts/upload/SessionUploadRunner.h"

#include "artifacts/enqueue/SessionArtifactUploading.h"
#include "artifacts/enqueue/SessionUploadLanes.h"

namespace kelvora {

void SessionUploadRunner::run(const Uuid& sessionId, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    auto& slot = entries_[sessionId];
    if (!slot) slot = std::make_shared<Entry>();
    const auto entry = slot;
    ++entry->users;
    while (!stop.stop_requested()) {
        if (entry->waiting) {
            // Share the pending run; when its caller gave up without running, try again.
            const auto round = entry->round;
            changed_.wait(lock, stop, [&] { return entry->round != round; });
            if (entry->round != round && entry->lastRan) break;
            continue;
        }
        entry->waiting = true;
        lock.unlock();
        bool ran = false;
        {
            auto lane = lanes_.acquire(sessionId, stop);
            lock.lock();
            // Whoever asks from now on needs a run that starts after this one.
            entry->waiting = false;
            lock.unlock();
            if (lane) {
                upload_.execute(sessionId, stop);
                ran = true;
            }
        }
        lock.lock();
        ++entry->round;
        entry->lastRan = ran;
        changed_.notify_all();
        break;
    }
    if (--entry->users == 0) entries_.erase(sessionId);
}

int SessionUploadRunner::requestsFor(const Uuid& sessionId) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(sessionId);
    return it == entries_.end() ? 0 : it->second->users;
}

} // namespace kelvora
