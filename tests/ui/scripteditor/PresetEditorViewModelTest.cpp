/*
 * Tests the preset editor's view model without a window. The model starts from a list of steps or
 * from an optional stored preset, takes edits to name, description and steps, and turns them into
 * a preset in buildPreset(). That call also validates: on failure it returns nullopt and raises an
 * alert, whose title and message the tests check word for word. A ManualClock makes the time
 * stamps exact.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/script/BrickType.h"
#include "support/Clock.h"
#include "ui/scripteditor/PresetEditorViewModel.h"

namespace kelvora::ui {
namespace {

// The order index defaults to 0, so lists built from several calls hold steps with equal indexes.
ScriptStep labelSearch(const std::string& text, std::int64_t order = 0) {
    ScriptStep step(BrickType::findLabel, order);
    step.targetText = text;
    return step;
}

// A list pick with its item text missing and no swipes allowed: two messages, which the key
// order of the step's map ("maxSwipes" before "secondTargetText") gives unsorted.
ScriptStep pickWithTwoIssues() {
    ScriptStep step(BrickType::pickFromList, 0);
    step.targetText = "Country";
    // The trigger text is set, so just two messages remain: the missing item text and the swipe
    // limit of 0, which is below the minimum of 1.
    step.maxSwipes = 0;
    return step;
}

TEST(PresetEditorViewModelTest, IssuesAreListedInOrderWithACountedTitle) {
    const std::string pick = displayName(BrickType::pickFromList);
    struct Case {
        const char* what;
        QString name;
        std::vector<ScriptStep> steps;
        QString title;
        QString message;
    };
    // The title counts bullets, not messages: a step with two messages is one issue. The three
    // steps of the third case all have order index 0, yet the last is called #3, so the number
    // comes from the position in the list. Steps without a fault, like "OK" in the last case, are
    // not listed.
    const std::vector<Case> cases = {
        {"blank name, no steps", QStringLiteral("   \n"), {}, QStringLiteral("Cannot Save \u2014 2 Issues"),
         QStringLiteral("\u2022 Preset name is empty.\n\u2022 Preset has no steps \u2014 add at least one brick.")},
        {"one issue", QStringLiteral("Launch"), {}, QStringLiteral("Cannot Save \u2014 1 Issue"),
         QStringLiteral("\u2022 Preset has no steps \u2014 add at least one brick.")},
        {"a step's messages sorted on one line, counted in the whole list",
         QStringLiteral("Launch"),
         {labelSearch("OK"), labelSearch("Next"), pickWithTwoIssues()},
         QStringLiteral("Cannot Save \u2014 1 Issue"),
         QStringLiteral("\u2022 Step #3 %1: List item text is required, Max swipes must be at least 1")
             .arg(QString::fromStdString(pick))},
        {"name and a step", QString(), {labelSearch(""), labelSearch("OK")}, QStringLiteral("Cannot Save \u2014 2 Issues"),
         QStringLiteral("\u2022 Preset name is empty.\n\u2022 Step #1 %1: Target text is required")
             .arg(QString::fromStdString(displayName(BrickType::findLabel)))},
    };
    ManualClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresetEditorViewModel model(clock, c.steps);
        model.setName(c.name);
        // An invalid name or an empty list raises no alert by itself; validation happens when
        // buildPreset() is called.
        EXPECT_FALSE(model.showValidationAlert());
        EXPECT_EQ(model.buildPreset(), std::nullopt);
        EXPECT_TRUE(model.showValidationAlert());
        EXPECT_EQ(model.validationAlertTitle(), c.title);
        EXPECT_EQ(model.validationAlertMessage(), c.message);
        // "OK" hides the alert; the input stays as typed.
        model.dismissValidationAlert();
        EXPECT_FALSE(model.showValidationAlert());
        EXPECT_EQ(model.name(), c.name);
        EXPECT_EQ(model.scriptSteps().size(), c.steps.size());
    }
}

// With no stored preset behind it, each successful build is a new preset with its own id. Name and
// description are trimmed in the result, while the model keeps them as typed, so the text fields
// do not change under the user.
TEST(PresetEditorViewModelTest, NewPresetGetsAFreshIdBothTimesAndTrimmedTexts) {
    ManualClock clock;
    const std::vector<ScriptStep> steps = {labelSearch("OK"), ScriptStep(BrickType::wait, 1)};
    PresetEditorViewModel model(clock, steps);
    EXPECT_FALSE(model.isEditing());
    EXPECT_EQ(model.existingPresetId(), std::nullopt);
    model.setName(QStringLiteral("  Sign in\n"));
    model.setPresetDescription(QStringLiteral("\tTaps through the login "));
    const auto preset = model.buildPreset();
    ASSERT_TRUE(preset.has_value());
    EXPECT_FALSE(model.showValidationAlert());
    EXPECT_NE(preset->id, Uuid());
    EXPECT_EQ(preset->name, "Sign in");
    EXPECT_EQ(preset->presetDescription, "Taps through the login");
    EXPECT_EQ(preset->createdAt, clock.now());
    EXPECT_EQ(preset->updatedAt, clock.now());
    ASSERT_EQ(preset->steps.size(), 2u);
    EXPECT_EQ(preset->steps[0].brickType, BrickType::findLabel);
    EXPECT_EQ(preset->steps[0].targetText, "OK");
    // Steps are copied into the preset under new ids, so the preset shares no step identity with
    // the script they came from.
    EXPECT_NE(preset->steps[0].id, steps[0].id);
    EXPECT_EQ(preset->steps[1].brickType, BrickType::wait);
    EXPECT_FALSE(preset->isBuiltIn);
    EXPECT_EQ(preset->sharingScope, SharingScope::local);
    EXPECT_EQ(preset->status, TestEntityStatus::draft);
    EXPECT_EQ(preset->version, 1);
    EXPECT_EQ(preset->syncState, EntitySyncState::synced);
    EXPECT_EQ(preset->ownerID, std::nullopt);
    // The fields keep what was typed; a second save is a new preset again.
    EXPECT_EQ(model.name(), QStringLiteral("  Sign in\n"));
    // Moving the clock between the two builds shows that the creation time is read at each build,
    // not when the model is made.
    clock.advance(std::chrono::seconds(5));
    const auto again = model.buildPreset();
    ASSERT_TRUE(again.has_value());
    EXPECT_NE(again->id, preset->id);
    EXPECT_EQ(again->createdAt, clock.now());
}

TEST(PresetEditorViewModelTest, EditingKeepsTheIdAndDropsTheStoredFields) {
    ManualClock clock;
    // The stored owner, scope, status, version, sync state and times differ from what a build
    // gives, so a field carried over by mistake would be caught below.
    ScriptPreset stored;
    stored.id = Uuid::generate();
    stored.name = "Teardown";
    stored.presetDescription = "Stops everything";
    stored.steps = {PresetStep(labelSearch("Done")), PresetStep(ScriptStep(BrickType::stopEmulator, 1))};
    stored.createdAt = clock.now() - std::chrono::hours(48);
    stored.updatedAt = clock.now() - std::chrono::hours(24);
    stored.ownerID = "user-7";
    stored.sharingScope = SharingScope::team;
    stored.status = TestEntityStatus::ready;
    stored.version = 4;
    stored.syncState = EntitySyncState::pending;

    // Wrapping the preset in an optional selects the constructor for editing; the other one takes
    // a list of steps.
    PresetEditorViewModel model(clock, std::optional(stored));
    EXPECT_TRUE(model.isEditing());
    EXPECT_EQ(model.existingPresetId(), stored.id);
    EXPECT_EQ(model.name(), QStringLiteral("Teardown"));
    EXPECT_EQ(model.presetDescription(), QStringLiteral("Stops everything"));
    ASSERT_EQ(model.scriptSteps().size(), 2u);
    EXPECT_EQ(model.scriptSteps()[0].orderIndex, 0);
    EXPECT_EQ(model.scriptSteps()[1].orderIndex, 1);
    EXPECT_EQ(model.scriptSteps()[1].brickType, BrickType::stopEmulator);

    const auto preset = model.buildPreset();
    ASSERT_TRUE(preset.has_value());
    EXPECT_EQ(preset->id, stored.id);
    // The built preset is not a full replacement for the stored record. The creation time and
    // owner come back empty and scope, status, version and sync state are at their defaults, so a
    // caller that stores it has to know that just the id links it to the old record.
    EXPECT_EQ(preset->createdAt, std::nullopt);
    EXPECT_EQ(preset->updatedAt, clock.now());
    EXPECT_EQ(preset->ownerID, std::nullopt);
    EXPECT_EQ(preset->sharingScope, SharingScope::local);
    EXPECT_EQ(preset->status, TestEntityStatus::draft);
    EXPECT_EQ(preset->version, 1);
    EXPECT_EQ(preset->syncState, EntitySyncState::synced);
}

// Change signals are sent for real changes only. This matters for two-way bindings, where an
// editor that writes back the value it has just read could otherwise set off a chain of updates.
TEST(PresetEditorViewModelTest, WritesThatChangeNothingAreNotTold) {
    ManualClock clock;
    PresetEditorViewModel model(clock, std::optional<ScriptPreset>());
    int names = 0;
    int steps = 0;
    QObject::connect(&model, &PresetEditorViewModel::nameChanged, [&] { ++names; });
    QObject::connect(&model, &PresetEditorViewModel::scriptStepsChanged, [&] { ++steps; });
    model.setName(QStringLiteral("A"));
    model.setName(QStringLiteral("A"));
    EXPECT_EQ(names, 1);
    const auto binding = model.stepsBinding();
    binding.set({labelSearch("OK")});
    // Writes back exactly what was read, so the signal count stays at 1 after two writes.
    binding.set(binding.get());
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(model.stepCount(), 1);
}

} // namespace
} // namespace kelvora::ui
