/*
 * Tests the panels that a step card shows for interaction and gesture bricks. Each test builds a
 * CardBed around a step, expands it, drives the fields as a user would and then checks both the
 * stored step and whether the field is flagged. A recurring theme is the difference between an
 * unset value (nullopt), a default that is merely displayed, and a value that is stored but
 * flagged. CardBed::blank gives a step with its fields unset, while ScriptStep(type, order) starts
 * with the brick's defaults.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

#include "StepCardTestSupport.h"

namespace kelvora::ui {
namespace {

using Titles = std::vector<std::string>;

// The titles of the field groups the card's panel shows, in order.
Titles groupTitles(const CardBed& bed) {
    Titles out;
    // isVisibleTo asks whether a group would show if the card did, so the card itself need not be
    // on screen. Groups that the panel hides for the moment are left out, such as the popup's
    // button pick without a second text.
    for (auto* group : bed.find("stepCard.panel")->findChildren<StepFieldGroup*>())
        if (group->isVisibleTo(bed.card.get())) out.push_back(group->label()->titleLabel()->text().toStdString());
    return out;
}

TEST(InteractionPanelsTest, EachInteractionBrickShowsItsOwnRows) {
    // The lists are compared in order, so moving a row within a panel fails the test too. A group
    // that shows only under a condition is missing here: handlePopup starts without a second text
    // and lists three groups.
    struct Case {
        BrickType brick;
        Titles groups;
    } cases[] = {
        {BrickType::tapAtPoint, {"Hold Duration (seconds)"}},
        {BrickType::tapButton, {"Button Text", "Match Index"}},
        {BrickType::fillField, {"Hint Text (find input)", "Text to Type", "Match Index"}},
        {BrickType::handlePopup,
         {"Button Text", "Second Button (optional, for two-button popups)", "Expected Popup Text (optional)"}},
        {BrickType::handlePermission, {"Permission Action"}},
        {BrickType::setPermissionAutoHandle, {"Auto-Handle Mode"}},
        {BrickType::tapPinpadDigit, {"PINPAD Digit"}},
        {BrickType::tapAndPickFromPopup, {"Trigger Button Text", "Popup Item Text", "Wait After Tap (sec)", "Match Index"}},
        {BrickType::pickFromList, {"Trigger Button Text", "List Item Text", "Scroll Direction", "Max Swipes", "Wait (sec)"}},
        {BrickType::filterAndTap, {"Filter Field Hint", "Result to Tap", "Match Index"}},
        {BrickType::toggleRowControl, {"Row Label Text", "Control Side", "Hold (sec)", "Match Index"}},
        {BrickType::backPress, {}},
        {BrickType::swipeScreen, {"Swipe Direction", "Start %", "End %"}},
        {BrickType::swipeElement, {"Swipe Direction", "Distance Percent"}},
        {BrickType::pinchElement, {"Pinch Direction", "Distance (px)", "Angle (°)"}},
        {BrickType::pinchScreen, {"Pinch Direction", "Distance (px)", "Angle (°)"}},
    };
    for (const auto& c : cases) {
        CardBed bed(ScriptStep(c.brick, 0));
        bed.expand();
        EXPECT_EQ(groupTitles(bed), c.groups) << toRaw(c.brick);
    }
    // backPress has an empty list above, which a broken panel would satisfy too, so its caption
    // and its lack of input fields are checked separately.
    CardBed back(ScriptStep(BrickType::backPress, 0));
    back.expand();
    EXPECT_EQ(back.find<QLabel>("caption")->text(), "Sends the system Back button — no additional parameters");
    EXPECT_EQ(back.find("stepCard.panel")->findChildren<QLineEdit*>().size(), 0u);
}

TEST(InteractionPanelsTest, GestureValuesAndFlags) {
    CardBed blank(CardBed::blank(BrickType::swipeElement));
    blank.expand();
    EXPECT_EQ(blank.find<QComboBox>("swipeDirection")->currentText(), "— Select —");
    EXPECT_EQ(blank.find<QLineEdit>("distancePercent")->text(), "");
    EXPECT_EQ(blank.find<QLineEdit>("distancePercent")->placeholderText(), "e.g. 50");
    EXPECT_EQ(blank.find("distancePercent")->width(), 80);

    CardBed swipe(ScriptStep(BrickType::swipeElement, 0));
    swipe.expand();
    // Setting a combo box index from code does not emit activated, so the signal is emitted by
    // hand to stand for a user's choice. Entry 0 is "— Select —" and clears the value; the
    // directions follow it, with down at 4.
    Q_EMIT swipe.find<QComboBox>("swipeDirection")->activated(0);
    EXPECT_EQ(swipe.step.swipeDirection, std::nullopt);
    EXPECT_TRUE(swipe.flagged("swipeDirection"));
    Q_EMIT swipe.find<QComboBox>("swipeDirection")->activated(4);
    EXPECT_EQ(swipe.step.swipeDirection, SwipeDirection::down);
    EXPECT_FALSE(swipe.flagged("swipeDirection"));

    struct Case {
        BrickType brick;
        QString field, typed;
        bool flagged;
    } cases[] = {
        {BrickType::swipeElement, "distancePercent", "0", true},
        {BrickType::swipeElement, "distancePercent", "150", false},
        {BrickType::pinchScreen, "pinchDistance", "0", true},
        {BrickType::swipeScreen, "startPercent", "95", false},
        {BrickType::swipeScreen, "endPercent", "", true},
        {BrickType::pinchElement, "pinchAngle", "", false},
    };
    for (const auto& c : cases) {
        CardBed bed(ScriptStep(c.brick, 0));
        bed.expand();
        bed.type(c.field, c.typed);
        EXPECT_EQ(bed.flagged(c.field), c.flagged) << c.field.toStdString() << "=" << c.typed.toStdString();
    }

    CardBed pinch(ScriptStep(BrickType::pinchElement, 0));
    pinch.expand();
    EXPECT_EQ(pinch.find("pinchAngle")->width(), 70);
    pinch.type("pinchAngle", "22.5");
    EXPECT_EQ(pinch.step.pinchAngle, 22.5);
    // Clearing stores nullopt and not 0, so "no angle" stays distinct from an angle of zero
    // degrees.
    pinch.clear("pinchAngle");
    EXPECT_EQ(pinch.step.pinchAngle, std::nullopt);
    // Pasted in one edit: an integer field takes no fraction.
    auto* distance = pinch.find<QLineEdit>("pinchDistance");
    // setText does not emit textEdited, so it is emitted by hand. The text "7.5" is rejected as a
    // whole: the step keeps the 200 it started with and is not cut to 7.
    distance->setText("7.5");
    Q_EMIT distance->textEdited(distance->text());
    EXPECT_EQ(pinch.step.pinchDistance, 200);
}

// The flag has three states. Unset shows as checked but stores nothing; the first click stores
// false, and the second stores an explicit true instead of going back to unset.
TEST(InteractionPanelsTest, VerifyFirstCharIsOnUntilSwitchedOff) {
    CardBed bed(ScriptStep(BrickType::fillField, 0));
    bed.expand();
    auto* verify = bed.find<QCheckBox>("verifyFirstChar");
    EXPECT_TRUE(verify->isChecked());
    EXPECT_EQ(bed.step.verifyFirstChar, std::nullopt);
    EXPECT_FALSE(verify->toolTip().isEmpty());
    verify->click();
    EXPECT_EQ(bed.step.verifyFirstChar, false);
    verify->click();
    EXPECT_EQ(bed.step.verifyFirstChar, true);
}

TEST(InteractionPanelsTest, PopupTapButtonShowsOnlyWithASecondText) {
    CardBed bed(ScriptStep(BrickType::handlePopup, 0));
    bed.expand();
    EXPECT_FALSE(bed.shows("group.pairTargetIndex"));
    EXPECT_TRUE(bed.flagged("targetText"));
    bed.type("secondTargetText", "Cancel");
    ASSERT_TRUE(bed.shows("group.pairTargetIndex"));
    auto* pick = bed.find<QComboBox>("pairTargetIndex");
    EXPECT_EQ(pick->currentText(), "First");
    // This picker has no "— Select —" entry, so the entry's index is the stored value.
    Q_EMIT pick->activated(1);
    EXPECT_EQ(bed.step.pairTargetIndex, 1);
    bed.clear("secondTargetText");
    EXPECT_FALSE(bed.shows("group.pairTargetIndex"));
    // Hiding the picker does not reset the choice, so the step still carries index 1 after the
    // second text is gone.
    EXPECT_EQ(bed.step.pairTargetIndex, 1);
    EXPECT_FALSE(bed.flagged("secondTargetText"));
    EXPECT_FALSE(bed.flagged("inputText"));
}

// Both pickers keep "nothing chosen" apart from a real choice. Entry 0 stores nullopt and is
// flagged, whereas Off, entry 3 of the auto-handle modes, is an ordinary value and is not.
TEST(InteractionPanelsTest, PermissionPickersTellSelectFromOff) {
    CardBed action(CardBed::blank(BrickType::handlePermission));
    action.expand();
    auto* actions = action.find<QComboBox>("permissionAction");
    EXPECT_EQ(actions->currentText(), "— Select —");
    EXPECT_TRUE(action.flagged("permissionAction"));
    Q_EMIT actions->activated(1);
    EXPECT_EQ(action.step.permissionAction, PermissionAction::allow);
    EXPECT_FALSE(action.flagged("permissionAction"));
    Q_EMIT actions->activated(0);
    EXPECT_EQ(action.step.permissionAction, std::nullopt);
    EXPECT_TRUE(action.flagged("permissionAction"));

    CardBed mode(ScriptStep(BrickType::setPermissionAutoHandle, 0));
    mode.expand();
    auto* modes = mode.find<QComboBox>("permissionAutoMode");
    EXPECT_EQ(modes->currentText(), "Allow");
    Q_EMIT modes->activated(3);
    EXPECT_EQ(mode.step.permissionAutoMode, PermissionAutoMode::off);
    EXPECT_FALSE(mode.flagged("permissionAutoMode"));
    Q_EMIT modes->activated(0);
    EXPECT_EQ(mode.step.permissionAutoMode, std::nullopt);
    EXPECT_TRUE(mode.flagged("permissionAutoMode"));
}

TEST(InteractionPanelsTest, MaxSwipesAndWaitFields) {
    // Out-of-range numbers are stored as typed and flagged, not corrected: "-1" becomes -1. An
    // empty field stores nullopt and is not flagged, so the maximum may be left out.
    struct Case {
        QString typed;
        std::optional<std::int64_t> stored;
        bool flagged;
    } cases[] = {{"0", 0, true}, {"-1", -1, true}, {"", std::nullopt, false}, {"12", 12, false}};
    for (const auto& c : cases) {
        CardBed bed(ScriptStep(BrickType::pickFromList, 0));
        bed.expand();
        bed.type("maxSwipes", c.typed);
        EXPECT_EQ(bed.step.maxSwipes, c.stored) << c.typed.toStdString();
        EXPECT_EQ(bed.flagged("maxSwipes"), c.flagged) << c.typed.toStdString();
    }

    CardBed wait(ScriptStep(BrickType::tapAndPickFromPopup, 0));
    wait.expand();
    EXPECT_EQ(wait.find("duration")->width(), 70);
    // Unlike the swipe limit, an emptied wait is flagged, even though the placeholder shows 0.5.
    // The placeholder is a hint and is not stored.
    wait.clear("duration");
    EXPECT_EQ(wait.step.duration, std::nullopt);
    EXPECT_EQ(wait.find<QLineEdit>("duration")->placeholderText(), "0.5");
    EXPECT_TRUE(wait.flagged("duration"));
}

TEST(InteractionPanelsTest, ControlSideSegments) {
    CardBed bed(CardBed::blank(BrickType::toggleRowControl));
    bed.expand();
    auto* left = bed.find<QPushButton>("controlSide.0");
    auto* right = bed.find<QPushButton>("controlSide.1");
    // With nothing stored, Right looks checked, yet the field is flagged: the step itself holds no
    // side until a segment is clicked.
    EXPECT_TRUE(right->isChecked());
    EXPECT_FALSE(left->isChecked());
    EXPECT_TRUE(bed.flagged("controlSide"));
    EXPECT_EQ(bed.find("controlSide")->width(), 130);
    left->click();
    EXPECT_EQ(bed.step.controlSide, "left");
    EXPECT_TRUE(left->isChecked());
    EXPECT_FALSE(right->isChecked());
    EXPECT_FALSE(bed.flagged("controlSide"));
    right->click();
    EXPECT_EQ(bed.step.controlSide, "right");

    // The comparison is case-sensitive, so "LEFT" checks neither segment. It is not flagged
    // either, because a value is present.
    bed.change([](ScriptStep& s) { s.controlSide = "LEFT"; });
    EXPECT_FALSE(left->isChecked());
    EXPECT_FALSE(right->isChecked());
    EXPECT_FALSE(bed.flagged("controlSide"));
}

TEST(InteractionPanelsTest, ListPickWithoutDirectionOrWaitIsFlagged) {
    ScriptStep step(BrickType::pickFromList, 0);
    // Both texts are filled in, which leaves the direction and the wait as the gaps in this step.
    step.targetText = "Language";
    step.secondTargetText = "English";
    step.swipeDirection = std::nullopt;
    step.duration = std::nullopt;
    CardBed bed(step);
    bed.expand();
    auto* scroll = bed.find<QComboBox>("swipeDirection");
    // This picker shows an unset direction as no current entry (-1) rather than as a "— Select —"
    // row, unlike the one for swipeElement.
    EXPECT_EQ(scroll->currentIndex(), -1);
    EXPECT_EQ(scroll->width(), 110);
    EXPECT_TRUE(bed.flagged("swipeDirection"));
    EXPECT_TRUE(bed.flagged("duration"));
    Q_EMIT scroll->activated(2);
    EXPECT_EQ(bed.step.swipeDirection, SwipeDirection::up);
    EXPECT_EQ(scroll->currentText(), "Up");
    EXPECT_FALSE(bed.flagged("swipeDirection"));
    EXPECT_EQ(bed.find("matchIndex"), nullptr);
}

TEST(InteractionPanelsTest, DecimalCommaLocale) {
    {
        // The locale has to be set before the card is built, because the field is filled with
        // formatted text on creation. Typed text is read by the same locale: "0,75" is stored as
        // 0.75.
        const ScopedDefaultLocale german(QStringLiteral("de_DE"));
        CardBed bed(ScriptStep(BrickType::tapAndPickFromPopup, 0));
        bed.expand();
        EXPECT_EQ(bed.find<QLineEdit>("duration")->text(), "0,5");
        bed.type("duration", "0,75");
        EXPECT_EQ(bed.step.duration, 0.75);
        bed.type("duration", "0,5");
        EXPECT_EQ(bed.step.duration, 0.5);
    }
}

} // namespace
} // namespace kelvora::ui
