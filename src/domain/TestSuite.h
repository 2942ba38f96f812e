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

// A named, ordered list of test cases, as every layer above the store works with it.
// Equality covers every field, the sync state included.
struct TestSuite {
    Uuid id{};
    std::string name{};
    std::string suiteDescription{};
    TestEntityStatus status = TestEntityStatus::draft;
    std::optional<std::string> ownerID{};
    std::optional<Uuid> applicationId{};
    std::vector<Uuid> caseIds{};
    bool isArchived = false;
    std::optional<TimePoint> archivedAt{};
    std::optional<std::string> archivedBy{};
    std::optional<TimePoint> createdAt{};
    std::optional<TimePoint> updatedAt{};
    EntitySyncState syncState = EntitySyncState::synced;

    friend bool operator==(const TestSuite&, const TestSuite&) = default;
};

// Twelve keys (no sync state); absent optionals are omitted; dates as ISO-8601 text with
// milliseconds. Decoding throws DecodingError for a missing or mistyped required key and
// always gives the sync state synced.
void to_json(nlohmann::json& j, const TestSuite& suite);
void from_json(const nlohmann::json& j, TestSuite& suite);

} // namespace kelvora
