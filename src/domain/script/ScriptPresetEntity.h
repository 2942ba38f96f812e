#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/EntitySyncState.h"
#include "domain/SharingScope.h"
#include "domain/TestEntityStatus.h"
#include "domain/script/PresetStep.h"
#include "domain/script/ScriptPreset.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The stored form of a ScriptPreset: enumerations as raw texts and the steps as one JSON
// text. Unique by id. Fields in the table's column order.
struct ScriptPresetEntity {
    Uuid id{};
    std::string name{};
    std::string presetDescription{};
    // The steps as a compact JSON array of preset-step objects.
    std::string stepsJSON = "[]";
    bool isBuiltIn = false;
    TimePoint createdAt{};
    std::optional<std::string> ownerID{};
    std::string sharingScopeRaw = "local";
    std::string statusRaw = "draft";
    std::int64_t version = 1;
    bool isArchived = false;
    std::optional<TimePoint> archivedAt{};
    std::optional<std::string> archivedBy{};
    std::optional<TimePoint> updatedAt{};
    std::string syncStateRaw = "synced";

    ScriptPresetEntity() = default;
    // A new entity is always "synced".
    ScriptPresetEntity(Uuid id, std::string name, std::string presetDescription, const std::vector<PresetStep>& steps,
                       bool isBuiltIn, TimePoint createdAt, std::optional<std::string> ownerID,
                       SharingScope sharingScope, TestEntityStatus status, std::int64_t version, bool isArchived,
                       std::optional<TimePoint> archivedAt, std::optional<std::string> archivedBy,
                       std::optional<TimePoint> updatedAt);

    // Read from the raw texts exactly; any other text gives local, draft and synced.
    SharingScope sharingScope() const { return fromRaw(sharingScopeRaw, SharingScope::local); }
    TestEntityStatus status() const { return fromRaw(statusRaw, TestEntityStatus::draft); }
    EntitySyncState syncState() const { return fromRaw(syncStateRaw, EntitySyncState::synced); }
    // The steps of stepsJSON; a text that cannot be read gives no steps (and stays as it is).
    std::vector<PresetStep> decodedSteps() const;
    // Stores the steps; steps that cannot be written are stored as "[]".
    void setSteps(const std::vector<PresetStep>& steps);

    ScriptPreset toDomain() const;
    // Copies the value in, but not id, isBuiltIn, createdAt or the sync state.
    void apply(const ScriptPreset& preset);

    friend bool operator==(const ScriptPresetEntity&, const ScriptPresetEntity&) = default;
};

} // namespace kelvora
