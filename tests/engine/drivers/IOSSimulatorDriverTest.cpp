#include <gtest/gtest.h>

#include "devices/android/AndroidTestSupport.h"
#include "devices/ios/SimctlClient.h"
#include "engine/bricks/BrickExecutionContext.h"
#include "engine/drivers/AndroidDeviceDriver.h"
#include "engine/drivers/IOSSimulatorDriver.h"
#include "support/FileUtil.h"
#include "testing/FakeToolBed.h"

namespace kelvora {
namespace {

using testing::FakeToolBed;
using testing::LogCapture;
using Args = std::vector<std::string>;

const std::string kIOSSimulatorDriverCategory = "SimctlClient";

// The shared window prelude is checked with SimctlClient; these tests check what follows it.
const std::string kHead = SimctlClient::windowScriptPrelude(1000, 2000);

// A booted simulator showing a button that opens a second screen, and a list to swipe.
std::string iosSimulatorDriverScenario(const std::string& rules = "") {
    return R"({"apps": {"com.example.demo": {"screens": {"main": {"elements": [
                {"type": "button", "text": "Next", "x": 100, "y": 400, "width": 400, "height": 150}]}}}},
              "ios": {"simulators": [{"udid": "SIM-1", "name": "iPhone 15", "state": "Booted",
                                      "screen": [1000, 2000],
                                      "installed": ["com.example.demo"], "foreground": "com.example.demo"}]})" +
           (rules.empty() ? std::string() : ", \"rules\": [" + rules + "]") + "}";
}

TEST(IOSSimulatorDriverTest, SecondsAreShortestDecimalsWithAFraction) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0.5, "0.5"}, {1.0, "1.0"}, {0.01, "0.01"}, {0.3, "0.3"}, {2.5, "2.5"}, {0.0, "0.0"}, {0.001, "0.001"},
        {0.8, "0.8"}, {12.0, "12.0"}, {1.234, "1.234"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(IOSSimulatorDriver::secondsLiteral(seconds), text) << seconds;
}

TEST(IOSSimulatorDriverTest, SwipeStepsAreOnePer16MsAtLeastTen) {
    const std::vector<std::pair<int, int>> cases = {{100, 10}, {159, 10}, {160, 10}, {300, 18}, {1000, 62}, {0, 10}};
    for (const auto& [ms, steps] : cases) EXPECT_EQ(IOSSimulatorDriver::swipeSteps(ms), steps) << ms;
}

TEST(IOSSimulatorDriverTest, LongPressScriptText) {
    EXPECT_EQ(IOSSimulatorDriver::longPressScript(500, 1000, 1000, 2000, 0.5),
              kHead +
                  "var screenX = winX + 500 * scaleX;\n"
                  "var screenY = winY + titleBar + 1000 * scaleY;\n"
                  "var pt = $.CGPointMake(screenX, screenY);\n"
                  "var down = $.CGEventCreateMouseEvent(null, $.kCGEventLeftMouseDown, pt, $.kCGMouseButtonLeft);\n"
                  "var up = $.CGEventCreateMouseEvent(null, $.kCGEventLeftMouseUp, pt, $.kCGMouseButtonLeft);\n"
                  "$.CGEventPost($.kCGHIDEventTap, down);\n"
                  "delay(0.5);\n"
                  "$.CGEventPost($.kCGHIDEventTap, up);\n"
                  "'OK';");
}

TEST(IOSSimulatorDriverTest, SwipeScriptText) {
    EXPECT_EQ(IOSSimulatorDriver::swipeScript(10, 1500, 10, 500, 1000, 2000, 62, 1.0),
              kHead +
                  "var startX = winX + 10 * scaleX;\n"
                  "var startY = winY + titleBar + 1500 * scaleY;\n"
                  "var endX   = winX + 10 * scaleX;\n"
                  "var endY   = winY + titleBar + 500 * scaleY;\n"
                  "var steps = 62;\n"
                  "var stepDelay = 1.0 / steps;\n"
                  "var down = $.CGEventCreateMouseEvent(null, $.kCGEventLeftMouseDown, $.CGPointMake(startX, startY), "
                  "$.kCGMouseButtonLeft);\n"
                  "$.CGEventPost($.kCGHIDEventTap, down);\n"
                  "for (var i = 1; i <= steps; i++) {\n"
                  "  var t = i / steps;\n"
                  "  var p = $.CGPointMake(startX + (endX - startX) * t, startY + (endY - startY) * t);\n"
                  "  var drag = $.CGEventCreateMouseEvent(null, $.kCGEventLeftMouseDragged, p, $.kCGMouseButtonLeft);\n"
                  "  $.CGEventPost($.kCGHIDEventTap, drag);\n"
                  "  delay(stepDelay);\n"
                  "}\n"
                  "var up = $.CGEventCreateMouseEvent(null, $.kCGEventLeftMouseUp, $.CGPointMake(endX, endY), "
                  "$.kCGMouseButtonLeft);\n"
                  "$.CGEventPost($.kCGHIDEventTap, up);\n"
                  "'OK';");
}

TEST(IOSSimulatorDriverTest, GesturesWithoutAScreenshotSizeRunNothing) {
    FakeToolBed bed(iosSimulatorDriverScenario());
    IOSSimulatorDriver driver("SIM-1");
    LogCapture log;
    EXPECT_FALSE(driver.tap(1, 2, std::nullopt, 2000));
    EXPECT_FALSE(driver.longPress(1, 2, 1000, std::nullopt, 500));
    EXPECT_FALSE(driver.swipe(1, 2, 3, 4, std::nullopt, std::nullopt, 500));
    EXPECT_TRUE(bed.calls().empty());
    EXPECT_TRUE(log.lines().empty()) << log.dump();
}

