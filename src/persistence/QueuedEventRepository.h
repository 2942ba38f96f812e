#pragma once

#include <cstdint>
#include <vector>

#include "domain/QueuedEvent.h"

namespace kelvora {

class ModelStore;

// The queue of usage events in the model store, oldest (createdAt, then insertion) first.
// Each operation is one transaction; thread-safe through the store.
class QueuedEventRepository {
public:
    explicit QueuedEventRepository(ModelStore& store) : store_(store) {}

    // Returns the event as stored (with its row identity).
    QueuedEvent insert(QueuedEvent event);
    // The oldest `limit` events (all of them when limit is 0).
    std::vector<QueuedEvent> fetchOldest(std::size_t limit = 0) const;
    std::int64_t count() const;
    // Deletes the events with these row identities.
    void remove(const std::vector<std::int64_t>& rowIds);
    // Counts one more failed send for each event; deletes and returns those that reached
    // more than `maxAttempts`.
    std::vector<QueuedEvent> recordFailedSend(const std::vector<std::int64_t>& rowIds, std::int64_t maxAttempts);
    // Deletes every queued event; returns how many there were.
    std::int64_t removeAll();

private:
    ModelStore& store_;
};

} // namespace kelvora
