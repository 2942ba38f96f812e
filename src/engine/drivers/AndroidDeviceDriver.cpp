/*
 * Turns taps, long presses and swipes into adb argument lists and sends them all through runInput,
 * which alone decides whether a gesture was dispatched. That method runs the command through one
 * stored function and, after a transport failure, waits through a second one before repeating.
 * Both can be replaced at construction; otherwise the standard versions wrap the process runner
 * and the adb transport. Screenshots take a separate path with its own retry and do not use these
 * functions.
 */
#include "engine/drivers/AndroidDeviceDriver.h"

#include <exception>

#include "devices/android/adb/AdbTransport.h"
#include "engine/drivers/DeviceScreenCapture.h"
#include "support/AppLogger.h"
#include "support/Text.h"

namespace kelvora {

namespace {

const AppLogger& androidDeviceDriverLog() {
    static const AppLogger logger("AndroidDeviceDriver");
    return logger;
}

} // namespace

// Members are initialised in declaration order, so adbPath_ and serial_ are already filled when
// the standard wait copies them. The parameters have been moved from by then, which is why the
// members are passed; declaring the functions before them would break this.
AndroidDeviceDriver::AndroidDeviceDriver(std::string adbPath, std::optional<std::string> serial, ExecFn exec,
                                         WaitForTransportFn waitForTransport)
    : adbPath_(std::move(adbPath)),
      serial_(std::move(serial)),
      exec_(exec ? std::move(exec) : standardExec()),
      waitForTransport_(waitForTransport ? std::move(waitForTransport)
                                         : standardWaitForTransport(adbPath_, serial_)) {}

AndroidDeviceDriver::ExecFn AndroidDeviceDriver::standardExec() {
    return [](const std::string& executable,
              const std::vector<std::string>& arguments) -> std::optional<ShellProcessRunner::ProcessResult> {
        // Exceptions become an empty result, so runInput has a single case for a command that did
        // not finish.
        try {
            return ShellProcessRunner::run(executable, arguments, std::nullopt, execTimeout);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
}

AndroidDeviceDriver::WaitForTransportFn AndroidDeviceDriver::standardWaitForTransport(
    std::string adbPath, std::optional<std::string> serial) {
    // The lambda owns its copies of path and serial and holds no reference to the driver.
    return [adbPath = std::move(adbPath), serial = std::move(serial)] {
        if (adbPath.empty()) return false;
        return AdbTransport::waitForTransport(adbPath, serial, transportWaitBudget);
    };
}

bool AndroidDeviceDriver::captureScreenshot(const std::filesystem::path& destination) {
    return DeviceScreenCapture::capture(destination, adbPath_, serial_);
}

std::optional<DeviceDriver::PixelSize> AndroidDeviceDriver::screenPixelSize(const std::filesystem::path&) {
    return std::nullopt;
}

bool AndroidDeviceDriver::tap(int x, int y, std::optional<int>, std::optional<int>) {
    return runInput({"shell", "input", "tap", std::to_string(x), std::to_string(y)}, "tap");
}

// A long press is a swipe that starts and ends at the same point: (100, 200) for 800 ms becomes
// "input swipe 100 200 100 200 800".
bool AndroidDeviceDriver::longPress(int x, int y, std::optional<int>, std::optional<int>, int durationMs) {
    const auto sx = std::to_string(x), sy = std::to_string(y);
    return runInput({"shell", "input", "swipe", sx, sy, sx, sy, std::to_string(durationMs)}, "longPress");
}

bool AndroidDeviceDriver::swipe(int fromX, int fromY, int toX, int toY, std::optional<int>, std::optional<int>,
                                int durationMs) {
    return runInput({"shell", "input", "swipe", std::to_string(fromX), std::to_string(fromY), std::to_string(toX),
                     std::to_string(toY), std::to_string(durationMs)},
                    "swipe");
}

bool AndroidDeviceDriver::runInput(const std::vector<std::string>& command, const std::string& label) const {
    std::vector<std::string> arguments;
    // The serial option must precede the subcommand, because adb reads it as a global option.
    if (serial_) arguments = {"-s", *serial_};
    arguments.insert(arguments.end(), command.begin(), command.end());

    const auto first = exec_(adbPath_, arguments);
    // An empty result is not repeated: after a time-out, the gesture may already have reached the
    // device.
    if (!first) {
        androidDeviceDriverLog().warning(label + " NOT DISPATCHED — adb did not run (adbPath=" + adbPath_ + ")");
        return false;
    }
    if (first->exitCode == 0) return true;

    // This joined text serves the log only; the failure test below gets the two streams
    // separately.
    const auto output = text::trimWhitespaceAndNewlines(first->stderr + " " + first->stdout);
    // Other non-zero exits are final. Only a lost transport gives reason to expect a different
    // answer from the same command.
    if (!AdbTransport::isTransportFailure(first->exitCode, first->stderr, first->stdout)) {
        androidDeviceDriverLog().warning(label + " NOT DISPATCHED — exit=" + std::to_string(first->exitCode) + " " + output);
        return false;
    }
    androidDeviceDriverLog().warning(label + " — transport dropped mid-gesture (" + output + "); waiting for it to come back");
    // The wait blocks the caller, and the repeat is sent only if it reports the transport back.
    if (!waitForTransport_()) {
        androidDeviceDriverLog().warning(label + " NOT DISPATCHED — transport did not come back");
        return false;
    }
    // One repeat only, whatever it answers.
    const auto repeat = exec_(adbPath_, arguments);
    if (!repeat) return false;
    if (repeat->exitCode == 0) {
        androidDeviceDriverLog().info(label + " — transport came back, gesture repeated once and dispatched");
        return true;
    }
    androidDeviceDriverLog().warning(label + " NOT DISPATCHED on repeat — exit=" + std::to_string(repeat->exitCode) + " " +
                  text::trimWhitespaceAndNewlines(repeat->stderr));
    return false;
}

} // namespace kelvora
