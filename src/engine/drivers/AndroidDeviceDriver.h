#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/DeviceDriver.h"
#include "platform/process/ShellProcessRunner.h"
#include "support/Clock.h"

namespace kelvora {

// The driver of an Android emulator reached through adb: gestures are `adb shell input`
// commands in device pixels (the screenshots' pixels), screenshots go through
// DeviceScreenCapture. When a gesture fails because the adb transport dropped, the driver waits
// for it to come back and repeats the command once. Gestures that never reached the device are
// logged with " NOT DISPATCHED". Immutable; nothing is kept between calls.
class AndroidDeviceDriver final : public DeviceDriver {
public:
    // Runs one command; none when it did not run to completion (time-out, cancellation).
    using ExecFn = std::function<std::optional<ShellProcessRunner::ProcessResult>(
        const std::string& executable, const std::vector<std::string>& arguments)>;
    // Waits for the device's adb transport; true when it is back.
    using WaitForTransportFn = std::function<bool()>;

    static constexpr std::chrono::seconds execTimeout{30};
    static constexpr std::chrono::seconds transportWaitBudget{20};

    // With no functions given, the standard ones.
    AndroidDeviceDriver(std::string adbPath, std::optional<std::string> serial, ExecFn exec = {},
                        WaitForTransportFn waitForTransport = {});

    // The process runner with a 30 s time-out and the inherited environment.
    static ExecFn standardExec();
    // AdbTransport's wait with a 20 s budget; false at once for an empty adb path.
    static WaitForTransportFn standardWaitForTransport(std::string adbPath, std::optional<std::string> serial);

    bool captureScreenshot(const std::filesystem::path& destination) override;
    // Unknown here: none, at once.
    std::optional<PixelSize> screenPixelSize(const std::filesystem::path& screenshot) override;
    bool tap(int x, int y, std::optional<int> screenshotWidth, std::optional<int> screenshotHeight) override;
    bool longPress(int x, int y, std::optional<int> screenshotWidth, std::optional<int> screenshotHeight,
                   int durationMs) override;
    bool swipe(int fromX, int fromY, int toX, int toY, std::optional<int> screenshotWidth,
               std::optional<int> screenshotHeight, int durationMs) override;

    // Runs `adb [-s serial] <command>`; true when it was dispatched, at the first attempt or at
    // the one repeat after the transport came back. `label` begins the log lines.
    bool runInput(const std::vector<std::string>& command, const std::string& label) const;

    const std::string& adbPath() const { return adbPath_; }
    const std::optional<std::string>& serial() const { return serial_; }

private:
    std::string adbPath_;
    std::optional<std::string> serial_;
    ExecFn exec_;
    WaitForTransportFn waitForTransport_;
};

} // namespace kelvora
