#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/PermissionDialog.h"
#include "engine/bricks/screen/ScreenBrickTestSupport.h"
#include "testing/TextBlocks.h"
#include "vision/analysis/ScreenFrameSignature.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::ScreenBrickFixture;
using OutcomeKind = PermissionDialogOutcome::Kind;

constexpr const char* appPackage = "com.example.app";

ShellProcessRunner::ProcessResult exited(int code, std::string out) {
    ShellProcessRunner::ProcessResult r;
    r.exitCode = code;
    r.stdout = std::move(out);
    return r;
}

std::string focusDump(const std::string& current, const std::string& app) {
    return "WINDOW MANAGER WINDOWS (dumpsys window windows)\n  Window #0 Window{1 u0 x.y/.Z}:\n"
           "  mCurrentFocus=Window{5e1 u0 " + current + "}\n  mFocusedApp=ActivityRecord{7a6 u0 " + app + " t12}\n";
}

class PermissionBricksTest : public ScreenBrickFixture {
protected:
    PermissionBricksTest() {
        context.installedPackageName = appPackage;
        dumpAnswer(exited(0, focusDump("com.android.permissioncontroller/.GrantPermissionsActivity",
                                       std::string(appPackage) + "/.Main")));
    }
    void dumpAnswer(ShellProcessRunner::ProcessResult answer) {
        runner.setAnswer([answer](const std::vector<std::string>&) { return answer; });
    }
    static std::vector<TextObservation> reading(const std::vector<std::pair<std::string, PixelRect>>& blocks) {
        std::vector<TextObservation> out;
        for (const auto& [text, box] : blocks) out.push_back(FakeTextRecognizer::observation(text, box, W, H));
        return out;
    }
    static std::vector<TextObservation> dialog(const std::string& clock = "9:41") {
        return reading({{clock, {10, 5, 60, 24}},
                        {"Allow Example to access this device's location?", {40, 300, 320, 30}},
                        {"While using the app", {60, 420, 280, 30}},
                        {"Only this time", {60, 500, 280, 30}},
                        {"Don't allow", {60, 580, 280, 30}}});
    }
    static std::vector<TextObservation> appScreen() { return reading({{"Map", {40, 300, 100, 30}}}); }
    // One pass reading the dialog, then the screen after the tap.
    void dialogThen(std::vector<TextObservation> after) {
        recognizer->enqueue(dialog());
        recognizer->enqueue(std::move(after));
    }
    ScriptStep permissionStep(std::optional<PermissionAction> action = std::nullopt) {
        auto s = step(BrickType::handlePermission);
        s.permissionAction = action;
        return s;
    }
    bool fileWritten(const std::string& name) const { return std::filesystem::exists(context.logFolderURL / name); }
};

TEST_F(PermissionBricksTest, AnswersASystemDialogAndChecksTheEffect) {
    dialogThen(appScreen());
    auto result = run(permissionStep());
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(result.message.en(), "Permission allow: tapped 'While Using the App'");
    EXPECT_EQ(driver->gestures(), std::vector<std::string>{"tap 200,435"});
    EXPECT_TRUE(logged("[3] PERMISSION — looking for dialog (action=allow)"));
    EXPECT_TRUE(logged("[3] PERMISSION DETECTED — locale=en, signals=4, button='While Using the App', "
                       "block='While using the app'"));
    EXPECT_TRUE(logged("[3] FOCUS — com.android.permissioncontroller (from: mCurrentFocus=Window{5e1 u0 "
                       "com.android.permissioncontroller/.GrantPermissionsActivity}\n  mFocusedApp=ActivityRecord{7a6 "
                       "u0 com.example.app/.Main t12})"));
    EXPECT_TRUE(logged("[3] PERMISSION FOCUS OK — focused: com.android.permissioncontroller; app under test is "
                       "com.example.app; proceeding"));
    EXPECT_TRUE(logged("[3] PERMISSION ALLOW — tapped 'While Using the App'"));
    // The focus is read without a device-side pipeline, within 10 s.
    ASSERT_EQ(runner.calls().size(), 1u);
    EXPECT_EQ(runner.lines()[0], "-s emulator-5554 shell dumpsys window");
    EXPECT_EQ(runner.calls()[0].timeout, Duration(10s));
    for (const auto* name : {"2_permission.png", "2_permission_settle1.png", "2_permission_after1.png"}) {
        EXPECT_TRUE(fileWritten(name)) << name;
    }
    EXPECT_EQ(clock.slept(), Duration(400ms));

    dialogThen(appScreen());
    result = run(permissionStep(PermissionAction::deny));
    EXPECT_EQ(result.message.en(), "Permission deny: tapped 'Don't Allow'");
    EXPECT_EQ(driver->gestures().back(), "tap 200,595");

    // A clock that ticked is no effect; anything else that changed is.
    recognizer->enqueue(dialog("9:41"));
    recognizer->enqueue(dialog("9:42"));
    result = run(permissionStep());
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "Permission allow: tapped 'While Using the App' with no effect — the dialog did "
                                   "not react");
    EXPECT_TRUE(logged("[3] PERMISSION TAP HAD NO EFFECT — the screen reads exactly as it did before 'While Using "
                       "the App' was tapped 400 ms ago; the dialog did not react"));
    EXPECT_TRUE(logged("[3] PERMISSION FAILED — tapped 'While Using the App' and the dialog did not react (F-34)"));

    driver->setGesturesDelivered(false);
    dialogThen(appScreen());
    result = run(permissionStep());
    EXPECT_EQ(result.message.en(), "Button tap failed 'While Using the App'");
    EXPECT_TRUE(logged("[3] PERMISSION — driver.tap returned false (tap never dispatched)"));
}

