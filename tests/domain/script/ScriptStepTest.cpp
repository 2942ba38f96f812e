#include <unordered_set>

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include "domain/script/ScriptStep.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

using BT = BrickType;

TEST(ScriptStepTest, NewStepTakesItsBrickDefaults) {
    const ScriptStep wait(BT::wait, 3);
    EXPECT_FALSE(wait.id.isNil());
    EXPECT_EQ(wait.orderIndex, 3);
    EXPECT_FALSE(wait.timeout.has_value());
    EXPECT_EQ(wait.duration, 1.0);

    const ScriptStep shot(BT::takeScreenshot, 0);
    EXPECT_FALSE(shot.timeout.has_value());
    EXPECT_FALSE(shot.duration.has_value());

    const ScriptStep pick(BT::pickFromList, 0);
    EXPECT_EQ(pick.swipeDirection, SwipeDirection::up);
    EXPECT_EQ(pick.maxSwipes, 8);
    const ScriptStep toggle(BT::toggleRowControl, 0);
    EXPECT_EQ(toggle.duration, 1.0);
    EXPECT_EQ(toggle.controlSide, "right");
    const ScriptStep pinch(BT::pinchScreen, 0);
    EXPECT_EQ(pinch.pinchDirection, PinchDirection::out);
    EXPECT_EQ(pinch.pinchAngle, 45.0);
    EXPECT_EQ(pinch.pinchDistance, 200);
    const ScriptStep swipe(BT::swipeScreen, 0);
    EXPECT_EQ(swipe.startPercent, 80);
    EXPECT_EQ(swipe.endPercent, 20);
    EXPECT_EQ(ScriptStep(BT::setDensity, 0).densityDpi, "213");
    EXPECT_EQ(ScriptStep(BT::setScreenSize, 0).screenWidth, "1280");
    EXPECT_EQ(ScriptStep(BT::setScreenSize, 0).screenHeight, "800");
    EXPECT_EQ(ScriptStep(BT::timeTravel, 0).minutesOffset, 60);
    EXPECT_EQ(ScriptStep(BT::waitForScreenChange, 0).minChange, 3);
    EXPECT_EQ(ScriptStep(BT::setPermissionAutoHandle, 0).permissionAutoMode, PermissionAutoMode::allow);
    EXPECT_EQ(ScriptStep(BT::handlePermission, 0).permissionAction, PermissionAction::allow);
    EXPECT_NE(ScriptStep(BT::wait, 0).id, ScriptStep(BT::wait, 0).id);
}

TEST(ScriptStepTest, DefaultsTableInvariants) {
    std::vector<std::string> ignoring;
    for (BrickType t : allCases<BrickType>()) {
        const auto& d = ScriptStep::typeDefaults(t);
        EXPECT_EQ(d.partialMatch, t != BT::backPress && t != BT::tapPinpadDigit) << toRaw(t);
        EXPECT_NE(d.failurePolicy, FailurePolicy::pauseSession);
        if (d.failurePolicy == FailurePolicy::ignore) ignoring.emplace_back(toRaw(t));
        EXPECT_EQ(d.startPercent.has_value(), d.endPercent.has_value());
        EXPECT_EQ(d.pinchAngle.has_value(), d.pinchDistance.has_value());
        EXPECT_FALSE(d.matchIndex.has_value());
    }
    EXPECT_EQ(ignoring, (std::vector<std::string>{"wipeEmulator", "stopEmulator", "takeScreenshot", "handlePermission"}));
    const auto& launch = ScriptStep::typeDefaults(BT::launchEmulator);
    EXPECT_EQ(launch.timeout, 90.0);
    EXPECT_EQ(launch.retryCount, 1);
    EXPECT_EQ(launch.retryDelay, 5.0);
    EXPECT_EQ(ScriptStep::typeDefaults(BT::cleanLaunch).timeout, 180.0);
    EXPECT_EQ(ScriptStep::typeDefaults(BT::filterAndTap).retryCount, 0);
}

TEST(ScriptStepTest, ApplyTypeDefaultsOverwritesOnlyBrickFields) {
    ScriptStep step(BT::findLabel, 4);
    const Uuid id = step.id;
    step.timeout = 99;
    step.targetText = "OK";
    step.matchIndexV2 = 2;
    step.legacyMatchIndex = 1;
    step.maxSwipes = 5;
    step.presetGroupName = "Group";
    step.applyTypeDefaults();
    EXPECT_EQ(step.timeout, 3.0);
    EXPECT_EQ(step.retryCount, 20);
    EXPECT_EQ(step.retryDelay, 0.25);
    EXPECT_EQ(step.targetText, "OK");
    EXPECT_FALSE(step.matchIndexV2.has_value());
    EXPECT_FALSE(step.legacyMatchIndex.has_value());
    EXPECT_EQ(step.maxSwipes, 5);
    EXPECT_EQ(step.presetGroupName, "Group");
    EXPECT_EQ(step.id, id);
    EXPECT_EQ(step.orderIndex, 4);
}

