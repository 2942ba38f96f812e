#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "domain/TeamOutboxEntityType.h"
#include "domain/TeamOutboxOperation.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// One change to a team entity that still has to reach the backend. Unique by id.
struct TeamOutboxMutation {
    Uuid id{};
    std::string entityTypeRaw{};
    Uuid entityId{};
    std::string operationRaw{};
    std::string payloadJSON{}; // the empty text for operations that send no body
    std::int64_t attempts = 0;
    std::optional<std::string> lastError{};
    std::optional<TimePoint> nextRetryAt{}; // absent: due at once; distantFuture(): parked
    TimePoint queuedAt{};

    // The retry time of a parked record: after every real time, and still representable.
    static TimePoint distantFuture();

    TeamOutboxMutation() = default;
    // Queued and due: a new id, no attempts, queued at the clock's now.
    TeamOutboxMutation(TeamOutboxEntityType entityType, Uuid entityId, TeamOutboxOperation operation,
                       std::string payloadJSON, const Clock& clock = Clock::system());

    // Unmatched text reads as update.
    TeamOutboxOperation operation() const { return fromRaw(operationRaw, TeamOutboxOperation::update); }
    // Unmatched text reads as no kind.
    std::optional<TeamOutboxEntityType> entityType() const { return fromRaw<TeamOutboxEntityType>(entityTypeRaw); }
    bool isParked() const { return nextRetryAt && *nextRetryAt >= distantFuture(); }
    bool isDue(TimePoint now) const { return !nextRetryAt || *nextRetryAt <= now; }

    friend bool operator==(const TeamOutboxMutation&, const TeamOutboxMutation&) = default;
};

} // namespace kelvora
