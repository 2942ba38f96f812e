#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/PermissionPreStep.h"
#include "engine/bricks/screen/ScreenBrickTestSupport.h"

namespace kelvora {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::ScreenBrickFixture;

class PermissionPreStepTest : public ScreenBrickFixture {
protected:
    PermissionPreStepTest() {
        context.installedPackageName = "com.example.app";
        context.permissionAutoHandle = PermissionAction::allow;
        focusedOn("com.android.permissioncontroller/.GrantPermissionsActivity");
    }
    void focusedOn(const std::string& window) {
        ShellProcessRunner::ProcessResult dump;
        dump.exitCode = 0;
        dump.stdout = "  mCurrentFocus=Window{5e1 u0 " + window + "}\n  mFocusedApp=ActivityRecord{7a6 u0 "
                      "com.example.app/.Main t12}\n";
        runner.setAnswer([dump](const std::vector<std::string>&) { return dump; });
    }
    static std::vector<TextObservation> reading(const std::vector<std::pair<std::string, PixelRect>>& blocks) {
        std::vector<TextObservation> out;
        for (const auto& [text, box] : blocks) out.push_back(FakeTextRecognizer::observation(text, box, W, H));
        return out;
    }
    static std::vector<TextObservation> dialog() {
        return reading({{"Allow Example to access this device's location?", {40, 300, 320, 30}},
                        {"While using the app", {60, 420, 280, 30}},
                        {"Only this time", {60, 500, 280, 30}},
                        {"Don't allow", {60, 580, 280, 30}}});
    }
    // `count` dialogs, each gone once answered.
    void dialogs(int count) {
        for (int i = 0; i < count; ++i) {
            recognizer->enqueue(dialog());
            recognizer->enqueue(reading({{"Map", {40, 300, 100, 30}}}));
        }
    }
    void preStep(BrickType type, std::stop_token stop = {}) {
        executor->autoHandlePermissionPreStep(step(type), context, std::move(stop));
    }
    std::vector<std::string> preStepLines() const {
        std::vector<std::string> out;
        for (const auto& line : brickLines()) {
            if (line.rfind("[3] AUTO-PERMISSION — ", 0) == 0) out.push_back(line);
        }
        return out;
    }
};

TEST_F(PermissionPreStepTest, RunsOnlyArmedBeforeScreenBricksOnADevice) {
    const struct {
        const char* name;
        BrickType brick;
        bool armed;
        bool device;
        bool runs;
    } cases[] = {
        {"disarmed", BrickType::tapButton, false, true, false},
        {"timing", BrickType::wait, true, true, false},
        {"capture", BrickType::takeScreenshot, true, true, false},
        {"app lifecycle", BrickType::launchApp, true, true, false},
        {"emulator control", BrickType::setTimezone, true, true, false},
        {"the permission brick", BrickType::handlePermission, true, true, false},
        {"the arming brick", BrickType::setPermissionAutoHandle, true, true, false},
        {"no device", BrickType::tapButton, true, false, false},
        {"interaction", BrickType::tapButton, true, true, true},
        {"element search", BrickType::findLabel, true, true, true},
        {"gesture", BrickType::swipeScreen, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ctx = context;
        if (!c.armed) ctx.permissionAutoHandle.reset();
        if (!c.device) ctx.serial.reset();
        EXPECT_EQ(PermissionPreStep::applies(step(c.brick), ctx), c.runs);
        const int before = driver->captures();
        executor->autoHandlePermissionPreStep(step(c.brick), ctx, {});
        // Without a dialog a pass takes one screenshot and writes no line of its own.
        EXPECT_EQ(driver->captures() - before, c.runs ? 1 : 0);
    }
    EXPECT_THAT(preStepLines(), IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(context.logFolderURL / "2_autoperm.png"));
    context.serial.reset();
    context.simulatorUDID = "SIM-1";
    EXPECT_TRUE(PermissionPreStep::applies(step(BrickType::tapButton), context));
}

TEST_F(PermissionPreStepTest, DrainsDialogsUntilNoneIsLeftOrTheGuard) {
    dialogs(2);
    preStep(BrickType::tapButton);
    EXPECT_EQ(driver->gestures().size(), 2u);
    EXPECT_THAT(preStepLines(), ElementsAre("[3] AUTO-PERMISSION — cleared 2 dialog(s) before tapButton"));

    // A dialog that keeps moving counts against the guard though nothing is tapped.
    appLog = testing::LogCapture();
    recognizer->setObservations(dialog());
    const auto white = testing::pngBytes(W, H, 0xffffff);
    const auto black = testing::pngBytes(W, H, 0x000000);
    for (int i = 0; i < 15; ++i) {
        driver->enqueue(white);
        driver->enqueue(black);
    }
    preStep(BrickType::tapButton);
    EXPECT_EQ(driver->gestures().size(), 2u);
    const std::string moving = "[3] AUTO-PERMISSION — 'While Using the App' still animating, waiting one more window";
    EXPECT_THAT(preStepLines(), ElementsAre(moving, moving, moving, moving, moving,
                                            "[3] AUTO-PERMISSION — stopped after 5 dialogs (guard); continuing to "
                                            "tapButton"));

    appLog = testing::LogCapture();
    dialogs(6);
    preStep(BrickType::pickFromList);
    // Six dialogs: the sixth stays for the step.
    EXPECT_EQ(driver->gestures().size(), 7u);
    EXPECT_THAT(preStepLines(),
                ElementsAre("[3] AUTO-PERMISSION — stopped after 5 dialogs (guard); continuing to pickFromList"));

    // The context the run keeps is left as it was.
    EXPECT_EQ(context.stepIndex, 0);
}

TEST_F(PermissionPreStepTest, AReasonToStopEndsTheDrainWithItsLine) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::string line;
        std::size_t taps;
    } cases[] = {
        {"own UI",
         [this] {
             focusedOn("com.example.app/.Main");
             recognizer->enqueue(dialog());
         },
         "[3] AUTO-PERMISSION — verdict words on com.example.app's own UI, not a dialog; nothing tapped before "
         "tapButton",
         0},
        {"no effect after one cleared",
         [this] {
             focusedOn("com.android.permissioncontroller/.GrantPermissionsActivity");
             dialogs(1);
             recognizer->enqueue(dialog());
             recognizer->enqueue(dialog());
         },
         "[3] AUTO-PERMISSION — tapped 'While Using the App' with no effect; stopping the drain before tapButton", 2},
        {"refused tap",
         [this] {
             focusedOn("com.android.permissioncontroller/.GrantPermissionsActivity");
             driver->setGesturesDelivered(false);
             recognizer->enqueue(dialog());
         },
         "[3] AUTO-PERMISSION — tap on 'While Using the App' never dispatched (transport refusal); stopping the "
         "drain before tapButton",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        appLog = testing::LogCapture();
        const auto before = driver->gestures().size();
        c.arrange();
        preStep(BrickType::tapButton);
        EXPECT_EQ(driver->gestures().size() - before, c.taps);
        EXPECT_THAT(preStepLines(), Contains(c.line));
        EXPECT_THAT(preStepLines(), Not(Contains(HasSubstr("cleared"))));
    }
}

TEST_F(PermissionPreStepTest, AStopOfTheRunEndsTheDrainBetweenDialogs) {
    dialogs(3);
    std::stop_source stop;
    // The run is stopped while the first dialog's answer settles.
    auto connection = clock.moved.connect([&](TimePoint) { stop.request_stop(); });
    preStep(BrickType::tapButton, stop.get_token());
    EXPECT_EQ(driver->gestures().size(), 1u);
    EXPECT_THAT(preStepLines(), IsEmpty());
}

} // namespace
} // namespace kelvora
