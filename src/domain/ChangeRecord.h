#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/ChangeType.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// A stored copy of one change-history entry of a team entity. Unique by id.
struct ChangeRecord {
    Uuid id{};
    std::optional<Uuid> orgId{};
    std::string entityType{}; // the backend's kind name, e.g. "TEST_FILE_INFO"
    Uuid entityId{};
    std::optional<std::string> authorId{};
    std::optional<std::string> authorName{};
    std::string changeTypeRaw{};
    std::optional<std::string> snapshot{}; // JSON text of the entity after the change
    TimePoint createdAt{};

    ChangeRecord() = default;
    ChangeRecord(Uuid id, std::optional<Uuid> orgId, std::string entityType, Uuid entityId,
                 std::optional<std::string> authorId, std::optional<std::string> authorName, ChangeType changeType,
                 std::optional<std::string> snapshot, TimePoint createdAt);

    // Built from a backend entry: an unknown change type is stored as "created"; a creation
    // time that is not ISO-8601 (with or without fractions) becomes the clock's now.
    static ChangeRecord fromBackend(Uuid id, std::optional<Uuid> orgId, std::string entityType, Uuid entityId,
                                    std::optional<std::string> authorId, std::optional<std::string> authorName,
                                    std::string_view changeType, std::optional<std::string> snapshot,
                                    std::string_view createdAt, const Clock& clock = Clock::system());

    // Unmatched text reads as created.
    ChangeType changeType() const { return fromRaw(changeTypeRaw, ChangeType::created); }

    friend bool operator==(const ChangeRecord&, const ChangeRecord&) = default;
};

} // namespace kelvora
