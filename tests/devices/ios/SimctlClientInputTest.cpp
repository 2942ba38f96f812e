/*
 * Checks how SimctlClient turns screenshot pixels and text into input for the Simulator window. A
 * tap runs a generated JavaScript through osascript; text is staged in a temporary file, copied
 * with `simctl pbcopy` and then pasted by a second script. The bed models an app with one text
 * field, so tests can read back which field has focus and what it contains. Pasting goes to the
 * focused field, so a tap must come first. Other tests cover denied permission, timeouts and
 * staging files left behind.
 */
#include <gtest/gtest.h>

#include <leptonica/allheaders.h>
#include <nlohmann/json.hpp>

#include "devices/ios/IosTestSupport.h"
#include "testing/LogCapture.h"
#include "devices/ios/SimctlClient.h"
#include "support/FileUtil.h"
#include "testing/FakeToolBed.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using iostest::ScopedEnv;
using testing::FakeToolBed;
using Args = std::vector<std::string>;

const std::string kSimctlClientInputCategory = "SimctlClient";
// Common end of the permission warning; the tests put "→ iOS tap" or "→ iOS paste" in front, which
// is why it starts with a space.
const std::string kBlockedHint =
    " blocked: iOS taps & typing need macOS Accessibility permission (synthetic input). Grant it: System Settings → "
    "Privacy & Security → Accessibility → enable Kelvora, then re-run.";

// A booted simulator (1179 x 2556 points of screen) showing a text field near the top.
std::string simctlClientInputScenario(const std::string& extra = "") {
    // `extra` lands right after the opening brace, so it must be whole members ending in a comma,
    // such as `"rules": [...],`. The text field spans x 100 to 1079 and y 400 to 550.
    return R"({)" + extra + R"(
        "apps": {"com.example.demo": {"screens": {"main": {"elements": [
            {"type": "textField", "id": "name", "hint": "Name", "x": 100, "y": 400, "width": 979, "height": 150}]}}}},
        "ios": {"simulators": [{"udid": "SIM-1", "name": "iPhone 15", "state": "Booted",
                                "installed": ["com.example.demo"], "foreground": "com.example.demo"}]}})";
}

// Parses the bed's state anew on each call, so it must be called after the action whose effect is
// checked.
nlohmann::json appState(const FakeToolBed& bed) {
    return nlohmann::json::parse(bed.stateJson())["ios"]["simulators"][0]["apps"]["com.example.demo"];
}

// Staging files go to a private temporary folder, so the test sees any left behind.
class SimctlClientInputTest : public ::testing::Test {
protected:
    // Looks only for names with the staging prefix, because tests also put their own images into
    // this folder.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(tmp_.path()))
            if (e.path().filename().string().starts_with("klvr_paste_")) out.push_back(e.path().filename());
        return out;
    }

    TempDir tmp_;
    // Reads tmp_ during construction, and members are built in declaration order, so it must stay
    // below tmp_.
    ScopedEnv tmpdir_{"TMPDIR", tmp_.path().string()};
};

TEST_F(SimctlClientInputTest, PixelSizeOfAnImage) {
    FakeToolBed bed(simctlClientInputScenario());
    const auto shot = tmp_ / "shot.png";
    ASSERT_TRUE(SimctlClient::screenshot("SIM-1", shot, 10s));
    EXPECT_EQ(SimctlClient::screenshotPixelSize(shot), (SimctlClient::PixelSize{1179, 2556}));

    // Leptonica takes width, height and bits per pixel. The unequal sides would expose swapped
    // dimensions, and the JPEG shows that the size is not read from PNG files alone.
    PIX* pix = pixCreate(31, 17, 32);
    pixWrite((tmp_ / "small.jpg").c_str(), pix, IFF_JFIF_JPEG);
    pixDestroy(&pix);
    EXPECT_EQ(SimctlClient::screenshotPixelSize(tmp_ / "small.jpg"), (SimctlClient::PixelSize{31, 17}));

    // The name ends in .png but the content is text. Both this and a missing file give nullopt
    // instead of an exception.
    iostest::writeBytes(tmp_ / "text.png", "not an image");
    EXPECT_EQ(SimctlClient::screenshotPixelSize(tmp_ / "text.png"), std::nullopt);
    EXPECT_EQ(SimctlClient::screenshotPixelSize(tmp_ / "missing.png"), std::nullopt);
}

TEST_F(SimctlClientInputTest, WindowScriptPreludeText) {
    // The division stays in the script, since the window size is known only when it runs. With
    // this 1000 x 2000 screenshot and a window of 500 x 1028, contentH is 500 * 2 = 1000, titleBar
    // is 28, and both scales are 0.5.
    EXPECT_EQ(SimctlClient::windowScriptPrelude(1000, 2000),
              "ObjC.import('CoreGraphics');\n"
              "var simApp = Application('Simulator');\n"
              "simApp.activate();\n"
              "delay(0.15);\n"
              "var se = Application('System Events');\n"
              "var proc = se.processes.byName('Simulator');\n"
              "var win = proc.windows[0];\n"
              "var pos = win.position();\n"
              "var sz  = win.size();\n"
              "var winX = pos[0];\n"
              "var winY = pos[1];\n"
              "var contentW = sz[0];\n"
              "var contentH = sz[0] * (2000 / 1000);\n"
              "var titleBar = sz[1] - contentH;\n"
              "var scaleX = contentW / 1000;\n"
              "var scaleY = contentH / 2000;\n");
}

