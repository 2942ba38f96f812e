#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/UploadQueueItem.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The durable queue of staged artifact files waiting for upload, with retry bookkeeping.
class UploadQueueRepositoryProtocol {
public:
    virtual ~UploadQueueRepositoryProtocol() = default;
    // Stores the new items in one transaction, in order.
    virtual void enqueue(const std::vector<UploadQueueItem>& items) = 0;
    // Items with fewer than `maxAttempts` attempts whose retry time is none or not after
    // `now`, oldest queued first.
    virtual std::vector<UploadQueueItem> fetchDue(std::int64_t maxAttempts, TimePoint now) const = 0;
    // The session's items, oldest queued first.
    virtual std::vector<UploadQueueItem> fetchForSession(const Uuid& sessionId) const = 0;
    // Counts one more attempt with its error and next retry time; throws AppError.database
    // when no item has the id.
    virtual void recordFailure(const Uuid& id, const std::string& error, TimePoint nextRetryAt) = 0;
    virtual std::optional<UploadQueueItem> fetch(const Uuid& id) const = 0;
    // Makes the session's items due again with no attempts; their last errors stay.
    virtual void resetRetries(const Uuid& sessionId) = 0;
    // Keeps one item per kind (per digest for screenshots) of the session, the one with the
    // fewest attempts and then the oldest; screenshots without a digest are all kept.
    // Returns the number of items removed.
    virtual int collapseDuplicates(const Uuid& sessionId) = 0;
    // Removes the item; nothing happens when it is not stored.
    virtual void remove(const Uuid& id) = 0;
};

} // namespace kelvora
