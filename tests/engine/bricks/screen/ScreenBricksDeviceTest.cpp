// The screen bricks in whole engine runs with recognition, on the simulated devices of the fake
// tools showing a two-screen login app.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/DeviceBrickRun.h"
#include "simdevice/apps/SampleApps.h"

namespace kelvora {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::FakeToolBed;

std::string androidScenario() {
    return R"({"android": {"devices": [{"serial": "emulator-5554", "screen": [720, 1280], "statusBar": "",
                                        "installed": ["com.example.login"], "foreground": "com.example.login"}]},
              "apps": {"com.example.login": )" +
           fakes::apps::loginAppJson(1280) + "}}";
}

std::string iosScenario() {
    return R"({"ios": {"simulators": [{"udid": "SIM-1", "name": "iPhone 15", "state": "Booted", "screen": [1179, 2556],
                                       "installed": ["com.example.login"], "foreground": "com.example.login"}]},
              "apps": {"com.example.login": )" +
           fakes::apps::loginAppJson(2556) + "}}";
}

class ScreenBricksDeviceTest : public testing::DeviceBrickRun {
protected:
    // A step whose failure the run goes past.
    void addExpectedFailure(ScriptStep s) {
        s.failurePolicy = FailurePolicy::ignore;
        add(std::move(s));
    }
    ScriptExecutionResult run() { return runScript(); }
};

TEST_F(ScreenBricksDeviceTest, ALoginAndAListOnTheEmulator) {
    FakeToolBed bed(androidScenario());
    useEmulator();

    auto email = step(BrickType::fillField, "Email address");
    email.inputText = "ann@example.com";
    add(email);
    add(step(BrickType::findLabel, "ann@example.com"));
    auto caption = step(BrickType::fillField, "Password");
    caption.inputText = "secret";
    addExpectedFailure(caption);
    add(step(BrickType::findLabel, "Sign in"));
    add(step(BrickType::tapAtPoint));
    add(step(BrickType::assertLabelAbsent, "Welcome back"));
    addExpectedFailure(step(BrickType::assertLabelAbsent, "Your basket"));
    add(step(BrickType::swipeScreen));
    add(step(BrickType::assertLabelAbsent, "Apple"));
    add(step(BrickType::backPress));
    add(step(BrickType::findLabel, "Welcome back"));

    const auto result = run();

    const auto& o = result.stepOutcomes;
    ASSERT_EQ(o.size(), steps.size());
    const auto passed = [&](std::size_t i) {
        SCOPED_TRACE(std::string(toRaw(o[i].brickType)) + " " + std::to_string(i));
        EXPECT_TRUE(o[i].success) << o[i].message.en();
    };
    passed(0);
    EXPECT_EQ(o[0].message.en(), "Filled field 'Email address' with value 'ann@example.com'");
    passed(1);
    EXPECT_FALSE(o[2].success);
    EXPECT_THAT(o[2].message.en(), StartsWith("Nothing took focus after the tap on 'Password'"));
    for (const std::size_t i : {3u, 4u, 5u}) passed(i);
    EXPECT_EQ(o[4].message.en().substr(0, 8), "Tap 500 ");
    EXPECT_FALSE(o[6].success);
    EXPECT_EQ(o[6].message.en(), "Expected 'Your basket' to be absent but found 1 match(es)");
    for (const std::size_t i : {7u, 8u, 9u, 10u}) passed(i);
    EXPECT_EQ(o[7].message.en(), "Screen swipe up");
    EXPECT_EQ(o[9].message.en(), "Back button pressed");

    // The stray character of the refused caption was taken back: the address is as typed.
    EXPECT_THAT(bed.stateJson(), HasSubstr("\"ann@example.com\""));
    EXPECT_THAT(bed.stateJson(), ::testing::Not(HasSubstr("ann@example.coms")));
}

TEST_F(ScreenBricksDeviceTest, AFindTapAndSwipeOnTheSimulatorLandWhereTheScreenshotSaid) {
    FakeToolBed bed(iosScenario());
    context.platform = Platform::iOS;
    context.simulatorUDID = "SIM-1";
    context.session = TestSession{};  // an emulator frame means nothing on a simulator

    add(step(BrickType::findLabel, "Sign in"));
    add(step(BrickType::tapAtPoint));
    add(step(BrickType::findLabel, "Your basket"));
    add(step(BrickType::swipeScreen));
    add(step(BrickType::assertLabelAbsent, "Apple"));

    const auto result = run();

    ASSERT_EQ(result.stepOutcomes.size(), steps.size());
    for (const auto& outcome : result.stepOutcomes) {
        EXPECT_TRUE(outcome.success) << toRaw(outcome.brickType) << ": " << outcome.message.en();
    }
    std::vector<std::string> scripts;
    for (const auto& call : bed.callsTo("osascript")) {
        if (call.args.size() == 4) scripts.push_back(call.args[3]);
    }
    ASSERT_EQ(scripts.size(), 2u);
    // Both gestures are placed in the screenshot's 1179 x 2556 pixels.
    for (const auto& script : scripts) EXPECT_THAT(script, HasSubstr("1179"));
    EXPECT_THAT(scripts[1], HasSubstr("589 * scaleX"));
    EXPECT_THAT(scripts[1], HasSubstr("2044 * scaleY"));
    EXPECT_THAT(scripts[1], HasSubstr("511 * scaleY"));
}

TEST_F(ScreenBricksDeviceTest, PinchesShowTheAgentsReport) {
    FakeToolBed bed(R"({"android": {"devices": [{"serial": "emulator-5554", "screen": [720, 1280],
                                                  "installed": ["com.kelvora.gestureagent"]}]}})");
    useEmulator();
    context.gestureAgentInstalled = true;  // the agent package is not part of the tests

    auto pinch = step(BrickType::pinchScreen);
    pinch.pinchDirection = PinchDirection::in;
    pinch.pinchDistance = 600;
    auto result = executor.execute(pinch, context);
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(result.message.en(), "Pinch in span 600→60 px");

    pinch.pinchDirection = PinchDirection::out;
    pinch.pinchDistance = 1400;
    pinch.pinchAngle = 0;
    result = executor.execute(pinch, context);
    ASSERT_TRUE(result.success) << result.message.en();

    const auto lines = appLog.messages("INFO", "BrickExecutor");
    EXPECT_THAT(lines, ::testing::Contains("[1] PINCH SCREEN — in span 600→60 angle=45° centre=(360,640) f1 "
                                           "148,428->339,619 f2 572,852->381,661"));
    EXPECT_THAT(lines, ::testing::Contains("[1] PINCH SCREEN — out span 60→1400 angle=0° centre=(360,640) f1 "
                                           "330,640->0,640 f2 390,640->719,640 CLAMPED-TO-SCREEN"));
}

} // namespace
} // namespace kelvora