TEST_F(PermissionBricksTest, TheFocusDecidesWhetherTheWordsAreADialog) {
    const auto appLine = std::string(appPackage) + "/.Main";
    const struct {
        const char* name;
        std::optional<ShellProcessRunner::ProcessResult> dump;  // none: no package installed
        bool tapped;
        std::string line;
    } cases[] = {
        {"the app alone, named twice", exited(0, focusDump(appLine, appLine)), false,
         "[3] PERMISSION NOT A DIALOG — the focused window is com.example.app, the app under test itself; the verdict "
         "words belong to its own UI, nothing tapped"},
        {"beside another package", exited(0, focusDump("com.android.systemui/.Dialog", appLine)), true,
         "[3] PERMISSION FOCUS OK — focused: com.android.systemui; app under test is com.example.app; proceeding"},
        {"no focus line", exited(0, "WINDOW MANAGER WINDOWS\n  Window #0 Window{1 u0 a.b/.C}:\n"), true,
         "[3] FOCUS — 'dumpsys window' unavailable; focused window UNKNOWN"},
        {"the command failed", exited(1, focusDump(appLine, appLine)), true,
         "[3] PERMISSION FOCUS CHECK SKIPPED — could not read the focused window; app under test is com.example.app"},
        {"no package on the focus lines", exited(0, "  mCurrentFocus=null\n  mFocusedApp=null\n"), true,
         "[3] FOCUS — no mCurrentFocus/mFocusedApp package in the dump; focused window UNKNOWN. Raw: "
         "mCurrentFocus=null\n  mFocusedApp=null"},
        {"nothing installed", std::nullopt, true,
         "[3] PERMISSION FOCUS CHECK SKIPPED — this run never installed an app, so there is no package to compare "
         "against"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = driver->gestures().size();
        if (c.dump) {
            context.installedPackageName = appPackage;
            dumpAnswer(*c.dump);
        } else {
            context.installedPackageName.reset();
        }
        if (c.tapped) {
            dialogThen(appScreen());
        } else {
            recognizer->enqueue(dialog());
        }
        const auto result = run(permissionStep());
        EXPECT_EQ(result.success, c.tapped) << result.message.en();
        EXPECT_EQ(driver->gestures().size(), before + (c.tapped ? 1 : 0));
        EXPECT_TRUE(logged(c.line));
        if (!c.tapped) {
            EXPECT_EQ(result.message.en(), "No system permission dialog — the verdict words belong to the app's own "
                                           "UI (focused window: com.example.app)");
        }
    }

    // A simulator has no focus to read: nothing is run and the tap goes ahead.
    const auto calls = runner.calls().size();
    context.installedPackageName = appPackage;
    context.platform = Platform::iOS;
    context.simulatorUDID = "SIM-1";
    dialogThen(appScreen());
    EXPECT_TRUE(run(permissionStep()).success);
    EXPECT_EQ(runner.calls().size(), calls);
}

TEST_F(PermissionBricksTest, NeverTapsADialogThatKeepsMoving) {
    const auto white = testing::pngBytes(W, H, 0xffffff);
    const auto black = testing::pngBytes(W, H, 0x000000);
    for (int pass = 0; pass < 3; ++pass) {
        driver->enqueue(white);
        driver->enqueue(black);
    }
    recognizer->setObservations(dialog());
    auto result = run(permissionStep());
    EXPECT_EQ(result.message.en(), "Permission dialog still moving — refused to tap a spent coordinate");
    EXPECT_THAT(driver->gestures(), IsEmpty());
    for (const auto* line : {"[3] PERMISSION DIALOG MOVING — 'While Using the App' shifted between the OCR frame and "
                             "now; not tapping a spent coordinate (pass 1/3)",
                             "[3] PERMISSION DIALOG MOVING — 'While Using the App' shifted between the OCR frame and "
                             "now; not tapping a spent coordinate (pass 3/3)",
                             "[3] PERMISSION FAILED — 'While Using the App' kept moving through the settle budget; "
                             "nothing tapped (F-34)"}) {
        EXPECT_TRUE(logged(line)) << line;
    }
    for (const auto* name : {"2_permission.png", "2_permission_2.png", "2_permission_3.png", "2_permission_settle3.png"}) {
        EXPECT_TRUE(fileWritten(name)) << name;
    }
    EXPECT_EQ(clock.slept(), Duration(800ms));

    // A settle frame of another size moved; the next pass is steady and taps.
    driver->enqueue(white);
    driver->enqueue(testing::pngBytes(H, W, 0xffffff));
    recognizer->enqueue(dialog());
    recognizer->enqueue(dialog());
    recognizer->enqueue(appScreen());
    result = run(permissionStep());
    EXPECT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(driver->gestures().size(), 1u);
    EXPECT_TRUE(fileWritten("2_permission_after2.png"));
}

TEST_F(PermissionBricksTest, FailuresBeforeAnyTap) {
    recognizer->setObservations({});
    auto result = run(permissionStep());
    EXPECT_EQ(result.message.en(), "Permission dialog not detected");
    EXPECT_TRUE(logged("[3] PERMISSION NOT FOUND — no dialog detected (action=allow, 0 block(s) read)"));

    driver->setStanding(std::nullopt);
    result = run(permissionStep(PermissionAction::deny));
    EXPECT_EQ(result.message.en(), "Screenshot failed");
    EXPECT_TRUE(logged("[3] PERMISSION FAILED — screenshot capture failed"));
    EXPECT_THAT(driver->gestures(), IsEmpty());
    EXPECT_THAT(runner.calls(), IsEmpty());

    // A frame that does not decode is no screen without a dialog.
    driver->setStanding(std::string("not an image"));
    result = run(permissionStep());
    EXPECT_EQ(result.message.en(), "Screenshot failed");
    EXPECT_THAT(driver->gestures(), IsEmpty());
}

TEST_F(PermissionBricksTest, AutoHandleArmsAndDisarms) {
    const struct {
        std::optional<PermissionAutoMode> mode;
        std::optional<PermissionAction> armed;
        std::string word;
    } cases[] = {{std::nullopt, PermissionAction::allow, "allow"},
                 {PermissionAutoMode::deny, PermissionAction::deny, "deny"},
                 {PermissionAutoMode::off, std::nullopt, "off"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        auto s = step(BrickType::setPermissionAutoHandle);
        s.permissionAutoMode = c.mode;
        s.targetLanguage = "ru";
        const auto result = run(s);
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.message.en(), "Auto-handle permissions: " + c.word);
        EXPECT_EQ(context.permissionAutoHandle, c.armed);
        EXPECT_EQ(context.permissionAutoLanguages.has_value(), c.armed.has_value());
    }
    EXPECT_TRUE(logged("[3] AUTO-PERMISSIONS ARMED — action=deny (applies before every UI step until 'off')"));
    EXPECT_TRUE(logged("[3] AUTO-PERMISSIONS OFF — background handling disarmed"));
    EXPECT_EQ(driver->captures(), 0);
}

TEST_F(PermissionBricksTest, AnAttemptAskedToStopSendsNothing) {
    recognizer->setObservations(dialog());
    std::stop_source source;
    source.request_stop();
    for (const auto type : {BrickType::handlePermission, BrickType::handlePopup, BrickType::findButtonPair,
                            BrickType::tapPinpadDigit, BrickType::tapAndPickFromPopup}) {
        SCOPED_TRACE(std::string(toRaw(type)));
        auto s = step(type, "5");
        s.secondTargetText = "Only this time";
        auto [result, after] = executor->execute(s, context, source.get_token());
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message.en(), "Stopped before the brick finished");
    }
    EXPECT_THAT(driver->gestures(), IsEmpty());
    EXPECT_THAT(runner.calls(), IsEmpty());
}

