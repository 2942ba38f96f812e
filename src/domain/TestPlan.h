#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "domain/EntitySyncState.h"
#include "domain/TestEntityStatus.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// A named, ordered list of test suites. Equality covers every field, the sync state included.
struct TestPlan {
    Uuid id{};
    std::string name{};
    std::string planDescription{};
    TestEntityStatus status = TestEntityStatus::draft;
    std::optional<std::string> ownerID{};
    std::vector<Uuid> suiteIds{};
    bool isArchived = false;
    std::optional<TimePoint> archivedAt{};
    std::optional<std::string> archivedBy{};
    std::optional<TimePoint> createdAt{};
    std::optional<TimePoint> updatedAt{};
    EntitySyncState syncState = EntitySyncState::synced;

    friend bool operator==(const TestPlan&, const TestPlan&) = default;
};

// Eleven keys (no sync state); coded like TestSuite.
void to_json(nlohmann::json& j, const TestPlan& plan);
void from_json(const nlohmann::json& j, TestPlan& plan);

} // namespace kelvora
