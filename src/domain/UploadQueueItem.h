/*
 * Carries the data of one queued upload, both what to send and how earlier tries went. It has no
 * behaviour beyond comparison, so the code that works the queue must keep the counters and dates
 * current.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// One pending upload of a session file.
struct UploadQueueItem {
    Uuid id{};
    Uuid sessionId{};
    // A path only; the item neither owns nor opens the file.
    std::string sourceLocalPath{};
    std::string kindRaw{};
    std::string sha256{};
    std::int64_t sizeBytes = 0;
    std::string originalContentType{};
    // Held apart from originalContentType, so the type used for storage can differ from that of
    // the source file.
    std::string storageContentType{};
    bool isCompressed = false;
    // Starts at 0 for a new item.
    std::int64_t attempts = 0;
    std::optional<std::string> lastError{};
    // Empty until a retry time is assigned.
    std::optional<TimePoint> nextRetryAt{};
    TimePoint queuedAt{};

    // Includes attempts, lastError and nextRetryAt, so the same upload compares unequal after its
    // retry data changes; compare ids to find an item.
    friend bool operator==(const UploadQueueItem&, const UploadQueueItem&) = default;
};

} // namespace kelvora
