/*
 * Checks the bricks that press a stored point or a button found by its text, and that a stop
 * request keeps a range of screen bricks from acting. Each test prepares the shared context and a
 * scripted driver, runs a step through the fixture, then compares the message, the log line and
 * the gestures the driver recorded. Refusals are also checked by what did not happen, such as no
 * screenshot or no gesture. Context and driver settings carry over between the runs within one
 * test, so the order of the blocks matters.
 */
#include <climits>
#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/ScreenBrickSupport.h"
#include "engine/bricks/screen/ScreenBrickTestSupport.h"

namespace kelvora {
namespace {

using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing::ScreenBrickFixture;
using Gesture = testing::ScriptedDriver::Gesture;

class TapAtPointTest : public ScreenBrickFixture {};

// Walks through the refusals in their order of precedence: failed previous step, missing
// coordinates, then a changed screen. Each block removes the cause of the refusal before it, so
// that the next one can show.
TEST_F(TapAtPointTest, RefusesInOrderBeforeTakingAnyScreenshot) {
    // Older coordinates stay stored after a failed search: the failure still wins.
    storeElement(160, 315);
    context.lastStepSucceeded = false;
    auto result = run(step(BrickType::tapAtPoint));
    EXPECT_EQ(result.message.en(), "Skipped — previous step failed");
    EXPECT_TRUE(logged("[3] TAP SKIPPED — previous step failed"));

    context.lastStepSucceeded = true;
    // Clearing Y alone is enough: a point with one coordinate missing counts as no point.
    context.foundElementY.reset();
    result = run(step(BrickType::tapAtPoint));
    EXPECT_EQ(result.message.en(), "No element coordinates from previous step");
    EXPECT_TRUE(logged("[3] TAP FAILED — no element coordinates"));
    EXPECT_EQ(driver->captures(), 0);

    // The screen scrolled since the element was found: the freshness check refuses, no press.
    storeElement(160, 315, 120, 30);
    const auto stamp = context.logFolderURL / "stamp.png";
    ScreenImage::filled(W, H, 0xffffff).writePng(stamp);
    // The frame is stamped with step index 1, which the message shows as "step 2". The stamp is
    // all white and the standing screen all black, so the two cannot pass for the same screen.
    context.foundElementFrame = ScreenFrameSignature::fromFile(stamp, 1);
    driver->setStanding(testing::pngBytes(W, H, 0x000000));
    result = run(step(BrickType::tapAtPoint));
    EXPECT_FALSE(result.success);
    EXPECT_THAT(result.message.en(), StartsWith("This is no longer the screen step 2 found the element on"));
    EXPECT_THAT(driver->gestures(), IsEmpty());
}

TEST_F(TapAtPointTest, PressDurationAndReferenceSize) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Seconds become whole milliseconds by truncation, so 0.0019 s is 1.9 ms and gives 1. An
    // absent or non-finite value falls back to 500, a negative one becomes 0, and 1e12 s, which is
    // 1e15 ms, is capped at INT_MAX instead of overflowing.
    const struct {
        std::optional<double> seconds;
        int ms;
    } cases[] = {{std::nullopt, 500}, {2, 2000}, {0.0019, 1}, {nan, 500}, {inf, 500}, {-3, 0}, {1e12, INT_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds ? std::to_string(*c.seconds) : "absent");
        auto s = step(BrickType::tapAtPoint);
        s.duration = c.seconds;
        EXPECT_EQ(ScreenBrickSupport::pressMilliseconds(s), c.ms);
    }

    storeElement(160, 315);
    auto s = step(BrickType::tapAtPoint);
    s.duration = 2;
    auto result = run(s);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Tap 2000 ms @(160,315)");
    EXPECT_TRUE(logged("[3] TAP — (160,315) duration=2000ms"));

    // Without a stored size the device's remembered one maps the point (an iOS simulator
    // refuses a touch without one).
    screenSizes.remember(context.deviceKey(), {1179, 2556});
    // Only the height is stored, so the width comes from the remembered size. The expected 1179 by
    // 2000 shows that each dimension is filled in separately and that a stored one wins over the
    // remembered 2556.
    context.lastScreenshotHeight = 2000;
    ASSERT_TRUE(run(step(BrickType::tapAtPoint)).success);
    EXPECT_EQ(driver->gestureDetails(),
              (std::vector<Gesture>{{"longPress", 160, 315, 160, 315, std::nullopt, std::nullopt, 2000},
                                    {"longPress", 160, 315, 160, 315, 1179, 2000, 500}}));

