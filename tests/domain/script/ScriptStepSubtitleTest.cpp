#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "domain/script/ScriptStep.h"

namespace kelvora {
namespace {

struct SubtitleCase {
    BrickType type;
    std::function<void(ScriptStep&)> fill;
    std::optional<std::string> expected;
};

std::optional<std::string> subtitleOf(const SubtitleCase& c) {
    ScriptStep step;
    step.brickType = c.type;
    if (c.fill) c.fill(step);
    return step.stepSubtitle();
}

TEST(ScriptStepSubtitleTest, EveryBrickTypeSummarisesItsParameters) {
    using B = BrickType;
    const std::vector<SubtitleCase> cases = {
        // Bricks without parameters to show, even when fields are set.
        {B::preflight, [](ScriptStep& s) { s.targetText = "x"; }, std::nullopt},
        {B::wipeEmulator, {}, std::nullopt},
        {B::stopEmulator, {}, std::nullopt},
        {B::launchEmulator, {}, std::nullopt},
        {B::resetDeviceOverrides, {}, std::nullopt},
        {B::installApp, {}, std::nullopt},
        {B::launchApp, {}, std::nullopt},
        {B::takeScreenshot, {}, std::nullopt},
        {B::backPress, {}, std::nullopt},
        {B::cleanLaunch, {}, std::nullopt},
        {B::waitForScreenChange, [](ScriptStep& s) { s.duration = 3; }, std::nullopt},
        // Clock and device overrides.
        {B::setTimezone, [](ScriptStep& s) { s.timeZoneId = "Europe/Oslo"; }, "«Europe/Oslo»"},
        {B::setTimezone, [](ScriptStep& s) { s.timeZoneId = ""; }, std::nullopt},
        {B::setDate, [](ScriptStep& s) { s.dateString = "2026-01-02"; }, "«2026-01-02»"},
        {B::setTime, [](ScriptStep& s) { s.timeString = "  "; }, "«  »"},
        {B::timeTravel, [](ScriptStep& s) { s.minutesOffset = 90; }, "+90 min"},
        {B::timeTravel, [](ScriptStep& s) { s.minutesOffset = -30; }, "-30 min"},
        {B::timeTravel, [](ScriptStep& s) { s.minutesOffset = 0; }, std::nullopt},
        {B::setDensity, [](ScriptStep& s) { s.densityDpi = "420"; }, "420 dpi"},
        {B::setDensity, [](ScriptStep& s) { s.densityDpi = "RESET"; }, "reset"},
        {B::setDensity, [](ScriptStep& s) { s.densityDpi = " reset "; }, " reset  dpi"},
        {B::setScreenSize, [](ScriptStep& s) { s.screenWidth = "1080"; s.screenHeight = "1920"; }, "1080×1920"},
        {B::setScreenSize, [](ScriptStep& s) { s.screenWidth = "Reset"; s.screenHeight = "1920"; }, "reset"},
        {B::setScreenSize, [](ScriptStep& s) { s.screenHeight = "1920"; }, "×1920"},
        {B::setScreenSize, {}, std::nullopt},
        // Durations.
        {B::wait, [](ScriptStep& s) { s.duration = 2; }, "2s"},
        {B::wait, [](ScriptStep& s) { s.duration = 1.5; }, "1.5s"},
        {B::wait, [](ScriptStep& s) { s.duration = 0; }, std::nullopt},
        {B::tapAtPoint, [](ScriptStep& s) { s.duration = 3; }, "hold 3s"},
        {B::tapAtPoint, {}, std::nullopt},
        // Labels.
        {B::findLabel, [](ScriptStep& s) { s.targetText = "Sign in"; }, "«Sign in»"},
        {B::findLabel, [](ScriptStep& s) { s.targetText = ""; }, std::nullopt},
        {B::tapButton, [](ScriptStep& s) { s.targetText = "OK"; }, "«OK»"},
        {B::tapPinpadDigit, [](ScriptStep& s) { s.targetText = "7"; }, "«7»"},
        {B::waitForLabelToDisappear, [](ScriptStep& s) { s.targetText = "Loading"; }, "«Loading»"},
        {B::findButtonPair, [](ScriptStep& s) { s.secondTargetText = "No"; }, "«» / «No»"},
        {B::findButtonPair, {}, std::nullopt},
        {B::handlePopup, [](ScriptStep& s) { s.targetText = "OK"; s.secondTargetText = "Cancel"; s.pairTargetIndex = 1; },
         "«OK» / ✓ «Cancel»"},
        {B::handlePopup, [](ScriptStep& s) { s.targetText = "OK"; s.secondTargetText = "Cancel"; }, "✓ «OK» / «Cancel»"},
        {B::handlePopup, [](ScriptStep& s) { s.targetText = "OK"; s.secondTargetText = "Cancel"; s.pairTargetIndex = 2; },
         "«OK» / «Cancel»"},
        {B::handlePopup, [](ScriptStep& s) { s.targetText = "OK"; }, "«OK»"},
        {B::handlePopup, [](ScriptStep& s) { s.secondTargetText = "Cancel"; }, "✓ «» / «Cancel»"},
        {B::fillField, [](ScriptStep& s) { s.targetText = "Email"; s.inputText = "a@b.c"; }, "«Email» → «a@b.c»"},
        {B::fillField, [](ScriptStep& s) { s.inputText = "a@b.c"; }, "→ «a@b.c»"},
        {B::fillField, [](ScriptStep& s) { s.targetText = "Email"; }, "«Email»"},
        {B::fillField, {}, std::nullopt},
        {B::tapAndPickFromPopup, [](ScriptStep& s) { s.targetText = "Size"; s.secondTargetText = "XL"; }, "«Size» → «XL»"},
        {B::pickFromList,
         [](ScriptStep& s) { s.targetText = "Country"; s.secondTargetText = "Norway"; s.swipeDirection = SwipeDirection::down; },
         "«Country» ↧down «Norway»"},
        {B::pickFromList, [](ScriptStep& s) { s.targetText = "Country"; s.secondTargetText = "Norway"; },
         "«Country» → «Norway»"},
        {B::pickFromList, [](ScriptStep& s) { s.secondTargetText = "Norway"; }, "→ «Norway»"},
        {B::filterAndTap, [](ScriptStep& s) { s.secondTargetText = "Oslo"; }, "🔍«Oslo»"},
        {B::filterAndTap, [](ScriptStep& s) { s.targetText = "City"; }, std::nullopt},
        {B::toggleRowControl, [](ScriptStep& s) { s.targetText = "Wi-Fi"; s.controlSide = "left"; }, "«Wi-Fi» ⇤"},
        {B::toggleRowControl, [](ScriptStep& s) { s.targetText = "Wi-Fi"; s.controlSide = "Left"; }, "«Wi-Fi» ⇥"},
        {B::toggleRowControl, [](ScriptStep& s) { s.targetText = "Wi-Fi"; }, "«Wi-Fi» ⇥"},
        // Gestures, with the localized titles (English here).
        {B::swipeElement, [](ScriptStep& s) { s.swipeDirection = SwipeDirection::left; s.distancePercent = 40; }, "Left · 40%"},
        {B::swipeElement, [](ScriptStep& s) { s.swipeDirection = SwipeDirection::left; s.distancePercent = 0; }, "Left"},
        {B::swipeElement, {}, std::nullopt},
        {B::swipeScreen,
         [](ScriptStep& s) { s.swipeDirection = SwipeDirection::up; s.startPercent = 80; s.endPercent = 20; },
         "Up · 80→20%"},
        {B::swipeScreen, [](ScriptStep& s) { s.swipeDirection = SwipeDirection::up; s.startPercent = 80; }, "Up"},
        {B::pinchElement, [](ScriptStep& s) { s.pinchDirection = PinchDirection::out; s.pinchDistance = 120; }, "Pinch Out · 120px"},
        {B::pinchScreen, [](ScriptStep& s) { s.pinchDirection = PinchDirection::in; }, "Pinch In"},
        {B::pinchScreen, {}, std::nullopt},
        {B::handlePermission, [](ScriptStep& s) { s.permissionAction = PermissionAction::deny; }, "Deny"},
        {B::handlePermission, {}, std::nullopt},
        {B::setPermissionAutoHandle, [](ScriptStep& s) { s.permissionAutoMode = PermissionAutoMode::off; }, "Off"},
        {B::assertLabelAbsent, [](ScriptStep& s) { s.targetText = "Error"; }, "≠ «Error»"},
        {B::assertLogcat, [](ScriptStep& s) { s.targetText = "FATAL"; }, "log ~ «FATAL»"},
        {B::assertLogcat, {}, std::nullopt},
    };
    std::set<BrickType> covered;
    for (const auto& c : cases) {
        covered.insert(c.type);
        EXPECT_EQ(subtitleOf(c), c.expected) << toRaw(c.type);
    }
    EXPECT_EQ(covered.size(), RawEnumTraits<BrickType>::values.size()) << "every brick type has a case";
}

} // namespace
} // namespace kelvora
