#include "engine/bricks/BrickExecutionContext.h"

#include <exception>

#include "devices/android/adb/AdbTransport.h"
#include "engine/DeviceDriver.h"
#include "engine/drivers/AndroidDeviceDriver.h"
#include "engine/drivers/IOSSimulatorDriver.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

// Refuses every command once the attempt is asked to stop, so an abandoned attempt sends
// nothing more to the device.
class StopCheckingDriver final : public DeviceDriver {
public:
    StopCheckingDriver(std::shared_ptr<DeviceDriver> inner, std::stop_token stop)
        : inner_(std::move(inner)), stop_(std::move(stop)) {}

    bool captureScreenshot(const std::filesystem::path& destination) override {
        check();
        return inner_->captureScreenshot(destination);
    }
    std::optional<PixelSize> screenPixelSize(const std::filesystem::path& screenshot) override {
        check();
        return inner_->screenPixelSize(screenshot);
    }
    bool tap(int x, int y, std::optional<int> w, std::optional<int> h) override {
        check();
        return inner_->tap(x, y, w, h);
    }
    bool longPress(int x, int y, std::optional<int> w, std::optional<int> h, int durationMs) override {
        check();
        return inner_->longPress(x, y, w, h, durationMs);
    }
    bool swipe(int fromX, int fromY, int toX, int toY, std::optional<int> w, std::optional<int> h,
               int durationMs) override {
        check();
        return inner_->swipe(fromX, fromY, toX, toY, w, h, durationMs);
    }

private:
    void check() const {
        if (stop_.stop_requested()) throw CancellationError();
    }
    std::shared_ptr<DeviceDriver> inner_;
    std::stop_token stop_;
};

std::shared_ptr<DeviceDriver> androidDriver(const BrickExecutionContext& context) {
    // Input commands and the transport wait run through the context's runner under its stop
    // token, so a stop ends a command that is still running.
    auto runner = context.runProcess;
    auto stop = context.stop;
    AndroidDeviceDriver::ExecFn exec = [runner, stop](const std::string& executable,
                                                      const std::vector<std::string>& arguments)
        -> std::optional<ShellProcessRunner::ProcessResult> {
        try {
            return runner(executable, arguments, std::nullopt, AndroidDeviceDriver::execTimeout, stop);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    AndroidDeviceDriver::WaitForTransportFn wait = [runner, stop, adbPath = context.adbPath,
                                                    serial = context.serial] {
        if (adbPath.empty()) return false;
        try {
            return AdbTransport::waitForTransport(
                serial, AndroidDeviceDriver::transportWaitBudget,
                [&](const std::vector<std::string>& arguments, Duration timeout) {
                    return runner(adbPath, arguments, std::nullopt, timeout, stop);
                },
                stop);
        } catch (const std::exception&) {
            return false;
        }
    };
    return std::make_shared<AndroidDeviceDriver>(context.adbPath, context.serial, std::move(exec), std::move(wait));
}

} // namespace

BrickExecutionContext::ProcessRunnerFn BrickExecutionContext::defaultRunProcess() {
    return [](const std::string& executable, const std::vector<std::string>& arguments,
              const std::optional<ShellProcessRunner::Environment>& environment, Duration timeout,
              std::stop_token stop) {
        return ShellProcessRunner::run(executable, arguments, environment, timeout, std::move(stop));
    };
}

std::string BrickExecutionContext::deviceKey() const {
    if (platform == Platform::iOS && simulatorUDID) return *simulatorUDID;
    return serial.value_or(std::string());
}

std::shared_ptr<DeviceDriver> deviceDriver(const BrickExecutionContext& context) {
    std::shared_ptr<DeviceDriver> driver;
    if (context.deviceDriverOverride) {
        driver = context.deviceDriverOverride;
    } else if (context.platform == Platform::iOS && context.simulatorUDID) {
        driver = std::make_shared<IOSSimulatorDriver>(*context.simulatorUDID);
    } else {
        // Also an iOS context without a simulator: there is nothing else to drive.
        driver = androidDriver(context);
    }
    if (!context.stop.stop_possible()) return driver;
    return std::make_shared<StopCheckingDriver>(std::move(driver), context.stop);
}

} // namespace kelvora
