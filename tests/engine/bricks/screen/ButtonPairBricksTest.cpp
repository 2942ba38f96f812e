#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/ScreenBrickTestSupport.h"

namespace kelvora {
namespace {

using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing::ScreenBrickFixture;
using Gesture = testing::ScriptedDriver::Gesture;

class FindButtonPairTest : public ScreenBrickFixture {
protected:
    ScriptStep pairStep(std::string first, std::string second, std::optional<std::int64_t> target = std::nullopt) {
        auto s = step(BrickType::findButtonPair, std::move(first));
        s.secondTargetText = std::move(second);
        s.pairTargetIndex = target;
        return s;
    }
};

TEST_F(FindButtonPairTest, RefusesWhatIsNotExactlyOnePairOnOneLevel) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, PixelRect>> screen;
        std::string first;
        std::string second;
        std::string message;
        std::string line;
    } cases[] = {
        {"one block for both texts", {{"OK", {260, 585, 60, 30}}}, "OK", "OK",
         "No same-level pair: 'OK' and 'OK' resolve to the same block",
         "[3] FIND PAIR FAILED — no same-level pair: 'OK' ×1, 'OK' ×1, closest Δy=n/apx (tolerance 40px)"},
        {"41 px apart", {{"Cancel", {60, 585, 120, 30}}, {"OK", {260, 626, 60, 30}}}, "Cancel", "OK",
         "No same-level pair: 'Cancel' ×1, 'OK' ×1, closest Δy=41px",
         "[3] FIND PAIR FAILED — no same-level pair: 'Cancel' ×1, 'OK' ×1, closest Δy=41px (tolerance 40px)"},
        {"two rows", {{"Cancel", {60, 285, 120, 30}}, {"OK", {260, 285, 60, 30}}, {"Cancel", {60, 585, 120, 30}},
                      {"OK", {260, 600, 60, 30}}},
         "Cancel", "OK", "Ambiguous pair 'Cancel'/'OK': 2 same-level pairs — refine texts",
         "[3] FIND PAIR REFUSED — ambiguous: 2 same-level pairs for 'Cancel'/'OK': #0@(120,300)+#0@(290,300), "
         "#1@(120,600)+#1@(290,615)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screenReads(c.screen);
        const auto result = run(pairStep(c.first, c.second));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message.en(), c.message);
        EXPECT_TRUE(logged(c.line));
        EXPECT_FALSE(context.foundElementX);
    }

    screenReads({{"Cancel", {60, 585, 120, 30}}});
    auto result = run(pairStep("Cancel", "OK"));
    EXPECT_THAT(result.message.en(), StartsWith("Second button 'OK' not found"));
    EXPECT_TRUE(logged("[3] FIND PAIR FAILED — second button 'OK' not found (1 block(s) read)"));
    result = run(pairStep("Delete", "Cancel"));
    EXPECT_THAT(result.message.en(), StartsWith("First button 'Delete' not found"));

    driver->setStanding(std::nullopt);
    result = run(pairStep("Cancel", "OK"));
    EXPECT_EQ(result.message.en(), "Screenshot failed");
    EXPECT_TRUE(logged("[3] FIND PAIR FAILED — screenshot capture failed"));
    EXPECT_THAT(driver->gestures(), IsEmpty());
}