TEST(ScriptStepTest, ClockBricksTakeTheDateAndTimeOfCreation) {
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Tokyo"));
    // 2024-01-31 23:59 in Tokyo is 14:59 UTC.
    const ManualClock clock(*parseIso8601("2024-01-31T14:59:30Z"));
    EXPECT_EQ(ScriptStep(BT::setDate, 0, clock).dateString, "2024-01-31");
    EXPECT_EQ(ScriptStep(BT::setTime, 0, clock).timeString, "23:59");
    EXPECT_EQ(ScriptStep(BT::setTimezone, 0, clock).timeZoneId, "Asia/Tokyo");
}

TEST(ScriptStepTest, EffectiveMatchIndex) {
    ScriptStep s;
    EXPECT_FALSE(s.effectiveMatchIndex().has_value());
    s.matchIndexV2 = 0;
    EXPECT_EQ(s.effectiveMatchIndex(), 0);
    s.matchIndexV2.reset();
    s.legacyMatchIndex = 0;
    EXPECT_FALSE(s.effectiveMatchIndex().has_value());
    s.legacyMatchIndex = 2;
    EXPECT_EQ(s.effectiveMatchIndex(), 2);
    s.matchIndexV2 = 1;
    EXPECT_EQ(s.effectiveMatchIndex(), 1);
}

TEST(ScriptStepTest, ParseDeviceOverride) {
    using V = DeviceOverrideValue;
    const std::vector<std::pair<std::optional<std::string>, std::optional<V>>> cases{
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"420", V::value(420)},
        {"+420", V::value(420)},
        {"-5", V::value(-5)},
        {"0", V::value(0)},
        {" Reset ", V::reset()},
        {"RESET\n", V::reset()},
        {"420 dpi", std::nullopt},
        {"1.5", std::nullopt},
        {"4 20", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"9223372036854775807", V::value(9223372036854775807LL)},
        {"-9223372036854775808", V::value(std::numeric_limits<std::int64_t>::min())},
        {"9223372036854775808", std::nullopt},
        {"١٢٣", std::nullopt}, // digits other than ASCII
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ScriptStep::parseDeviceOverride(text), expected) << text.value_or("<none>");
}

TEST(ScriptStepTest, TargetSummary) {
    auto step = [](BrickType t) {
        ScriptStep s;
        s.brickType = t;
        return s;
    };
    ScriptStep s = step(BT::findButtonPair);
    s.targetText = "  ";
    s.secondTargetText = "OK";
    EXPECT_EQ(s.targetSummary(), "OK");

    s = step(BT::setDate);
    s.dateString = "2025-03-01";
    s.timeString = " 14:30 ";
    EXPECT_EQ(s.targetSummary(), "2025-03-01 14:30");
    s.dateString.reset();
    EXPECT_EQ(s.targetSummary(), "14:30");

    s = step(BT::timeTravel);
    s.minutesOffset = 0;
    EXPECT_FALSE(s.targetSummary().has_value());
    s.minutesOffset = -30;
    EXPECT_EQ(s.targetSummary(), "-30 min");

    s = step(BT::setPermissionAutoHandle);
    s.permissionAutoMode = PermissionAutoMode::off;
    EXPECT_EQ(s.targetSummary(), "off");

    s = step(BT::setScreenSize);
    s.screenWidth = "1280";
    s.screenHeight = "800";
    EXPECT_EQ(s.targetSummary(), "1280 × 800");
    s.screenHeight.reset();
    s.densityDpi = "420";
    EXPECT_EQ(s.targetSummary(), "420");

    s = step(BT::wait);
    s.duration = 2;
    EXPECT_EQ(s.targetSummary(), "2 s");
    s.duration = 2.5;
    EXPECT_EQ(s.targetSummary(), "2.5 s");
    s.brickType = BT::tapAtPoint;
    EXPECT_FALSE(s.targetSummary().has_value());
}

TEST(ScriptStepTest, EqualityAndHashCoverEveryField) {
    ScriptStep a(BT::findLabel, 0);
    ScriptStep b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<ScriptStep>{}(a), std::hash<ScriptStep>{}(b));
    b.presetGroupName = "Preset";
    EXPECT_NE(a, b);
    b = a;
    b.legacyMatchIndex = 0;
    EXPECT_NE(a, b);
    std::unordered_set<ScriptStep> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(formatSecondsShort(2), "2 s");
    EXPECT_EQ(formatSecondsShort(0.25), "0.2 s");
}

} // namespace
} // namespace kelvora
