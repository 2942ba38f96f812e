#pragma once

#include <chrono>
#include <string>

#include "engine/DeviceDriver.h"

namespace kelvora {

// The driver of an iOS simulator: screenshots, their pixel size and taps through SimctlClient;
// long presses and swipes as JavaScript for Automation scripts that osascript runs, posting
// mouse events into the Simulator's front window (this needs the macOS Accessibility
// permission, which the driver does not check). Where osascript is missing (any Linux host) the
// tool cannot start and every gesture answers false. Logs under "SimctlClient".
class IOSSimulatorDriver final : public DeviceDriver {
public:
    static constexpr std::chrono::seconds toolTimeout{10};

    // `osascriptPath` empty: osascript as ToolPaths finds it (its bare name when it is missing,
    // so the run fails as "not found").
    explicit IOSSimulatorDriver(std::string udid, std::string osascriptPath = {});


    bool captureScreenshot(const std::filesystem::path& destination) override;
    std::optional<PixelSize> screenPixelSize(const std::filesystem::path& screenshot) override;
    bool tap(int x, int y, std::optional<int> screenshotWidth, std::optional<int> screenshotHeight) override;
    bool longPress(int x, int y, std::optional<int> screenshotWidth, std::optional<int> screenshotHeight,
                   int durationMs) override;
    bool swipe(int fromX, int fromY, int toX, int toY, std::optional<int> screenshotWidth,
               std::optional<int> screenshotHeight, int durationMs) override;

    // The scripts, in screenshot pixels of a width x height screenshot.
    static std::string longPressScript(int x, int y, int width, int height, double holdSeconds);
    static std::string swipeScript(int fromX, int fromY, int toX, int toY, int width, int height, int steps,
                                   double gestureSeconds);
    // One drag event per 16 ms, at least 10.
    static int swipeSteps(int durationMs);
    // Shortest decimal form that reads back to the same value, with a digit after the point.
    static std::string secondsLiteral(double seconds);

    const std::string& udid() const { return udid_; }
    const std::string& osascriptPath() const { return osascriptPath_; }

private:
    // Runs osascript with the script; false on a non-zero exit, and on a time-out with an
    // ERROR line beginning `failurePrefix`.
    bool runScript(const std::string& script, const std::string& failurePrefix) const;

    std::string udid_;
    std::string osascriptPath_;
};

} // namespace kelvora