    // The gesture is attempted but reported as undelivered, so the brick must fail rather than
    // trust that it sent something.
    driver->setGesturesDelivered(false);
    result = run(step(BrickType::tapAtPoint));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "Tap failed");
    EXPECT_TRUE(logged("[3] TAP FAILED — driver.longPress returned false"));
}

class TapButtonTest : public ScreenBrickFixture {};

TEST_F(TapButtonTest, FindsAndTapsOnlyAnUnambiguousButton) {
    auto result = run(step(BrickType::tapButton));
    EXPECT_EQ(result.message.en(), "Text not specified");
    EXPECT_TRUE(logged("[3] TAP BUTTON FAILED — empty target text"));
    EXPECT_EQ(driver->captures(), 0);

    // A blank is a text like any other: it is searched for.
    screenReads({{"OK", {100, 600, 60, 30}}});
    result = run(step(BrickType::tapButton, " "));
    EXPECT_FALSE(result.success);
    EXPECT_THAT(result.message.en(), StartsWith("Button ' ' not found"));
    EXPECT_EQ(driver->captures(), 1);

    // Two equal labels without an index must lead to a refusal, because tapping either would be a
    // guess.
    screenReads({{"OK", {100, 600, 60, 30}}, {"OK", {100, 300, 60, 30}}});
    result = run(step(BrickType::tapButton, "OK"));
    EXPECT_EQ(result.message.en(), "Ambiguous button 'OK': 2 matches — refine text or set Match Index");
    EXPECT_TRUE(logged("[3] TAP BUTTON FAILED — button 'OK' is ambiguous (2 matches)"));
    EXPECT_THAT(driver->gestures(), IsEmpty());

    // Android, nothing stored or remembered: the tap goes without a reference size.
    auto s = step(BrickType::tapButton, "OK");
    // Index 1 selects the box at y 600, not the one at 300. The tap goes to its centre: 100 + 60/2
    // = 130 and 600 + 30/2 = 615.
    s.matchIndexV2 = 1;
    result = run(s);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Button tapped 'OK'");
    EXPECT_EQ(driver->gestureDetails(),
              (std::vector<Gesture>{{"tap", 130, 615, 130, 615, std::nullopt, std::nullopt, 0}}));
    EXPECT_FALSE(context.foundElementX);  // the found element is not touched

    driver->setGesturesDelivered(false);
    result = run(s);
    EXPECT_EQ(result.message.en(), "Button tap failed 'OK'");
}

class StoppedScreenBrickTest : public ScreenBrickFixture {};

// Stop is requested before any brick starts, and each must end with the same message. The element,
// text and input are supplied so that a missing value cannot be the reason for the failure.
TEST_F(StoppedScreenBrickTest, AnAttemptAskedToStopSendsNothing) {
    screenReads({{"Email", {100, 300, 120, 30}}});
    std::stop_source source;
    source.request_stop();
    for (const auto type : {BrickType::findLabel, BrickType::tapAtPoint, BrickType::tapButton, BrickType::fillField,
                            BrickType::swipeElement, BrickType::swipeScreen, BrickType::pinchScreen,
                            BrickType::backPress, BrickType::assertLabelAbsent}) {
        SCOPED_TRACE(std::string(toRaw(type)));
        storeElement(160, 315, 120, 30);
        auto s = step(type, "Email");
        s.inputText = "hello";
        context.gestureAgentInstalled = true;
        // Calls the executor directly because the stop token has to be passed in with the step.
        auto [result, after] = executor->execute(s, context, source.get_token());
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message.en(), "Stopped before the brick finished");
    }
    EXPECT_THAT(driver->gestures(), IsEmpty());
    // Gestures may also go out as external commands, so the command runner has to be checked as
    // well as the driver.
    EXPECT_THAT(runner.calls(), IsEmpty());
}

} // namespace
} // namespace kelvora
