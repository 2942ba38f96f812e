/*
 * Runs the swipe and pinch bricks and checks the geometry they work out, the gesture that is sent
 * and the words reported. Element gestures start from the position and box that storeElement
 * leaves in the context, as a previous find step would; screen gestures work from the size of the
 * screen. Swipes go to the scripted driver, which records each one with its end points, screen
 * size and duration. Pinches go through the runner to an agent on the device, so there the tests
 * read the command's arguments and script the agent's reply.
 */
#include <climits>
#include <cstdint>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/ScreenBrickTestSupport.h"

namespace kelvora {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using testing::ScreenBrickFixture;
using Gesture = testing::ScriptedDriver::Gesture;
using Result = ShellProcessRunner::ProcessResult;
using Args = std::vector<std::string>;

class SwipeBricksTest : public ScreenBrickFixture {};

// The length is the dose in percent of the box's width for a horizontal swipe and of its height
// for a vertical one. Half of 300 px is 150, so a swipe to the left from x 200 ends at 50. Half of
// 1 px rounds down to 0 and is raised to 1. Without a usable box the length is the dose times 5,
// and a missing dose counts as 50, which gives 250 px.
TEST_F(SwipeBricksTest, TheElementSwipesLengthFollowsItsDoseAndBox) {
    const struct {
        const char* name;
        SwipeDirection direction;
        std::optional<std::int64_t> dose;
        // An empty width means that the finding step gave no box; a width of 0 is treated in the
        // same way.
        std::optional<int> width, height;
        int y;
        int toX, toY;
        std::string line;
    } cases[] = {
        {"half of 300 px", SwipeDirection::left, 50, 300, 40, 400, 50, 400,
         "[3] SWIPE ELEMENT — dose 50% of element width 300px → 150px"},
        {"a product below 100 is 1 px", SwipeDirection::left, 50, 1, 40, 400, 199, 400,
         "[3] SWIPE ELEMENT — dose 50% of element width 1px → 1px"},
        {"no box: the legacy dose", SwipeDirection::right, std::nullopt, std::nullopt, 40, 400, 450, 400,
         "[3] SWIPE ELEMENT — no element box from the producer; legacy dose 50×5 → 250px"},
        {"a zero box: the legacy dose", SwipeDirection::right, 50, 0, 40, 400, 450, 400,
         "[3] SWIPE ELEMENT — no element box from the producer; legacy dose 50×5 → 250px"},
        {"the end is not kept on the screen", SwipeDirection::up, 100, 40, 300, 100, 200, -200,
         "[3] SWIPE ELEMENT — dose 100% of element height 300px → 300px"},
        {"a huge dose stays in range", SwipeDirection::down, 1'000'000'000'000, 40, 300, 100, 200, INT_MAX,
         "[3] SWIPE ELEMENT — dose 1000000000% of element height 300px → 3000000000px"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeElement(200, c.y, c.width, c.height);
        // This size is expected to go along with the swipe. It does not limit the end point: 100 -
        // 300 gives y -200, which is sent as it is.
        context.lastScreenshotWidth = W;
        context.lastScreenshotHeight = H;
        auto s = step(BrickType::swipeElement);
        s.swipeDirection = c.direction;
        s.distancePercent = c.dose;
        const auto result = run(s);
        ASSERT_TRUE(result.success) << result.message.en();
        EXPECT_EQ(result.message.en(), "Swipe " + std::string(toRaw(c.direction)) + " on element");
        // In the last case the dose is cut to 1,000,000,000 percent. Of 300 px that is
        // 3,000,000,000 px, more than an int holds, so the end point stops at INT_MAX.
        EXPECT_EQ(driver->gestureDetails().back(), (Gesture{"swipe", 200, c.y, c.toX, c.toY, W, H, 650}));
        EXPECT_TRUE(logged(c.line));
    }
    EXPECT_TRUE(logged("[3] SWIPE ELEMENT — up from (200,100) to (200,-200)"));
    EXPECT_TRUE(logged("[3] SETTLE [gesture] — stable after 1 poll(s) (" +
                       std::to_string(testing::pngBytes(W, H, 0xffffff).size()) + " bytes)"));
}

// The refusals come in order: a failed previous step stops the swipe even though a position is
// stored, then a missing position stops it. After these the gesture is sent, and a driver that
// returns false makes the step fail.
TEST_F(SwipeBricksTest, TheElementSwipeRefusesAfterAFailedStepAndReportsAGestureNotSent) {
    storeElement(200, 400, 100, 40);
    context.lastStepSucceeded = false;
    EXPECT_EQ(run(step(BrickType::swipeElement)).message.en(), "Skipped — previous step failed");
    EXPECT_TRUE(logged("[3] SWIPE ELEMENT SKIPPED — previous step failed"));
    EXPECT_EQ(driver->captures(), 0);

    context.lastStepSucceeded = true;
    // Clearing x alone is enough for the position to count as missing.
    context.foundElementX.reset();
    EXPECT_EQ(run(step(BrickType::swipeElement)).message.en(), "No element coordinates from previous step");

    // Without a stored size the device's remembered one goes with the swipe.
    storeElement(200, 400, 100, 40);
    screenSizes.remember(context.deviceKey(), {1179, 2556});
    driver->setGesturesDelivered(false);
    const auto result = run(step(BrickType::swipeElement));
    EXPECT_EQ(result.message.en(), "Swipe was not dispatched — the gesture never reached the device");
    EXPECT_TRUE(logged("[3] SWIPE ELEMENT FAILED — driver.swipe returned false (gesture never dispatched)"));
    // The step names neither direction nor dose, so it swipes up by 50 percent of the height: 40
    // px give 20, and y goes from 400 to 380.
    EXPECT_EQ(driver->gestureDetails().back(), (Gesture{"swipe", 200, 400, 200, 380, 1179, 2556, 650}));
    EXPECT_EQ(driver->captures(), 0);  // nothing to settle
}

// The swipe runs along the middle of the frame between 20 and 80 percent. Without an emulator size
// in the session the frame is 1080 by 2340, so up goes from y 1872 to 468 at x 540. A session with
// no size behaves like no session at all. The gesture itself carries no screen size.
TEST_F(SwipeBricksTest, TheScreenSwipeRunsBetweenPercentagesOfTheFrame) {
    const struct {
        SwipeDirection direction;
        std::optional<TestSession> session;
        Gesture gesture;
    } cases[] = {
        {SwipeDirection::up, std::nullopt, {"swipe", 540, 1872, 540, 468, std::nullopt, std::nullopt, 650}},
        {SwipeDirection::right, std::nullopt, {"swipe", 216, 1170, 864, 1170, std::nullopt, std::nullopt, 650}},
        {SwipeDirection::left, TestSession{}, {"swipe", 864, 1170, 216, 1170, std::nullopt, std::nullopt, 650}},
        {SwipeDirection::down, [] {
             // A session with its own size replaces that frame: 20 and 80 percent of 1280 are 256
             // and 1024.
             TestSession s;
             s.avdScreenWidth = 720;
             s.avdScreenHeight = 1280;
             return s;
         }(),
         {"swipe", 360, 256, 360, 1024, std::nullopt, std::nullopt, 650}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(toRaw(c.direction)));
        context.session = c.session;
        auto s = step(BrickType::swipeScreen);
        s.swipeDirection = c.direction;
        const auto result = run(s);
        ASSERT_TRUE(result.success);
        EXPECT_EQ(result.message.en(), "Screen swipe " + std::string(toRaw(c.direction)));
        EXPECT_EQ(driver->gestureDetails().back(), c.gesture);
    }
    EXPECT_TRUE(logged("[3] SWIPE SCREEN — up from (540,1872) to (540,468)"));
}

// The size is taken from the last screenshot, else from what is remembered for the device, else
// from a new capture. The three runs go through these sources from the last to the first, and the
// fourth has none left.
TEST_F(SwipeBricksTest, OnASimulatorTheScreenSwipeUsesTheScreenshotsSize) {
    context.platform = Platform::iOS;
    context.simulatorUDID = "SIM-1";
    context.session = TestSession{};
    context.session->avdScreenWidth = 720;  // an emulator's size means nothing here
    driver->setMeasuredSize(DeviceDriver::PixelSize{1179, 2556});

    // Nothing stored or remembered: one capture is measured.
    ASSERT_TRUE(run(step(BrickType::swipeScreen)).success);
    EXPECT_TRUE(std::filesystem::exists(context.logFolderURL / "2_swipe.png"));
    // Fractions are dropped: half of 1179 is 589, and 80 and 20 percent of 2556 are 2044 and 511.
    EXPECT_EQ(driver->gestureDetails().back(), (Gesture{"swipe", 589, 2044, 589, 511, 1179, 2556, 650}));

    const int capturesBefore = driver->captures();
    // Now the remembered size answers and no measuring capture is needed.
    screenSizes.remember("SIM-1", {1000, 2000});
    ASSERT_TRUE(run(step(BrickType::swipeScreen)).success);
    EXPECT_EQ(driver->gestureDetails().back(), (Gesture{"swipe", 500, 1600, 500, 400, 1000, 2000, 650}));

    // The last screenshot's size comes before the remembered one, which is still set.
    context.lastScreenshotWidth = 100;
    context.lastScreenshotHeight = 200;
    ASSERT_TRUE(run(step(BrickType::swipeScreen)).success);
    EXPECT_EQ(driver->gestureDetails().back(), (Gesture{"swipe", 50, 160, 50, 40, 100, 200, 650}));
    // Only the settles captured.
    EXPECT_EQ(driver->captures() - capturesBefore, 4);

    // The height stays set; one missing side is enough to make the stored size unusable.
    context.lastScreenshotWidth.reset();
    screenSizes.forget("SIM-1");
    driver->setMeasuredSize(std::nullopt);
    const auto result = run(step(BrickType::swipeScreen));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "No screen dimensions for the iOS screen swipe");
    EXPECT_TRUE(logged("[3] SWIPE SCREEN (iOS) FAILED — no screen dimensions"));
    // The three earlier swipes are all there is: the failed run sent nothing.
    EXPECT_EQ(driver->gestureDetails().size(), 3u);
}

// The agent counts as installed from the start, so a pinch goes straight to the call. Each command
// is answered with the current value of agentAnswer, which a test may change between runs.
class PinchBricksTest : public ScreenBrickFixture {
protected:
    PinchBricksTest() {
        context.gestureAgentInstalled = true;
        runner.setAnswer([this](const Args&) { return agentAnswer; });
    }
    // The shell arguments of each call to the agent, from "am" on.
    std::vector<Args> agentCalls() const {
        std::vector<Args> out;
        for (const auto& call : runner.calls()) {
            // The arguments before "am" are left out, and calls without it are skipped.
            const auto am = std::find(call.arguments.begin(), call.arguments.end(), "am");
            if (am != call.arguments.end()) out.emplace_back(am, call.arguments.end());
        }
        return out;
    }
    static std::string value(const Args& arguments, const std::string& key) {
        // Returns the argument that follows the key, or an empty string when the key is absent or
        // stands last.
        const auto it = std::find(arguments.begin(), arguments.end(), key);
        return it == arguments.end() || it + 1 == arguments.end() ? "" : *(it + 1);
    }
    Result agentAnswer{"INSTRUMENTATION_RESULT: ok=true\nINSTRUMENTATION_CODE: -1\n", "", 0};
};

// A pinch out opens from 60 px to the distance, 200 by default; a pinch in closes from the
// distance to 60. A distance below 120 is raised to 120, as the 50 in the second row shows, while
// 121 is taken as it is. Direction defaults to out and the angle to 45 degrees.
TEST_F(PinchBricksTest, SpansFollowDirectionAndDistance) {
    const struct {
        std::optional<PinchDirection> direction;
        std::optional<std::int64_t> distance;
        std::string startSpan, endSpan;
    } cases[] = {
        {std::nullopt, std::nullopt, "60", "200"},
        {PinchDirection::in, 50, "120", "60"},
        {PinchDirection::out, 120, "60", "120"},
        {PinchDirection::out, 121, "60", "121"},
    };
    for (const auto& c : cases) {
        auto s = step(BrickType::pinchScreen);
        s.pinchDirection = c.direction;
        s.pinchDistance = c.distance;
        const auto result = run(s);
        ASSERT_TRUE(result.success) << result.message.en();
        // An empty direction does not compare equal to "in", so the first row expects "out".
        const auto word = c.direction == PinchDirection::in ? "in" : "out";
        EXPECT_EQ(result.message.en(), std::string("Pinch ") + word + " span " + c.startSpan + "→" + c.endSpan + " px");
        const auto call = agentCalls().back();
        EXPECT_EQ(value(call, "startSpan"), c.startSpan);
        EXPECT_EQ(value(call, "endSpan"), c.endSpan);
        EXPECT_EQ(value(call, "cx"), "540");
        EXPECT_EQ(value(call, "cy"), "1170");
        EXPECT_EQ(value(call, "angle"), "45");
    }
    // The default reply has no finger positions, and the line shows a question mark for each.
    EXPECT_TRUE(logged("[3] PINCH SCREEN — out span 60→200 angle=45° centre=(540,1170) f1 ? f2 ?"));
}

// At angle 0 the fingers start on a horizontal line, each half the span from the centre. With the
// centre at x 540 and a span of 1000, finger A starts at 540 - 500 = 40, inside the 63 px band.
// The session is needed for the screen's size and density.
TEST_F(PinchBricksTest, AFingerInASystemBandStopsThePinchBeforeTheAgent) {
    context.session = TestSession{};
    context.session->avdScreenWidth = 1080;
    context.session->avdScreenHeight = 2340;
    context.session->avdDensity = 420;
    auto s = step(BrickType::pinchScreen);
    s.pinchDirection = PinchDirection::in;
    s.pinchDistance = 1000;
    s.pinchAngle = 0;
    const auto result = run(s);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "The pinch would start inside a system gesture area, where the touch belongs to "
                                   "the system and not to the app — reduce pinchDistance or aim closer to the screen "
                                   "centre.");
    EXPECT_TRUE(logged("[3] PINCH SCREEN FAILED — finger A starts at (40,1170) — inside the left system gesture band "
                       "(63 px); the system owns that touch, the app would see one finger (F-37). Reduce "
                       "pinchDistance or pinch closer to the centre."));
    EXPECT_THAT(runner.calls(), IsEmpty());

