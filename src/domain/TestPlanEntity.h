#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/EntitySyncState.h"
#include "domain/TestEntityStatus.h"
#include "domain/TestPlan.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The stored form of a TestPlan; the suite ids are a JSON array in suiteIdsRaw. Unique by id.
struct TestPlanEntity {
    Uuid id{};
    std::string name{};
    std::string planDescription{};
    std::string statusRaw = "draft";
    std::optional<std::string> ownerID{};
    std::string suiteIdsRaw = "[]";
    bool isArchived = false;
    std::optional<TimePoint> archivedAt{};
    std::optional<std::string> archivedBy{};
    TimePoint createdAt{};
    std::optional<TimePoint> updatedAt{};
    std::string syncStateRaw = "synced";

    TestPlanEntity() = default;
    // A new entity is always "synced".
    TestPlanEntity(Uuid id, std::string name, std::string planDescription, TestEntityStatus status,
                   std::optional<std::string> ownerID, const std::vector<Uuid>& suiteIds, bool isArchived,
                   std::optional<TimePoint> archivedAt, std::optional<std::string> archivedBy, TimePoint createdAt,
                   std::optional<TimePoint> updatedAt);

    TestEntityStatus status() const { return fromRaw(statusRaw, TestEntityStatus::draft); }
    EntitySyncState syncState() const { return fromRaw(syncStateRaw, EntitySyncState::synced); }
    // Decoded on every read; undecodable text reads as the empty list.
    std::vector<Uuid> suiteIds() const;
    void setSuiteIds(const std::vector<Uuid>& ids);

    TestPlan toDomain() const;
    // Writes every field of the value but id, createdAt and the sync state.
    void update(const TestPlan& plan);

    friend bool operator==(const TestPlanEntity&, const TestPlanEntity&) = default;
};

} // namespace kelvora
