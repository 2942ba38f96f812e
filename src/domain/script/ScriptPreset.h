#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "domain/EntitySyncState.h"
#include "domain/SharingScope.h"
#include "domain/TestEntityStatus.h"
#include "domain/script/PresetStep.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

struct ScriptStep;

// A named, reusable run of steps that is inserted into a script in one move: built in, the
// user's own, or the team's. Equal only when every field is, the sync state included.
struct ScriptPreset {
    Uuid id;
    std::string name;
    std::string presetDescription;
    std::vector<PresetStep> steps;
    bool isBuiltIn = false;
    // Always present on presets read from the model store.
    std::optional<TimePoint> createdAt;
    std::optional<TimePoint> updatedAt;
    std::optional<std::string> ownerID;
    SharingScope sharingScope = SharingScope::local;
    TestEntityStatus status = TestEntityStatus::draft;
    std::int64_t version = 1;
    bool isArchived = false;
    std::optional<TimePoint> archivedAt;
    std::optional<std::string> archivedBy;
    EntitySyncState syncState = EntitySyncState::synced;

    // The steps as new script steps (fresh ids) numbered from `startIndex`.
    std::vector<ScriptStep> scriptSteps(std::int64_t startIndex) const;

    // The five presets shipped with the application, made once on first use: Clean Launch,
    // Reinstall & Launch, Quick Launch, Clean Launch + Screenshot, Teardown.
    static const std::vector<ScriptPreset>& builtInPresets();

    friend bool operator==(const ScriptPreset&, const ScriptPreset&) = default;
};

// The preset's JSON object; dates as ISO-8601 text. "syncState" is never written and reads
// as synced. from_json throws DecodingError.
void to_json(nlohmann::json& j, const ScriptPreset& preset);
void from_json(const nlohmann::json& j, ScriptPreset& preset);

} // namespace kelvora

template <>
struct std::hash<kelvora::ScriptPreset> {
    std::size_t operator()(const kelvora::ScriptPreset& preset) const noexcept;
};
