#pragma once

#include <vector>

#include "domain/TeamOutboxMutation.h"
#include "support/Clock.h"

namespace kelvora {

// The queue of team mutations waiting to be pushed, in queuing order. A parked row
// (nextRetryAt at TeamOutboxMutation::distantFuture()) is never due.
class TeamOutboxRepositoryProtocol {
public:
    virtual ~TeamOutboxRepositoryProtocol() = default;
    // Rows without a retry time or whose retry time is not after `now`, oldest queued first.
    virtual std::vector<TeamOutboxMutation> fetchDue(TimePoint now) const = 0;
    // Makes every parked row due again (no attempts, no retry time, no error) in one
    // transaction; returns them as stored, oldest first. Writes nothing when none is parked.
    virtual std::vector<TeamOutboxMutation> resetParkedMutations() = 0;
    virtual void enqueue(const TeamOutboxMutation& mutation) = 0;
    // Removes the row of the mutation's id; nothing happens when it is already gone.
    virtual void remove(const TeamOutboxMutation& mutation) = 0;
    // Writes the caller's changes to a fetched row (failure bookkeeping, parking, a remapped
    // entityId). Throws the not-found error when the row is no longer stored.
    virtual void save(const TeamOutboxMutation& mutation) = 0;
};

} // namespace kelvora
