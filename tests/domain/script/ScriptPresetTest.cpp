#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "domain/script/ScriptPreset.h"
#include "domain/script/ScriptStep.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

using BT = BrickType;

std::vector<std::string> bricksOf(const ScriptPreset& p) {
    std::vector<std::string> out;
    for (const auto& s : p.steps) out.emplace_back(toRaw(s.brickType));
    return out;
}

TEST(ScriptPresetTest, BuiltInPresets) {
    const auto& presets = ScriptPreset::builtInPresets();
    ASSERT_EQ(presets.size(), 5u);
    std::vector<std::string> names;
    for (const auto& p : presets) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Clean Launch", "Reinstall & Launch", "Quick Launch",
                                               "Clean Launch + Screenshot", "Teardown"}));
    EXPECT_EQ(bricksOf(presets[0]),
              (std::vector<std::string>{"stopEmulator", "wipeEmulator", "launchEmulator", "installApp", "launchApp"}));
    EXPECT_EQ(bricksOf(presets[4]), std::vector<std::string>{"stopEmulator"});
    EXPECT_EQ(presets[1].presetDescription, "Install app → Launch app. For when the emulator is already running.");

    for (const auto& p : presets) {
        EXPECT_TRUE(p.isBuiltIn);
        EXPECT_EQ(p.version, 1);
        EXPECT_EQ(p.status, TestEntityStatus::ready);
        EXPECT_EQ(p.sharingScope, SharingScope::local);
        EXPECT_EQ(p.syncState, EntitySyncState::synced);
        EXPECT_FALSE(p.createdAt || p.updatedAt || p.ownerID || p.archivedAt || p.archivedBy);
        EXPECT_FALSE(p.isArchived);
        for (const auto& s : p.steps) {
            EXPECT_FALSE(s.targetText.has_value());
            EXPECT_FALSE(s.matchIndexV2.has_value());
            EXPECT_TRUE(s.partialMatch);
        }
    }
    // The first stopEmulator step carries its brick's defaults.
    EXPECT_EQ(presets[0].steps[0].failurePolicy, FailurePolicy::ignore);
    EXPECT_EQ(presets[0].steps[0].timeout, 30.0);
    EXPECT_EQ(presets[0].steps[2].retryDelay, 5.0);
    // Clean Launch + Screenshot ends with a screenshot without a timeout.
    ASSERT_EQ(presets[3].steps.size(), 6u);
    EXPECT_EQ(presets[3].steps.back().brickType, BT::takeScreenshot);
    EXPECT_FALSE(presets[3].steps.back().timeout.has_value());

    // Made once: a second request gives the same values.
    EXPECT_EQ(&ScriptPreset::builtInPresets(), &presets);
    EXPECT_EQ(ScriptPreset::builtInPresets()[0].id, presets[0].id);
    EXPECT_NE(presets[0].id, presets[1].id);
}

TEST(ScriptPresetTest, ExpandsIntoNumberedScriptSteps) {
    ScriptPreset preset;
    for (BrickType b : {BT::findLabel, BT::tapButton, BT::wait}) preset.steps.emplace_back(ScriptStep(b, 0));
    const auto first = preset.scriptSteps(5);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].orderIndex, 5);
    EXPECT_EQ(first[2].orderIndex, 7);
    EXPECT_EQ(first[1].brickType, BT::tapButton);
    const auto second = preset.scriptSteps(5);
    EXPECT_NE(first[0].id, second[0].id);
    EXPECT_TRUE(ScriptPreset{}.scriptSteps(0).empty());
}

TEST(ScriptPresetTest, EqualityIncludesTheSyncState) {
    const ScriptPreset a = ScriptPreset::builtInPresets()[2];
    ScriptPreset b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<ScriptPreset>{}(a), std::hash<ScriptPreset>{}(b));
    b.syncState = EntitySyncState::pending;
    EXPECT_NE(a, b);
}

TEST(ScriptPresetTest, JsonForm) {
    ScriptPreset p = ScriptPreset::builtInPresets()[1];
    p.createdAt = parseIso8601("2024-05-01T10:00:00Z");
    p.ownerID = "user-1";
    p.sharingScope = SharingScope::team;
    p.syncState = EntitySyncState::failed;
    const nlohmann::json j = p;
    EXPECT_FALSE(j.contains("syncState"));
    EXPECT_FALSE(j.contains("updatedAt"));
    EXPECT_EQ(j.at("sharingScope"), "team");
    EXPECT_EQ(j.at("steps").size(), 2u);

    const auto back = j.get<ScriptPreset>();
    EXPECT_EQ(back.syncState, EntitySyncState::synced);
    p.syncState = EntitySyncState::synced;
    EXPECT_EQ(back, p);

    for (const char* key : {"name", "steps", "version", "status", "isArchived"}) {
        nlohmann::json missing = j;
        missing.erase(key);
        EXPECT_THROW(missing.get<ScriptPreset>(), DecodingError) << key;
    }
    nlohmann::json badScope = j;
    badScope["sharingScope"] = "Team";
    EXPECT_THROW(badScope.get<ScriptPreset>(), DecodingError);
}

} // namespace
} // namespace kelvora