// An 8 x 8 frame, black but for the white cells (row, column).
ScreenFrameSignature frame(const std::set<std::pair<int, int>>& white, int side = 8) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side * side * 4), 0);
    for (int i = 0; i < side * side; ++i) rgba[static_cast<std::size_t>(i * 4 + 3)] = 255;
    for (const auto& [row, col] : white) {
        for (int k = 0; k < 4; ++k) rgba[static_cast<std::size_t>((row * side + col) * 4 + k)] = 255;
    }
    return ScreenFrameSignature(0, rgba, side, side);
}

TEST(PermissionDialogTest, MovingMeansMoreThanHalfTheScreenOrAQuarterAroundTheButton) {
    const auto still = frame({});
    const ScreenRect button{0, 0, 3, 3};  // the 16 cells of rows and columns 0 to 3
    std::set<std::pair<int, int>> half{{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    for (int row = 4; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            if (half.size() < 32) half.insert({row, col});
        }
    }
    EXPECT_FALSE(PermissionDialog::isMoving(still, frame(half), button));  // exactly 0.5 and 0.25
    auto more = half;
    more.insert({1, 0});
    EXPECT_TRUE(PermissionDialog::isMoving(still, frame(more), button));  // 33 of 64
    EXPECT_TRUE(PermissionDialog::isMoving(still, frame({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}}), button));
    EXPECT_FALSE(PermissionDialog::isMoving(still, frame({{0, 0}, {0, 1}, {0, 2}, {0, 3}}), button));
    EXPECT_TRUE(PermissionDialog::isMoving(still, frame({}, 4), button));  // another size
    // A rectangle off the grid falls back to the whole frame.
    EXPECT_FALSE(PermissionDialog::isMoving(still, frame({{0, 0}}), {100, 100, 5, 5}));
}

