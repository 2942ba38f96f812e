#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/ScreenBrickTestSupport.h"
#include "vision/analysis/PinpadGeometry.h"

namespace kelvora {
namespace {

using ::testing::IsEmpty;
using testing::ScreenBrickFixture;
using Gesture = testing::ScriptedDriver::Gesture;

class PinpadBrickTest : public ScreenBrickFixture {
protected:
    // Keys at x 100, 200, 300 and y 250 to 550, 100 px apart; "Delete" and "OK" beside the 0.
    static std::vector<std::pair<std::string, PixelRect>> keypad(const std::string& digits) {
        std::vector<std::pair<std::string, PixelRect>> blocks;
        for (const char d : digits) {
            const auto& slot = PinpadDetector::slotOf(std::string(1, d));
            blocks.push_back({std::string(1, d), {85 + 100 * slot.col, 230 + 100 * slot.row, 30, 40}});
        }
        blocks.push_back({"Delete", {60, 530, 80, 40}});
        blocks.push_back({"OK", {280, 530, 40, 40}});
        return blocks;
    }
    ScriptStep digitStep(std::string digit) { return step(BrickType::tapPinpadDigit, std::move(digit)); }
};

TEST_F(PinpadBrickTest, OnlyASingleDigitIsLookedFor) {
    for (const std::string target : {"12", "a", "", " ", "٣"}) {
        SCOPED_TRACE(target);
        const auto result = run(digitStep(target));
        EXPECT_EQ(result.message.en(), "PINPAD target must be a single digit 0–9");
    }
    EXPECT_TRUE(logged("[3] PINPAD FAILED — targetText '12' is not a single digit 0–9"));
    EXPECT_EQ(driver->captures(), 0);
    auto s = step(BrickType::tapPinpadDigit);
    EXPECT_FALSE(run(s).success);
    EXPECT_EQ(driver->captures(), 0);
}

TEST_F(PinpadBrickTest, TapsTheKeyTheKeypadPlaces) {
    screenReads(keypad("1234567890"));
    context.foundElementFrame = ScreenFrameSignature{};
    auto result = run(digitStep("5 "));
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(result.message.en(), "PINPAD: tapped digit '5' at (200,350)");
    EXPECT_EQ(driver->gestureDetails(), (std::vector<Gesture>{{"tap", 200, 350, 200, 350, std::nullopt, std::nullopt, 0}}));
    EXPECT_EQ(context.foundElementX, 200);
    EXPECT_EQ(context.foundElementY, 350);
    EXPECT_FALSE(context.foundElementFrame);
    EXPECT_TRUE(logged("[3] PINPAD — looking for keypad to tap digit '5'"));
    EXPECT_TRUE(logged("[3] PINPAD — OCR found 12 text block(s)"));
    EXPECT_TRUE(logged("[3] PINPAD DETECTED — rect=(x:85,y:230,w:230,h:340) actionBlocks=2"));
    EXPECT_TRUE(logged("[3] PINPAD TAPPED — digit='5' at (200,350)"));
    // Single digits are read without language correction.
    EXPECT_FALSE(recognizer->requests().back().usesLanguageCorrection);

    // A lone digit above the pad is not one of its keys; the pad's own key is tapped.
    auto foreign = keypad("12356890");
    foreign.push_back({"4", {185, 40, 30, 40}});
    screenReads(foreign);
    result = run(digitStep("8"));
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(driver->gestures().back(), "tap 200,450");
    EXPECT_TRUE(logged("[3] PINPAD DETECTED — rect=(x:85,y:230,w:230,h:340) actionBlocks=2 discardedForeignKeys=4"));

    // A tap that never went out keeps the stored key.
    screenReads(keypad("1234567890"));
    driver->setGesturesDelivered(false);
    result = run(digitStep("9"));
    EXPECT_EQ(result.message.en(), "Tap failed");
    EXPECT_TRUE(logged("[3] PINPAD FAILED — driver.tap returned false (tap never dispatched)"));
    EXPECT_EQ(context.foundElementX, 300);
    EXPECT_EQ(context.foundElementY, 450);
}

TEST_F(PinpadBrickTest, AKeyThatWasNotReadIsNeverTapped) {
    screenReads(keypad("123456789"));
    context.foundElementX = 7;
    auto result = run(digitStep("0"));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "PINPAD digit '0' not found");
    EXPECT_TRUE(logged("[3] PINPAD FAILED — digit '0' missing from detected keypad"));
    EXPECT_THAT(driver->gestures(), IsEmpty());
    EXPECT_EQ(context.foundElementX, 7);

    screenReads({{"1", {85, 230, 30, 40}}, {"2", {185, 230, 30, 40}}, {"12:30", {10, 5, 80, 30}}});
    result = run(digitStep("1"));
    EXPECT_EQ(result.message.en(), "PINPAD not detected on screen");
    for (const auto* line :
         {"[3] PINPAD NOT FOUND — no keypad layout detected. OCR dump follows so the failure is debuggable:",
          "[3]   [0] text='1' conf=1.00 bbox=(x:85,y:230,w:30,h:40) center=(100,250)",
          "[3]   [2] text='12:30' conf=1.00 bbox=(x:10,y:4,w:80,h:30) center=(50,19)",
          "[3] PINPAD NOT FOUND — too few digit keys readable — observed 2/10, need ≥6 to reconstruct the rest; not "
          "read: 0,3,4,5,6,7,8,9"}) {
        EXPECT_THAT(brickLines(), ::testing::Contains(line));
    }

    driver->setStanding(std::nullopt);
    result = run(digitStep("1"));
    EXPECT_EQ(result.message.en(), "Screenshot failed");
    EXPECT_TRUE(logged("[3] PINPAD FAILED — screenshot capture failed"));
    EXPECT_THAT(driver->gestures(), IsEmpty());

    // A frame that does not decode is no screen without a keypad.
    driver->setStanding(std::string("not an image"));
    result = run(digitStep("1"));
    EXPECT_EQ(result.message.en(), "Screenshot failed");
    EXPECT_TRUE(logged("[3] PINPAD FAILED — screenshot could not be read"));
    EXPECT_THAT(driver->gestures(), IsEmpty());
}

} // namespace
} // namespace kelvora
