#pragma once

#include <filesystem>
#include <optional>
#include <utility>

namespace kelvora {

// Takes screenshots of a device and delivers gestures at screenshot-pixel coordinates (origin
// top-left). A failure is a false or empty answer; nothing throws. The screenshot size is the
// pixel size of the screenshot the coordinates were found in: drivers that map pixels onto
// another grid need it, others ignore it. Durations are in milliseconds.
class DeviceDriver {
public:
    using PixelSize = std::pair<int, int>;

    virtual ~DeviceDriver() = default;

    virtual bool captureScreenshot(const std::filesystem::path& destination) = 0;
    virtual std::optional<PixelSize> screenPixelSize(const std::filesystem::path& screenshot) = 0;
    virtual bool tap(int x, int y, std::optional<int> screenshotWidth, std::optional<int> screenshotHeight) = 0;
    virtual bool longPress(int x, int y, std::optional<int> screenshotWidth, std::optional<int> screenshotHeight,
                           int durationMs) = 0;
    virtual bool swipe(int fromX, int fromY, int toX, int toY, std::optional<int> screenshotWidth,
                       std::optional<int> screenshotHeight, int durationMs) = 0;
};

} // namespace kelvora
