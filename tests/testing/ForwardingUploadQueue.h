/*
 * Passes arguments, results and exceptions through unchanged and keeps no state beyond a reference
 * to the wrapped queue. A subclass overrides just the method it wants to count or fail, and the
 * rest keeps working on the wrapped queue.
 */
#pragma once

#include "persistence/UploadQueueRepositoryProtocol.h"

namespace kelvora::testing {

// The store's upload queue, every call passed on; tests override what they watch or break.
class ForwardingUploadQueue : public UploadQueueRepositoryProtocol {
public:
    // `inner` is not owned and must outlive this object.
    explicit ForwardingUploadQueue(UploadQueueRepositoryProtocol& inner) : inner_(inner) {}

    void enqueue(const std::vector<UploadQueueItem>& items) override { inner_.enqueue(items); }
    std::vector<UploadQueueItem> fetchDue(std::int64_t maxAttempts, TimePoint now) const override {
        return inner_.fetchDue(maxAttempts, now);
    }
    std::vector<UploadQueueItem> fetchForSession(const Uuid& sessionId) const override {
        return inner_.fetchForSession(sessionId);
    }
    void recordFailure(const Uuid& id, const std::string& error, TimePoint next) override {
        inner_.recordFailure(id, error, next);
    }
    std::optional<UploadQueueItem> fetch(const Uuid& id) const override { return inner_.fetch(id); }
    void resetRetries(const Uuid& sessionId) override { inner_.resetRetries(sessionId); }
    int collapseDuplicates(const Uuid& sessionId) override { return inner_.collapseDuplicates(sessionId); }
    void remove(const Uuid& id) override { inner_.remove(id); }

private:
    // Private, so an override that still wants the normal effect calls the ForwardingUploadQueue
    // version of the method.
    UploadQueueRepositoryProtocol& inner_;
};

} // namespace kelvora::testing