TEST_F(SimctlClientInputTest, TapScriptMapsScreenshotPixelsOntoTheWindow) {
    // For a window at (10, 20) sized 590 x 1306, contentH is 1278, the title bar 28 and both
    // scales 1, so the click lands at x = 10 + 300 = 310 and y = 20 + 28 + 237 = 285. The loop
    // checks that these lines are present, not their order.
    const auto script = SimctlClient::tapScript(300, 237, 590, 1278);
    // The screen fills the window's width; the title bar is the rest of its height; pixel
    // (0, 0) is the content's top-left corner, just below the title bar.
    for (const char* line : {"var contentW = sz[0];\n", "var contentH = sz[0] * (1278 / 590);\n",
                             "var titleBar = sz[1] - contentH;\n", "var scaleX = contentW / 590;\n",
                             "var scaleY = contentH / 1278;\n", "var px = winX + 300 * scaleX;\n",
                             "var py = winY + titleBar + 237 * scaleY;\n", "delay(0.15);\n", "delay(0.05);\n",
                             "$.CGEventPost($.kCGHIDEventTap, down);\n"})
        EXPECT_NE(script.find(line), std::string::npos) << line;
    // osascript prints the value of the last expression, so a script that ran to its end reports
    // OK.
    EXPECT_TRUE(script.ends_with("'OK';"));
}

TEST_F(SimctlClientInputTest, TapReachesTheDeviceAtTheMappedPoint) {
    FakeToolBed bed(simctlClientInputScenario());
    testing::LogCapture log;
    // (300, 237) of a half-size screenshot is (600, 474) on the device: the text field.
    EXPECT_TRUE(SimctlClient::tap("SIM-1", 300, 237, 590, 1278, 10s));
    // The mapped y of 474 lies inside the field's 400 to 550. Focus therefore shows that the
    // scaling and the title bar offset worked together, which the script text alone cannot show.
    EXPECT_EQ(appState(bed)["focused"], "name");
    const auto calls = bed.callsTo("osascript");
    ASSERT_EQ(calls.size(), 1u);
    // The whole script travels as one argument after -e, so it needs no shell quoting.
    EXPECT_EQ(calls[0].args, (Args{"-l", "JavaScript", "-e", SimctlClient::tapScript(300, 237, 590, 1278)}));
    EXPECT_EQ(log.messages("INFO", kSimctlClientInputCategory),
              (std::vector<std::string>{"Tap on simulator SIM-1 at pixel (300, 237), screenshot 590x1278",
                                        "Tap dispatched at pixel (300, 237)"}));
}

TEST_F(SimctlClientInputTest, TapWithoutAccessibilityLogsHowToGrantIt) {
    FakeToolBed denied(R"({"ios": {"accessibility": "denied", "simulators": [{"udid": "SIM-1", "state": "Booted"}]}})");
    testing::LogCapture log;
    EXPECT_FALSE(SimctlClient::tap("SIM-1", 1, 2, 590, 1278, 10s));
    // The plain osascript failure comes first and the advice second. The hint is an extra line and
    // does not replace the original error text.
    EXPECT_EQ(log.messages("WARN", kSimctlClientInputCategory),
              (std::vector<std::string>{
                  "osascript tap exited with 1: execution error: Error: Error: osascript is not allowed assistive "
                  "access. (-1719)\n",
                  "→ iOS tap" + kBlockedHint}));
}

TEST_F(SimctlClientInputTest, TapFailures) {
    {
        // No Simulator window: a failure, but not a permission problem.
        FakeToolBed bed(R"({"ios": {"simulators": [{"udid": "SIM-1", "state": "Shutdown"}]}})");
        testing::LogCapture log;
        EXPECT_FALSE(SimctlClient::tap("SIM-1", 1, 2, 590, 1278, 10s));
        // A single warning means the permission hint was left out; a denied tap logs two.
        EXPECT_EQ(log.messages("WARN", kSimctlClientInputCategory).size(), 1u);
    }
    FakeToolBed bed(simctlClientInputScenario(R"("rules": [{"tool": "osascript", "hang": true}],)"));
    testing::LogCapture log;
    // A hanging script ends as an ERROR and a false result, not as an exception.
    EXPECT_FALSE(SimctlClient::tap("SIM-1", 1, 2, 590, 1278, 300ms));
    const auto errors = log.messages("ERROR", kSimctlClientInputCategory);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Tap failed: Process '")) << errors[0];
}

