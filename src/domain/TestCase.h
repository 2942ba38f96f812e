#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "domain/EntitySyncState.h"
#include "domain/TestEntityStatus.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The catalogue record of one test case; its script is kept as JSON text, unchanged. Unique by id.
struct TestCase {
    Uuid id{};
    std::string title{};
    std::string testDescription{};
    std::optional<std::string> testScript{};
    TimePoint createdAt{};
    std::optional<Uuid> applicationId{};
    std::string applicationName{};
    bool isHidden = false;
    std::optional<TimePoint> hiddenAt{};
    std::optional<std::string> ownerID{};
    std::optional<std::string> createdVia{};
    std::string sharingScopeRaw = "local";
    std::string statusRaw = "draft";
    std::int64_t version = 1;
    bool isArchived = false;
    std::optional<TimePoint> archivedAt{};
    std::optional<std::string> archivedBy{};
    std::optional<TimePoint> updatedAt{};
    std::string syncStateRaw = "synced";
    std::optional<Uuid> testSuiteId{};
    std::optional<std::int64_t> suiteOrd{};

    TestCase() = default;
    TestCase(Uuid id, std::string title, std::string testDescription, std::optional<std::string> testScript,
             std::optional<Uuid> applicationId, std::string applicationName, TimePoint createdAt);

    // Only "ready" reads as ready.
    TestEntityStatus status() const { return fromRaw(statusRaw, TestEntityStatus::draft); }
    EntitySyncState syncState() const { return fromRaw(syncStateRaw, EntitySyncState::synced); }

    friend bool operator==(const TestCase&, const TestCase&) = default;
};

} // namespace kelvora
