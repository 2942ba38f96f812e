/*
 * Drives an iOS simulator from the Mac side: screenshots, their sizes and taps are delegated to
 * SimctlClient, while long presses and swipes are mouse events posted by generated JavaScript run
 * through osascript. Positions arrive in screenshot pixels, so gestures need the screenshot's size
 * to map them onto the simulator window. The script builders only assemble text; runScript
 * executes it and reduces the outcome to true or false.
 */
#include "engine/drivers/IOSSimulatorDriver.h"

#include <charconv>
#include <exception>

#include "devices/ios/SimctlClient.h"
#include "platform/process/ShellProcessRunner.h"
#include "platform/process/ToolPaths.h"
#include "support/AppLogger.h"

namespace kelvora {

namespace {

const AppLogger& iosSimulatorDriverLog() {
    // The tag is SimctlClient, so this driver's lines appear in the log under that name.
    static const AppLogger logger("SimctlClient");
    return logger;
}

} // namespace

IOSSimulatorDriver::IOSSimulatorDriver(std::string udid, std::string osascriptPath)
    : udid_(std::move(udid)),
      osascriptPath_(osascriptPath.empty() ? ToolPaths::current().osascript : std::move(osascriptPath)) {}

bool IOSSimulatorDriver::captureScreenshot(const std::filesystem::path& destination) {
    return SimctlClient::screenshot(udid_, destination, toolTimeout);
}

// The size comes from the saved screenshot file, so a capture has to exist before this can answer.
std::optional<DeviceDriver::PixelSize> IOSSimulatorDriver::screenPixelSize(const std::filesystem::path& screenshot) {
    const auto size = SimctlClient::screenshotPixelSize(screenshot);
    if (!size) return std::nullopt;
    return PixelSize{size->width, size->height};
}

bool IOSSimulatorDriver::tap(int x, int y, std::optional<int> screenshotWidth, std::optional<int> screenshotHeight) {
    // Without both dimensions there is no scale from pixels to window points, so the tap is
    // refused before any tool runs.
    if (!screenshotWidth || !screenshotHeight) return false;
    return SimctlClient::tap(udid_, x, y, *screenshotWidth, *screenshotHeight, toolTimeout);
}

bool IOSSimulatorDriver::longPress(int x, int y, std::optional<int> screenshotWidth,
                                   std::optional<int> screenshotHeight, int durationMs) {
    if (!screenshotWidth || !screenshotHeight) return false;
    iosSimulatorDriverLog().info("Long-press on simulator " + udid_ + " at pixel (" + std::to_string(x) + ", " + std::to_string(y) +
               ") for " + std::to_string(durationMs) + "ms");
    const double hold = static_cast<double>(durationMs) / 1000.0;
    return runScript(longPressScript(x, y, *screenshotWidth, *screenshotHeight, hold), "Long-press failed: ");
}

bool IOSSimulatorDriver::swipe(int fromX, int fromY, int toX, int toY, std::optional<int> screenshotWidth,
                               std::optional<int> screenshotHeight, int durationMs) {
    if (!screenshotWidth || !screenshotHeight) return false;
    iosSimulatorDriverLog().info("Swipe on simulator " + udid_ + " from (" + std::to_string(fromX) + "," + std::to_string(fromY) +
               ") to (" + std::to_string(toX) + "," + std::to_string(toY) + ")");
    // Milliseconds become seconds because the script's delay() counts in seconds: 300 ms is passed
    // as 0.3.
    const double seconds = static_cast<double>(durationMs) / 1000.0;
    return runScript(swipeScript(fromX, fromY, toX, toY, *screenshotWidth, *screenshotHeight, swipeSteps(durationMs),
                                 seconds),
                     "Swipe failed: ");
}

bool IOSSimulatorDriver::runScript(const std::string& script, const std::string& failurePrefix) const {
    ShellProcessRunner::ProcessResult result;
    try {
        // The gesture's own delays run inside this process, so a long hold or slow swipe uses up
        // part of toolTimeout.
        result = ShellProcessRunner::run(osascriptPath_, {"-l", "JavaScript", "-e", script}, std::nullopt, toolTimeout);
    } catch (const std::exception& e) {
        iosSimulatorDriverLog().error(failurePrefix + e.what());
        return false;
    }
    // Success is judged by the exit status alone; the 'OK' that the scripts end with is not
    // examined.
    return result.exitCode == 0;
}

// About one step per 16 ms, with a floor of 10: 159 ms and 160 ms both give 10, and 300 ms gives
// 18 after integer division. The floor also covers zero and negative durations, which matters
// because the swipe script divides by this number.
int IOSSimulatorDriver::swipeSteps(int durationMs) { return durationMs < 160 ? 10 : durationMs / 16; }

std::string IOSSimulatorDriver::secondsLiteral(double seconds) {
    char buffer[64];
    // Fixed notation from to_chars ignores the locale, so the decimal mark is a point as
    // JavaScript requires, and no exponent appears. The value 1.5 gives "1.5", while 2 gives "2"
    // and gets ".0" added below.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::to_string(seconds);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string IOSSimulatorDriver::longPressScript(int x, int y, int width, int height, double holdSeconds) {
    // The prelude must come first and define winX, winY, titleBar, scaleX and scaleY, which the
    // lines below use. The title bar height is added to y only, since it moves the device picture
    // down inside the window. Press and release share one point, and the delay between them is the
    // hold.
    return SimctlClient::windowScriptPrelude(width, height) +
           "var screenX = winX + " + std::to_string(x) + " * scaleX;\n"
           "var screenY = winY + titleBar + " + std::to_string(y) + " * scaleY;\n"
           "var pt = $.CGPointMake(screenX, screenY);\n"
           "var down = $.CGEventCreateMouseEvent(null, $.kCGEventLeftMouseDown, pt, $.kCGMouseButtonLeft);\n"
           "var up = $.CGEventCreateMouseEvent(null, $.kCGEventLeftMouseUp, pt, $.kCGMouseButtonLeft);\n"
           "$.CGEventPost($.kCGHIDEventTap, down);\n"
           "delay(" + secondsLiteral(holdSeconds) + ");\n"
           "$.CGEventPost($.kCGHIDEventTap, up);\n"
           "'OK';";
}

std::string IOSSimulatorDriver::swipeScript(int fromX, int fromY, int toX, int toY, int width, int height, int steps,
                                            double gestureSeconds) {
    // The press lands on the start point, so the loop begins at 1 and its last step, where t is 1,
    // reaches the end point before the release there. The duration is spread evenly: 0.3 s over 18
    // steps waits about 0.017 s after each drag event. This relies on the same prelude variables
    // as the long press.
    return SimctlClient::windowScriptPrelude(width, height) +
           "var startX = winX + " + std::to_string(fromX) + " * scaleX;\n"
           "var startY = winY + titleBar + " + std::to_string(fromY) + " * scaleY;\n"
           "var endX   = winX + " + std::to_string(toX) + " * scaleX;\n"
           "var endY   = winY + titleBar + " + std::to_string(toY) + " * scaleY;\n"
           "var steps = " + std::to_string(steps) + ";\n"
           "var stepDelay = " + secondsLiteral(gestureSeconds) + " / steps;\n"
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
           "'OK';";
}

} // namespace kelvora