TEST_F(FindButtonPairTest, StoresTheChosenButtonOfTheOnePair) {
    // 40 px apart is one level; the target index chooses the button stored.
    screenReads({{"Cancel", {60, 585, 120, 30}}, {"OK", {260, 625, 60, 30}}});
    const struct {
        std::optional<std::int64_t> target;
        int x;
        int y;
        int width;
        std::string selected;
    } cases[] = {{1, 290, 640, 60, "OK"}, {0, 120, 600, 120, "Cancel"}, {2, 120, 600, 120, "Cancel"},
                 {std::nullopt, 120, 600, 120, "Cancel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        context.foundTextColor = "#123456";  // left by an earlier step
        context.foundElementFrame.reset();
        const auto result = run(pairStep("Cancel", "OK", c.target));
        ASSERT_TRUE(result.success) << result.message.en();
        EXPECT_EQ(result.message.en(), "Found pair 'Cancel' and 'OK', selected '" + c.selected + "' @(" +
                                           std::to_string(c.x) + "," + std::to_string(c.y) + ")");
        EXPECT_EQ(context.foundElementX, c.x);
        EXPECT_EQ(context.foundElementY, c.y);
        EXPECT_EQ(context.foundElementWidth, c.width);
        EXPECT_EQ(context.foundElementHeight, 30);
        EXPECT_FALSE(context.foundTextColor);  // a plain white screen has no text colour to sample
        EXPECT_TRUE(context.foundElementFrame);
        EXPECT_EQ(context.lastScreenshotWidth, W);
    }
    EXPECT_THAT(driver->gestures(), IsEmpty());
    EXPECT_TRUE(logged("[3] FOUND PAIR — 'Cancel' & 'OK', stored 'OK' at (290,640)"));

    // The driver's measurement is the size of the stored point.
    driver->setMeasuredSize(DeviceDriver::PixelSize{1080, 2160});
    ASSERT_TRUE(run(pairStep("Cancel", "OK")).success);
    EXPECT_EQ(context.lastScreenshotWidth, 1080);
    EXPECT_EQ(context.lastScreenshotHeight, 2160);
    EXPECT_EQ(screenSizes.get(context.deviceKey()), (DeviceDriver::PixelSize{1080, 2160}));
}

TEST_F(FindButtonPairTest, ACopyAboveTheDialogIsSkippedByASecondSearch) {
    screenReads({{"OK", {260, 185, 60, 30}}, {"Cancel", {60, 585, 120, 30}}, {"OK", {260, 590, 60, 30}}});
    const auto result = run(pairStep("OK", "Cancel"));
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(result.message.en(), "Found pair 'OK' and 'Cancel', selected 'OK' @(290,605)");
    EXPECT_TRUE(logged("[3] PAIR SELECTOR — skipped past match #0: using 'OK' #1, 'Cancel' #0 (an off-level "
                       "duplicate was rejected by geometry)"));
    EXPECT_EQ(context.foundElementY, 605);
}

class HandlePopupTest : public ScreenBrickFixture {
protected:
    ScriptStep popupStep(std::string button, std::optional<std::string> second = std::nullopt,
                         std::optional<std::string> expected = std::nullopt) {
        auto s = step(BrickType::handlePopup, std::move(button));
        s.secondTargetText = std::move(second);
        s.inputText = std::move(expected);
        return s;
    }
};

TEST_F(HandlePopupTest, SingleButtonModeTapsTheFirstMatchAndSaysSo) {
    auto result = run(popupStep(""));
    EXPECT_EQ(result.message.en(), "Button text is required");
    EXPECT_EQ(driver->captures(), 0);

    // A blank is searched like any text.
    screenReads({{"Allow", {100, 600, 100, 30}}});
    result = run(popupStep(" "));
    EXPECT_EQ(result.message.en(), "Button ' ' not found");
    EXPECT_TRUE(logged("[3] HANDLE POPUP — Vision recognized 1 text block(s): ['Allow']"));
    EXPECT_TRUE(logged("[3] HANDLE POPUP FAILED — button ' ' not found"));

    // The dialog's title repeats the button above it: the copy wins, and the result says so.
    screenReads({{"Delete", {100, 200, 100, 30}}, {"Really delete?", {100, 400, 200, 30}},
                 {"Delete", {100, 600, 100, 30}}});
    result = run(popupStep("Delete", std::nullopt, "Really delete?"));
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(result.message.en(), "Popup 'Delete': tapped 'Delete', text 'Really delete?' confirmed, took the first "
                                   "of 2 matches without ranking");
    EXPECT_EQ(result.message.args()[2].textValue().key(), ", %@, %@");
    EXPECT_TRUE(logged("[3] HANDLE POPUP — 'Delete' matched 2 blocks; single-button mode took match #0 @(150,215) "
                       "with no ranking — a copy above the dialog wins the tap into the scrim"));
    EXPECT_TRUE(logged("[3] HANDLE POPUP — tapped 'Delete', text 'Really delete?' confirmed"));

    // The target index means nothing without a second text; no note gives an empty suffix.
    screenReads({{"Allow", {100, 600, 100, 30}}, {"Deny", {250, 600, 100, 30}}});
    auto s = popupStep("Allow");
    s.pairTargetIndex = 1;
    result = run(s);
    EXPECT_EQ(result.message.en(), "Popup 'Allow': tapped 'Allow'");
    EXPECT_EQ(result.message.args()[2].textValue().key(), "");
    EXPECT_EQ(driver->gestureDetails().back(), (Gesture{"tap", 150, 615, 150, 615, std::nullopt, std::nullopt, 0}));

    result = run(popupStep("Allow", std::nullopt, "Location"));
    EXPECT_EQ(result.message.en(), "Popup text 'Location' not found on screen");
    EXPECT_TRUE(logged("[3] HANDLE POPUP FAILED — expected text 'Location' not found"));

    driver->setGesturesDelivered(false);
    result = run(popupStep("Allow"));
    EXPECT_EQ(result.message.en(), "Button tap failed 'Allow'");
    EXPECT_TRUE(logged("[3] HANDLE POPUP FAILED — driver.tap returned false (tap never dispatched)"));
    EXPECT_FALSE(context.foundElementX);
}

TEST_F(HandlePopupTest, PairModeTapsTheClosestSameLevelCombination) {
    // "OK" stands above the dialog too; the dialog's own "OK" is on the level of "Cancel".
    screenReads({{"OK", {260, 185, 60, 30}}, {"Cancel", {60, 585, 120, 30}}, {"OK", {260, 590, 60, 30}}});
    auto result = run(popupStep("OK", "Cancel"));
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(result.message.en(), "Popup 'OK'/'Cancel': tapped 'OK'");
    EXPECT_TRUE(logged("[3] HANDLE POPUP — pair 'OK'@(290,605) / 'Cancel'@(120,600) Δy=5, picked from 2×1 "
                       "candidates"));
    auto s = popupStep("OK", "Cancel");
    s.pairTargetIndex = 1;
    ASSERT_TRUE(run(s).success);
    // Two complete rows: the closer one wins.
    screenReads({{"Cancel", {60, 285, 120, 30}}, {"OK", {260, 290, 60, 30}}, {"Cancel", {60, 585, 120, 30}},
                 {"OK", {260, 586, 60, 30}}});
    ASSERT_TRUE(run(popupStep("OK", "Cancel")).success);
    // One block matched by both texts pairs with itself.
    screenReads({{"OK", {260, 590, 60, 30}}});
    ASSERT_TRUE(run(popupStep("OK", "OK")).success);
    EXPECT_EQ(driver->gestures(),
              (std::vector<std::string>{"tap 290,605", "tap 120,600", "tap 290,601", "tap 290,605"}));

    screenReads({{"Cancel", {60, 585, 120, 30}}, {"OK", {260, 626, 60, 30}}});
    result = run(popupStep("OK", "Cancel"));
    EXPECT_EQ(result.message.en(), "Buttons 'OK'/'Cancel' not on same level");
    EXPECT_TRUE(logged("[3] HANDLE POPUP FAILED — no button pair on same level (1×1 combinations)"));
    result = run(popupStep("OK", "Later"));
    EXPECT_EQ(result.message.en(), "Button 'Later' not found");
    EXPECT_EQ(driver->gestures().size(), 4u);
}

} // namespace
} // namespace kelvora