    // Far beyond any screen still fails on the band, in range.
    s.pinchDistance = INT64_MAX;
    // Half of this distance still has to be worked out without overflowing, and it puts the finger
    // beyond the band as well.
    EXPECT_FALSE(run(s).success);
    EXPECT_THAT(runner.calls(), IsEmpty());
}

// The finger positions go into the log just as the agent wrote them, and clamped=true adds the
// closing mark. The outcome message leaves both out. When ok is false the agent's error goes to
// the log, while the message stays general.
TEST_F(PinchBricksTest, TheAgentsReportIsShownAsReceived) {
    agentAnswer.stdout = "INSTRUMENTATION_RESULT: ok=true\nINSTRUMENTATION_RESULT: fingerA=10,20->5,15\n"
                         "INSTRUMENTATION_RESULT: fingerB=30,40->35,45\nINSTRUMENTATION_RESULT: clamped=true\n";
    storeElement(300, 500, 80, 40);
    auto s = step(BrickType::pinchElement);
    // The angle is given in fractions and logged as a whole number, here 90.
    s.pinchAngle = 90.4;
    const auto result = run(s);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Pinch out span 60→200 px");
    EXPECT_TRUE(logged("[3] PINCH ELEMENT — out span 60→200 angle=90° centre=(300,500) f1 10,20->5,15 f2 "
                       "30,40->35,45 CLAMPED-TO-SCREEN"));
    EXPECT_EQ(value(agentCalls().back(), "cx"), "300");

    agentAnswer.stdout = "INSTRUMENTATION_RESULT: ok=false\nINSTRUMENTATION_RESULT: error=no window\n";
    EXPECT_EQ(run(s).message.en(), "The gesture agent did not deliver the pinch.");
    EXPECT_TRUE(logged("[3] PINCH ELEMENT FAILED — no window"));

    // The package is not shipped with the tests: the installation fails before any pinch.
    context.gestureAgentInstalled = false;
    // Earlier pinches have already made calls, so the count is compared instead of expecting an
    // empty list.
    const auto calls = runner.calls().size();
    EXPECT_EQ(run(s).message.en(), "The gesture agent is not on the device, so no real pinch can be injected.");
    EXPECT_EQ(runner.calls().size(), calls);
}

// The first pinch has no stored position and must say so, even though no pinch is possible on this
// platform. Once a position is stored, the platform's message follows. The screen pinch needs no
// element and gives that message at once.
TEST_F(PinchBricksTest, ASimulatorHasNoAgentButTheElementChecksComeFirst) {
    context.platform = Platform::iOS;
    context.simulatorUDID = "SIM-1";
    EXPECT_EQ(run(step(BrickType::pinchElement)).message.en(), "No element coordinates from previous step");
    storeElement(300, 500);
    const std::string message = "Not supported on iOS Simulator — a real two-finger pinch needs the gesture agent, "
                                "which is Android-only. Tracked in BACKLOG #B19.";
    EXPECT_EQ(run(step(BrickType::pinchElement)).message.en(), message);
    EXPECT_EQ(run(step(BrickType::pinchScreen)).message.en(), message);
    EXPECT_TRUE(logged("[3] PINCH SCREEN SKIPPED — no gesture agent on iOS (multi-touch injection is Android-only for "
                       "now)"));
    EXPECT_THAT(runner.calls(), IsEmpty());
}

} // namespace
} // namespace kelvora
