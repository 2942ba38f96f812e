#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// A usage event waiting to be sent. Duplicates are allowed; the store's identity (rowId) tells
// two records apart.
struct QueuedEvent {
    std::int64_t rowId = 0; // 0 until stored
    Uuid eventUid{};
    std::string eventType{};
    std::string payloadJSON = "{}";
    TimePoint occurredAt{};
    std::optional<Uuid> sessionUid{};
    std::int64_t attempts = 0;
    TimePoint createdAt{};

    // The declared defaults: a new random identifier, both times the clock's now.
    explicit QueuedEvent(const Clock& clock = Clock::system())
        : eventUid(Uuid::generate()), occurredAt(clock.now()), createdAt(occurredAt) {}

    friend bool operator==(const QueuedEvent&, const QueuedEvent&) = default;
};

} // namespace kelvora