TEST(PermissionDialogTest, ReadsThePackagesOfTheFocusLines) {
    const std::string dump = "  mCurrentFocus=Window{5e1 u0 com.example.app/com.example.app.MainActivity}\n"
                             "\n"
                             "  mCurrentFocus=Window{9 u0 StatusBar}\n"
                             "  mCurrentFocus=Window{5e2 u0 com.example.app/.Other}\n"
                             "  mFocusedApp=ActivityRecord{7a6 u0 com.android.settings/.Main t12}\n"
                             "  mCurrentFocus=Window{3 u0 noDot/.Main}\n";
    EXPECT_EQ(PermissionDialog::packagesFromFocusDump("mCurrentFocus", dump),
              (std::vector<std::string>{"com.example.app", "com.example.app"}));
    EXPECT_EQ(PermissionDialog::packagesFromFocusDump("mFocusedApp", dump),
              std::vector<std::string>{"com.android.settings"});
    EXPECT_EQ(PermissionDialog::focusLines("a\n mCurrentFocus=x\nb mFocusedApp=y\nc\n"),
              " mCurrentFocus=x\nb mFocusedApp=y\n");
}

TEST(PermissionDialogTest, ComparableTextIgnoresClocksAndOrder) {
    using PermissionDialog::comparableScreenText;
    EXPECT_EQ(comparableScreenText({" b ", "a", "", "9:41", "12:45 PM", "1:2", "10%"}), "10%" "\x01" "1:2" "\x01" "a" "\x01" "b");
    EXPECT_EQ(comparableScreenText({"9:41", "Allow"}), comparableScreenText({"Allow", "9:42"}));
    EXPECT_NE(comparableScreenText({"Allow"}), comparableScreenText({"Allow", "Deny"}));
    // Any digit counts: Arabic-Indic digits read as a clock too.
    EXPECT_EQ(comparableScreenText({"\u0669:\u0664\u0661"}), "");

    const auto padded = PermissionDialog::paddedBlockRect(textBlock("OK", 100, 200, 41.9, 4));
    EXPECT_EQ(padded, (ScreenRect{100 - 20.5 - 8, 200 - 2 - 8, 41 + 16, 4 + 16}));
    EXPECT_EQ(PermissionDialog::paddedBlockRect(textBlock("OK", 100, 200, 40, 30)), (ScreenRect{50, 155, 100, 90}));
}

} // namespace
} // namespace kelvora