TEST(IOSSimulatorDriverTest, LongPressAndSwipeRunOsascript) {
    FakeToolBed bed(iosSimulatorDriverScenario());
    IOSSimulatorDriver driver("SIM-1");
    EXPECT_EQ(driver.osascriptPath(), FakeToolBed::toolPath("osascript").string());
    LogCapture log;
    EXPECT_TRUE(driver.longPress(120, 340, 1000, 2000, 500));
    EXPECT_TRUE(driver.swipe(500, 1500, 500, 300, 1000, 2000, 300));
    EXPECT_EQ(log.messages("INFO", kIOSSimulatorDriverCategory),
              (Args{"Long-press on simulator SIM-1 at pixel (120, 340) for 500ms",
                    "Swipe on simulator SIM-1 from (500,1500) to (500,300)"}));

    const auto calls = bed.callsTo("osascript");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (Args{"-l", "JavaScript", "-e", IOSSimulatorDriver::longPressScript(120, 340, 1000, 2000, 0.5)}));
    EXPECT_EQ(calls[1].args, (Args{"-l", "JavaScript", "-e",
                                   IOSSimulatorDriver::swipeScript(500, 1500, 500, 300, 1000, 2000, 18, 0.3)}));
}

TEST(IOSSimulatorDriverTest, AFailingScriptIsFalseWithoutMoreLogLines) {
    FakeToolBed bed(iosSimulatorDriverScenario(R"({"tool": "osascript", "stderr": "execution error: -1719", "exitCode": 1})"));
    IOSSimulatorDriver driver("SIM-1");
    LogCapture log;
    EXPECT_FALSE(driver.longPress(1, 2, 1000, 2000, 800));
    EXPECT_FALSE(driver.swipe(1, 2, 3, 4, 1000, 2000, 100));
    EXPECT_EQ(log.messages("INFO", kIOSSimulatorDriverCategory).size(), 2u);
    EXPECT_EQ(log.lines().size(), 2u) << log.dump();
}

TEST(IOSSimulatorDriverTest, AMissingOsascriptIsReportedAndAnswersFalse) {
    TempDir tmp;
    IOSSimulatorDriver driver("SIM-1", (tmp / "osascript").string());
    LogCapture log;
    EXPECT_FALSE(driver.longPress(1, 2, 1000, 2000, 800));
    EXPECT_FALSE(driver.swipe(1, 2, 3, 4, 1000, 2000, 100));
    EXPECT_EQ(log.messages("ERROR", "ShellProcessRunner").size(), 2u) << log.dump();
}

TEST(IOSSimulatorDriverTest, ScreenshotsAndTapsGoThroughSimctl) {
    FakeToolBed bed(iosSimulatorDriverScenario());
    TempDir tmp;
    IOSSimulatorDriver driver("SIM-1");
    ASSERT_TRUE(driver.captureScreenshot(tmp / "shot.png"));
    EXPECT_EQ(driver.screenPixelSize(tmp / "shot.png"), (DeviceDriver::PixelSize{1000, 2000}));
    EXPECT_EQ(driver.screenPixelSize(tmp / "missing.png"), std::nullopt);
    EXPECT_TRUE(driver.tap(300, 475, 1000, 2000));
    ASSERT_EQ(bed.callsTo("osascript").size(), 1u);
}

TEST(IOSSimulatorDriverTest, DriverChoice) {
    struct Override final : DeviceDriver {
        bool captureScreenshot(const std::filesystem::path&) override { return true; }
        std::optional<PixelSize> screenPixelSize(const std::filesystem::path&) override { return std::nullopt; }
        bool tap(int, int, std::optional<int>, std::optional<int>) override { return true; }
        bool longPress(int, int, std::optional<int>, std::optional<int>, int) override { return true; }
        bool swipe(int, int, int, int, std::optional<int>, std::optional<int>, int) override { return true; }
    };
    BrickExecutionContext context;
    context.adbPath = "/sdk/adb";
    context.serial = "emulator-5556";

    context.platform = Platform::iOS;
    context.deviceDriverOverride = std::make_shared<Override>();
    EXPECT_EQ(deviceDriver(context), context.deviceDriverOverride);
    context.platform = Platform::android;
    EXPECT_EQ(deviceDriver(context), context.deviceDriverOverride);
    context.deviceDriverOverride.reset();

    const auto android = std::dynamic_pointer_cast<AndroidDeviceDriver>(deviceDriver(context));
    ASSERT_TRUE(android);
    EXPECT_EQ(android->adbPath(), "/sdk/adb");
    EXPECT_EQ(android->serial(), "emulator-5556");

    context.platform = Platform::iOS;
    EXPECT_TRUE(std::dynamic_pointer_cast<AndroidDeviceDriver>(deviceDriver(context)));
    context.simulatorUDID = "SIM-1";
    const auto ios = std::dynamic_pointer_cast<IOSSimulatorDriver>(deviceDriver(context));
    ASSERT_TRUE(ios);
    EXPECT_EQ(ios->udid(), "SIM-1");
    // Android contexts ignore a simulator UDID.
    context.platform = Platform::android;
    EXPECT_TRUE(std::dynamic_pointer_cast<AndroidDeviceDriver>(deviceDriver(context)));
}

} // namespace
} // namespace kelvora
