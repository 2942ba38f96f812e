#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/EntitySyncState.h"
#include "domain/TestEntityStatus.h"
#include "domain/TestSuite.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The stored form of a TestSuite; the case ids are a JSON array in caseIdsRaw. Unique by id.
struct TestSuiteEntity {
    Uuid id{};
    std::string name{};
    std::string suiteDescription{};
    std::string statusRaw = "draft";
    std::optional<std::string> ownerID{};
    std::optional<Uuid> applicationId{};
    std::string caseIdsRaw = "[]";
    bool isArchived = false;
    std::optional<TimePoint> archivedAt{};
    std::optional<std::string> archivedBy{};
    TimePoint createdAt{};
    std::optional<TimePoint> updatedAt{};
    std::string syncStateRaw = "synced";

    TestSuiteEntity() = default;
    // A new entity is always "synced".
    TestSuiteEntity(Uuid id, std::string name, std::string suiteDescription, TestEntityStatus status,
                    std::optional<std::string> ownerID, std::optional<Uuid> applicationId,
                    const std::vector<Uuid>& caseIds, bool isArchived, std::optional<TimePoint> archivedAt,
                    std::optional<std::string> archivedBy, TimePoint createdAt, std::optional<TimePoint> updatedAt);

    TestEntityStatus status() const { return fromRaw(statusRaw, TestEntityStatus::draft); }
    EntitySyncState syncState() const { return fromRaw(syncStateRaw, EntitySyncState::synced); }
    // Decoded on every read; undecodable text reads as the empty list.
    std::vector<Uuid> caseIds() const;
    void setCaseIds(const std::vector<Uuid>& ids);

    TestSuite toDomain() const;
    // Writes every field of the value but id, createdAt and the sync state.
    void update(const TestSuite& suite);

    friend bool operator==(const TestSuiteEntity&, const TestSuiteEntity&) = default;
};

} // namespace kelvora