TEST_F(SimctlClientInputTest, InputTextPastesThroughTheSessionsSimulator) {
    FakeToolBed bed(simctlClientInputScenario());
    // Gives the field focus, without which the pasted text would have no target. The log capture
    // starts only afterwards, so the tap's lines stay out of the comparison below.
    ASSERT_TRUE(SimctlClient::tap("SIM-1", 300, 237, 590, 1278, 10s));
    // Mixes quotes, a line break, non-ASCII letters, an emoji with a skin tone and shell syntax.
    // All of it must arrive unchanged, which would fail if the text passed through a command line
    // that a shell interprets.
    const std::string text = "it's \"quoted\"\nZoë 👍🏽 $(rm -rf ~) `x` ; ' \\";
    testing::LogCapture log;
    EXPECT_TRUE(SimctlClient::inputText("SIM-1", text, 10s));
    EXPECT_EQ(appState(bed)["screens"]["main"]["fields"]["name"], text);

    const auto copies = bed.callsTo("xcrun");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].args, (Args{"simctl", "pbcopy", "SIM-1"}));
    // The text reaches pbcopy on standard input and does not appear among its arguments; the next
    // check confirms that no `sh` ran.
    EXPECT_EQ(copies[0].stdinData, text);
    EXPECT_TRUE(bed.callsTo("sh").empty());
    const auto pastes = bed.callsTo("osascript");
    // The first osascript call is the tap above, the second the paste.
    ASSERT_EQ(pastes.size(), 2u);
    EXPECT_EQ(pastes[1].args, (Args{"-l", "JavaScript", "-e", SimctlClient::pasteScript()}));

    // The count of 41 is in characters as a reader sees them: the thumbs-up and its skin tone are
    // two code points but count once.
    EXPECT_EQ(log.messages("INFO", kSimctlClientInputCategory),
              (std::vector<std::string>{"Input text into Simulator via paste: '" + text + "' (41 char(s))",
                                        "Text pasted into Simulator: '" + text + "'"}));
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(SimctlClientInputTest, EmptyTextRunsNothing) {
    FakeToolBed bed(simctlClientInputScenario());
    testing::LogCapture log;
    // Empty text succeeds at once, with no tool run and no staging file. The opening log line is
    // still written, but no "Text pasted" line follows.
    EXPECT_TRUE(SimctlClient::inputText("SIM-1", "", 10s));
    EXPECT_TRUE(bed.calls().empty());
    EXPECT_EQ(log.category(kSimctlClientInputCategory), std::vector<std::string>{"INFO Input text into Simulator via paste: '' (0 char(s))"});
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(SimctlClientInputTest, FailedPasteStillRemovesTheStagingFile) {
    {
        // pbcopy fails on a simulator that is shut down. The paste must then be skipped, since it
        // would insert whatever the clipboard held before.
        FakeToolBed bed(R"({"ios": {"simulators": [{"udid": "SIM-1", "state": "Shutdown"}]}})");
        testing::LogCapture log;
        EXPECT_FALSE(SimctlClient::inputText("SIM-1", "hello", 10s));
        const auto warnings = log.messages("WARN", kSimctlClientInputCategory);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(warnings[0].starts_with("inputText: simctl pbcopy failed (149): ")) << warnings[0];
        EXPECT_TRUE(bed.callsTo("osascript").empty());
        EXPECT_TRUE(leftovers().empty());
    }
    {
        // Here the copy succeeds and the paste is denied, so the staging file has to be removed on
        // a later way out.
        FakeToolBed bed(R"({"ios": {"accessibility": "denied", "simulators": [{"udid": "SIM-1", "state": "Booted"}]}})");
        testing::LogCapture log;
        EXPECT_FALSE(SimctlClient::inputText("SIM-1", "hello", 10s));
        const auto warnings = log.messages("WARN", kSimctlClientInputCategory);
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_TRUE(warnings[0].starts_with("osascript paste exited with 1: ")) << warnings[0];
        EXPECT_EQ(warnings[1], "→ iOS paste" + kBlockedHint);
        EXPECT_TRUE(leftovers().empty());
    }
    FakeToolBed bed(simctlClientInputScenario(R"("rules": [{"tool": "osascript", "hang": true}],)"));
    testing::LogCapture log;
    // Long enough for the copy to finish on a loaded machine; the paste hangs.
    EXPECT_FALSE(SimctlClient::inputText("SIM-1", "hello", 2s));
    const auto errors = log.messages("ERROR", kSimctlClientInputCategory);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Text paste failed: ")) << errors[0];
    // The timeout leaves by the error path, and the file must be gone there too.
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(SimctlClientInputTest, AStagingFileThatCannotBeWrittenFailsTheInput) {
    FakeToolBed bed(simctlClientInputScenario());
    // Replaces the fixture's TMPDIR with a directory that was never created, so the staging file
    // cannot be opened.
    ScopedEnv missing("TMPDIR", (tmp_ / "missing").string());
    testing::LogCapture log;
    EXPECT_FALSE(SimctlClient::inputText("SIM-1", "hello", 10s));
    const auto errors = log.messages("ERROR", kSimctlClientInputCategory);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("inputText: failed to stage paste text: ")) << errors[0];
    // Staging comes before the first command, so a failure there leaves the simulator's clipboard
    // untouched.
    EXPECT_TRUE(bed.calls().empty());
}

} // namespace
} // namespace kelvora
