/*
 * Fetches a screenshot as bytes on adb's standard output, checks them in memory and only then
 * writes the file. The outer capture makes up to two attempts with a transport wait between them;
 * each attempt builds the arguments, runs the process under a time and size limit, tests the
 * signature and replaces the destination. Process failures are reduced to an empty result on the
 * way up, and the attempt turns that into false.
 */
#include "engine/drivers/DeviceScreenCapture.h"

#include <array>
#include <exception>

#include "devices/android/adb/AdbTransport.h"
#include "platform/process/ShellProcessRunner.h"
#include "platform/process/ShellTimeoutError.h"
#include "support/AppLogger.h"
#include "support/FileUtil.h"

namespace kelvora {

namespace {

const AppLogger& deviceScreenCaptureLog() {
    static const AppLogger logger("DeviceScreenCapture");
    return logger;
}

std::string serialText(const std::optional<std::string>& serial) { return serial ? *serial : "any"; }

} // namespace

std::vector<std::string> DeviceScreenCapture::captureArguments(const std::optional<std::string>& serial) {
    std::vector<std::string> args;
    if (serial) {
        args.push_back("-s");
        args.push_back(*serial);
    }
    // exec-out is used because it passes the PNG bytes through raw, without the line-ending
    // changes a terminal session could make.
    args.insert(args.end(), {"exec-out", "screencap", "-p"});
    return args;
}

bool DeviceScreenCapture::looksLikePng(const std::string& bytes) {
    static constexpr std::array<unsigned char, 4> signature{0x89, 0x50, 0x4E, 0x47};
    // Five bytes are required, so a bare four-byte signature with nothing after it is refused.
    if (bytes.size() < 5) return false;
    // The cast matters where char is signed: byte 0x89 would read as -119 and never equal 137.
    for (std::size_t i = 0; i < signature.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) != signature[i]) return false;
    return true;
}

// With the default limits the time budgets add up to 35 s: 15 for the first attempt, 5 for the
// wait and 15 for the second.
bool DeviceScreenCapture::capture(const std::filesystem::path& destination, const std::string& adbPath,
                                  const std::optional<std::string>& serial) {
    if (captureOnce(adbPath, destination, serial)) return true;
    // Checked after the first attempt, which has already logged the empty path; there is no device
    // to wait for.
    if (adbPath.empty()) return false;
    // Any failed attempt leads here, including bad PNG data or a failed write, not just a lost
    // device.
    if (AdbTransport::waitForTransport(adbPath, serial, transportWaitBudget)) {
        deviceScreenCaptureLog().warning(" capture() — first attempt failed, device reachable again, retrying once");
        return captureOnce(adbPath, destination, serial);
    }
    deviceScreenCaptureLog().error(" capture() — device did not come back, giving up");
    return false;
}

bool DeviceScreenCapture::captureOnce(const std::string& adbPath, const std::filesystem::path& destination,
                                      const std::optional<std::string>& serial, Duration timeBound) {
    deviceScreenCaptureLog().debug(" capture() — destination=" + destination.string() + ", serial=" + serialText(serial));
    if (adbPath.empty()) {
        deviceScreenCaptureLog().warning(" capture() — skipped, adb path is empty");
        return false;
    }
    const auto bytes = runWithTimeout(adbPath, captureArguments(serial), timeBound);
    if (!bytes) {
        deviceScreenCaptureLog().error(" capture() — timed out or failed");
        return false;
    }
    // adb can exit with zero and still deliver something other than an image, so the content is
    // tested before the destination is touched.
    if (!looksLikePng(*bytes)) {
        deviceScreenCaptureLog().error(" capture() — invalid PNG data (" + std::to_string(bytes->size()) + " bytes)");
        return false;
    }
    try {
        writeFileAtomically(destination, *bytes);
    } catch (const std::exception& e) {
        deviceScreenCaptureLog().error(std::string(" capture() — failed to write file: ") + e.what());
        return false;
    }
    deviceScreenCaptureLog().info(" Screenshot saved: " + destination.filename().string() + " (" + std::to_string(bytes->size()) +
               " bytes)");
    return true;
}

std::optional<std::string> DeviceScreenCapture::runWithTimeout(const std::string& executable,
                                                               const std::vector<std::string>& arguments,
                                                               Duration timeBound) {
    // Handlers are tried in order, so the two specific ones stand before the general one to keep
    // their own log messages.
    try {
        auto result = ShellProcessRunner::runBinary(executable, arguments, std::nullopt, timeBound, outputCap);
        if (result.exitCode != 0) return std::nullopt;
        // The explicit move avoids copying the image, since a member of a local object is not
        // moved implicitly on return.
        return std::move(result.stdoutBytes);
    } catch (const ShellTimeoutError&) {
        deviceScreenCaptureLog().warning(" capture() — timeout reached, terminating process");
    } catch (const ShellProcessRunner::OutputLimitError&) {
        deviceScreenCaptureLog().error(" capture() — output exceeds " + std::to_string(outputCap) + " bytes, killing process");
    } catch (const std::exception& e) {
        deviceScreenCaptureLog().error(std::string(" capture() — ") + e.what());
    }
    return std::nullopt;
}

} // namespace kelvora
