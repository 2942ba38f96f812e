#include <functional>

#include <gtest/gtest.h>

#include "domain/script/ScriptStep.h"
#include "domain/script/UserRegex.h"

namespace kelvora {
namespace {

using BT = BrickType;
using Errors = std::map<std::string, std::string>;

struct Case {
    const char* name;
    BrickType brick;
    std::function<void(ScriptStep&)> edit;
    Errors expected;
};

// Steps start from their brick's defaults with the texts an author must enter filled in.
ScriptStep completeStep(BrickType brick) {
    ScriptStep s(brick, 0);
    s.targetText = "Label";
    s.secondTargetText = "Item";
    s.inputText = "typed";
    return s;
}

TEST(ScriptStepValidationTest, NewStepsFailOnlyOnTextsTheAuthorMustEnter) {
    for (BrickType t : allCases<BrickType>()) {
        const auto errors = ScriptStep(t, 0).validationErrors();
        for (const auto& [key, message] : errors)
            EXPECT_TRUE(key == "targetText" || key == "secondTargetText" || key == "inputText")
                << toRaw(t) << ": " << key << " " << message;
        EXPECT_TRUE(completeStep(t).validationErrors().empty()) << toRaw(t);
    }
    EXPECT_EQ(ScriptStep(BT::findLabel, 0).validationErrors(), (Errors{{"targetText", "Target text is required"}}));
    EXPECT_EQ(ScriptStep(BT::findButtonPair, 0).validationErrors(),
              (Errors{{"targetText", "Target text is required"}, {"secondTargetText", "Second button text is required"}}));
    EXPECT_EQ(ScriptStep(BT::fillField, 0).validationErrors(),
              (Errors{{"targetText", "Target text is required"}, {"inputText", "Input text is required"}}));
}

TEST(ScriptStepValidationTest, RulesAndMessages) {
    const std::vector<Case> cases{
        {"blank target", BT::tapButton, [](auto& s) { s.targetText = " \n"; }, {{"targetText", "Target text is required"}}},
        {"wait without duration", BT::wait, [](auto& s) { s.duration.reset(); }, {{"duration", "Duration must be greater than 0"}}},
        {"zero hold", BT::tapAtPoint, [](auto& s) { s.duration = 0; }, {{"duration", "Duration must be greater than 0"}}},
        {"swipe screen bare", BT::swipeScreen,
         [](auto& s) {
             s.swipeDirection.reset();
             s.startPercent.reset();
             s.endPercent.reset();
         },
         {{"swipeDirection", "Swipe direction is required"},
          {"startPercent", "Start percent is required"},
          {"endPercent", "End percent is required"}}},
        {"element swipe of 0", BT::swipeElement, [](auto& s) { s.distancePercent = 0; },
         {{"distancePercent", "Distance percent is required"}}},
        {"element swipe has no upper bound", BT::swipeElement, [](auto& s) { s.distancePercent = 500; }, {}},
        {"popup item", BT::tapAndPickFromPopup, [](auto& s) { s.secondTargetText.reset(); },
         {{"secondTargetText", "Popup item text is required"}}},
        {"list item and swipes", BT::pickFromList,
         [](auto& s) {
             s.secondTargetText = "";
             s.maxSwipes = 0;
         },
         {{"secondTargetText", "List item text is required"}, {"maxSwipes", "Max swipes must be at least 1"}}},
        {"list swipes absent", BT::pickFromList, [](auto& s) { s.maxSwipes.reset(); }, {}},
        {"list without direction", BT::pickFromList, [](auto& s) { s.swipeDirection.reset(); },
         {{"swipeDirection", "Swipe direction is required"}}},
        {"filter result", BT::filterAndTap, [](auto& s) { s.secondTargetText = " "; }, {{"secondTargetText", "Result text is required"}}},
        {"control side in capitals", BT::toggleRowControl, [](auto& s) { s.controlSide = "LEFT"; }, {}},
        {"control side with a space", BT::toggleRowControl, [](auto& s) { s.controlSide = " left"; },
         {{"controlSide", "Control side must be 'left' or 'right'"}}},
        {"control side absent", BT::toggleRowControl, [](auto& s) { s.controlSide.reset(); },
         {{"controlSide", "Control side must be 'left' or 'right'"}}},
        {"screen change ranges", BT::waitForScreenChange,
         [](auto& s) {
             s.minChange = 21;
             s.minPixelPercent = 91;
             s.stablePolls = 0;
         },
         {{"minChange", "Min change must be between 1 and 20"},
          {"minPixelPercent", "Min pixel percent must be between 0 (off) and 90"},
          {"stablePolls", "Stable polls must be between 1 and 10"}}},
        {"screen change pixel path off", BT::waitForScreenChange, [](auto& s) { s.minPixelPercent = 0; }, {}},
        {"screen change all absent", BT::waitForScreenChange,
         [](auto& s) {
             s.minChange.reset();
             s.minPixelPercent.reset();
             s.stablePolls.reset();
         },
         {}},
        {"bad regex", BT::assertLogcat, [](auto& s) { s.targetText = "("; }, {{"targetText", "Invalid regular expression"}}},
        {"blank regex", BT::assertLogcat, [](auto& s) { s.targetText = "   "; }, {{"targetText", "Target text is required"}}},
        {"good regex", BT::assertLogcat, [](auto& s) { s.targetText = R"( Locale set to \w+-\w+ )"; }, {}},
        {"permission action", BT::handlePermission, [](auto& s) { s.permissionAction.reset(); },
         {{"permissionAction", "Permission action is required"}}},
        {"auto-handle mode", BT::setPermissionAutoHandle, [](auto& s) { s.permissionAutoMode.reset(); },
         {{"permissionAutoMode", "Auto-handle mode is required"}}},
        {"pinch bare", BT::pinchElement,
         [](auto& s) {
             s.pinchDirection.reset();
             s.pinchDistance = 0;
         },
         {{"pinchDirection", "Pinch direction is required"}, {"pinchDistance", "Pinch distance is required"}}},
        {"timezone blank", BT::setTimezone, [](auto& s) { s.timeZoneId = " "; }, {{"timeZoneId", "Timezone is required"}}},
        {"timezone unknown", BT::setTimezone, [](auto& s) { s.timeZoneId = "Mars/Olympus"; },
         {{"timeZoneId", "Unknown timezone identifier"}}},
        {"timezone trimmed", BT::setTimezone, [](auto& s) { s.timeZoneId = " Europe/Moscow\n"; }, {}},
        {"date blank", BT::setDate, [](auto& s) { s.dateString.reset(); }, {{"dateString", "Date is required"}}},
        {"date format", BT::setDate, [](auto& s) { s.dateString = "01/03/2025"; },
         {{"dateString", "Date must be in yyyy-MM-dd format"}}},
        {"date impossible", BT::setDate, [](auto& s) { s.dateString = "2025-02-30"; },
         {{"dateString", "Date must be in yyyy-MM-dd format"}}},
        {"date ok", BT::setDate, [](auto& s) { s.dateString = "2025-03-01"; }, {}},
        {"time blank", BT::setTime, [](auto& s) { s.timeString = ""; }, {{"timeString", "Time is required"}}},
        {"time format", BT::setTime, [](auto& s) { s.timeString = "25:00"; },
         {{"timeString", "Time must be in HH:mm (24-hour) format"}}},
        {"time ok", BT::setTime, [](auto& s) { s.timeString = "14:30"; }, {}},
        {"offset zero", BT::timeTravel, [](auto& s) { s.minutesOffset = 0; },
         {{"minutesOffset", "Offset must be a non-zero number of minutes"}}},
        {"offset back", BT::timeTravel, [](auto& s) { s.minutesOffset = -30; }, {}},
        {"density reset", BT::setDensity, [](auto& s) { s.densityDpi = "reset"; }, {}},
        {"density low", BT::setDensity, [](auto& s) { s.densityDpi = "71"; },
         {{"densityDpi", "Density must be 72–640 dpi, or 'reset'"}}},
        {"density high", BT::setDensity, [](auto& s) { s.densityDpi = "641"; },
         {{"densityDpi", "Density must be 72–640 dpi, or 'reset'"}}},
        {"density bounds", BT::setDensity, [](auto& s) { s.densityDpi = "72"; }, {}},
        {"density upper bound", BT::setDensity, [](auto& s) { s.densityDpi = "640"; }, {}},
        {"density word", BT::setDensity, [](auto& s) { s.densityDpi = "abc"; },
         {{"densityDpi", "Density must be an integer dpi or 'reset'"}}},
        {"density absent", BT::setDensity, [](auto& s) { s.densityDpi.reset(); },
         {{"densityDpi", "Density must be an integer dpi or 'reset'"}}},
        // The screen-size ladder.
        {"size both reset", BT::setScreenSize,
         [](auto& s) {
             s.screenWidth = "reset";
             s.screenHeight = "RESET";
         },
         {}},
        {"size mixed", BT::setScreenSize, [](auto& s) { s.screenHeight = "reset"; },
         {{"width", "Width and height must both be numbers, or both 'reset'"}}},
        {"size unreadable", BT::setScreenSize,
         [](auto& s) {
             s.screenWidth = "x";
             s.screenHeight = "y";
         },
         {{"width", "Width must be an integer px or 'reset'"}}},
        {"size height unreadable", BT::setScreenSize, [](auto& s) { s.screenHeight.reset(); },
         {{"height", "Height must be an integer px or 'reset'"}}},
        {"size out of range", BT::setScreenSize,
         [](auto& s) {
             s.screenWidth = "100";
             s.screenHeight = "5000";
         },
         {{"width", "Width must be 240–4096 px, or 'reset'"}, {"height", "Height must be 240–4096 px, or 'reset'"}}},
        {"size bounds", BT::setScreenSize,
         [](auto& s) {
             s.screenWidth = "240";
             s.screenHeight = "4096";
         },
         {}},
        {"brick without rules", BT::backPress,
         [](auto& s) {
             s.duration = -1;
             s.targetText.reset();
         },
         {}},
    };
    for (const auto& c : cases) {
        ScriptStep step = completeStep(c.brick);
        c.edit(step);
        EXPECT_EQ(step.validationErrors(), c.expected) << c.name;
    }
}

TEST(UserRegexTest, CompilesIcuSyntaxAndBoundsMatchingTime) {
    std::string error;
    EXPECT_FALSE(UserRegex::compile("(", &error).has_value());
    EXPECT_FALSE(error.empty());
    const auto regex = UserRegex::compile(R"(Locale set to (\w+)-\p{Lu}{2})");
    ASSERT_TRUE(regex.has_value());
    EXPECT_EQ(regex->search("I/App: Locale set to de-DE"), UserRegex::SearchResult::found);
    EXPECT_EQ(regex->search("Locale set to de-de"), UserRegex::SearchResult::notFound);
    EXPECT_EQ(UserRegex::compile("привет")->search("— привет —"), UserRegex::SearchResult::found);

    // Catastrophic backtracking ends at the time limit instead of stalling.
    const auto evil = UserRegex::compile("(a+)+$");
    ASSERT_TRUE(evil.has_value());
    EXPECT_EQ(evil->search(std::string(64, 'a') + "!", 10), UserRegex::SearchResult::timedOut);
}

} // namespace
} // namespace kelvora
