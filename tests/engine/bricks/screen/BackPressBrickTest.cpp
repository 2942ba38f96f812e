#include <limits>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/ScreenBrickTestSupport.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ScreenBrickFixture;
using Gesture = testing::ScriptedDriver::Gesture;
using Result = ShellProcessRunner::ProcessResult;
using Args = std::vector<std::string>;

class BackPressTest : public ScreenBrickFixture {};

TEST_F(BackPressTest, OnAndroidTheBackKeyGoesWithinTheStepsBudget) {
    const struct {
        std::optional<double> timeout;
        Duration budget;
    } cases[] = {{2.5, 2500ms}, {std::nullopt, 5s}, {-1, 0s}, {std::numeric_limits<double>::quiet_NaN(), 5s}};
    for (const auto& c : cases) {
        auto s = step(BrickType::backPress);
        s.timeout = c.timeout;
        const auto result = run(s);
        ASSERT_TRUE(result.success);
        EXPECT_EQ(result.message.en(), "Back button pressed");
        EXPECT_EQ(runner.calls().back().timeout, c.budget);
    }
    EXPECT_EQ(runner.lines().front(), "-s emulator-5554 shell input keyevent KEYCODE_BACK");
    EXPECT_TRUE(logged("[3] BACK PRESS"));
}

TEST_F(BackPressTest, OnAndroidAFailedKeyEventSaysWhy) {
    const std::string longError = std::string(100, 'e') + "0123456789ABCDEFGHIJ" + "cut off";
    runner.setAnswer([&](const Args&) -> Result { return {"", longError, 1}; });
    auto result = run(step(BrickType::backPress));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "The Back key press did not dispatch — the adb keyevent call failed");
    EXPECT_TRUE(logged("[3] BACK PRESS FAILED — 'input keyevent KEYCODE_BACK' exit=1 stderr=" +
                       longError.substr(0, 120)));

    runner.setAnswer([](const Args&) -> Result { throw std::runtime_error("no adb"); });
    result = run(step(BrickType::backPress));
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(logged("[3] BACK PRESS FAILED — 'input keyevent KEYCODE_BACK' adb did not run (missing binary or "
                       "timed out)"));
}

TEST_F(BackPressTest, OnASimulatorItSwipesFromTheLeftEdge) {
    context.platform = Platform::iOS;
    context.simulatorUDID = "SIM-1";
    const struct {
        int width, height;
        Gesture swipe;
    } cases[] = {
        {1179, 2556, {"swipe", 23, 1278, 825, 1278, 1179, 2556, 300}},
        {249, 500, {"swipe", 5, 250, 174, 250, 249, 500, 300}},
        {250, 500, {"swipe", 5, 250, 175, 250, 250, 500, 300}},
        {300, 500, {"swipe", 6, 250, 210, 250, 300, 500, 300}},
        {200, 400, {"swipe", 5, 200, 140, 200, 200, 400, 300}},
    };
    for (const auto& c : cases) {
        context.lastScreenshotWidth = c.width;
        context.lastScreenshotHeight = c.height;
        const auto result = run(step(BrickType::backPress));
        ASSERT_TRUE(result.success);
        EXPECT_EQ(result.message.en(), "Back button pressed");
        EXPECT_EQ(driver->gestureDetails().back(), c.swipe);
    }
    EXPECT_TRUE(logged("[3] BACK PRESS (iOS edge-swipe) — (23,1278)→(825,1278) ok=true"));
    EXPECT_EQ(driver->captures(), 0);
    EXPECT_THAT(runner.calls(), IsEmpty());

    // Half a size stored: one capture is measured, for this press only.
    context.lastScreenshotHeight.reset();
    driver->setMeasuredSize(DeviceDriver::PixelSize{1179, 2556});
    driver->setGesturesDelivered(false);
    auto result = run(step(BrickType::backPress));
    EXPECT_EQ(result.message.en(), "iOS back swipe failed");
    EXPECT_TRUE(logged("[3] BACK PRESS (iOS edge-swipe) — (23,1278)→(825,1278) ok=false"));
    EXPECT_TRUE(std::filesystem::exists(context.logFolderURL / "2_back.png"));
    EXPECT_FALSE(context.lastScreenshotHeight);
    EXPECT_FALSE(executor->rememberedScreenPixelSize(context));

    const auto gestures = driver->gestureDetails().size();
    driver->enqueue(std::nullopt);
    result = run(step(BrickType::backPress));
    EXPECT_EQ(result.message.en(), "No screen dimensions for iOS back swipe");
    EXPECT_TRUE(logged("[3] BACK PRESS (iOS) FAILED — no screen dimensions"));
    EXPECT_EQ(driver->gestureDetails().size(), gestures);
}

} // namespace
} // namespace kelvora
