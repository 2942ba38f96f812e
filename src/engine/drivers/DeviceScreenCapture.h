#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/Clock.h"

namespace kelvora {

// Takes a PNG screenshot of an Android device with `adb exec-out screencap -p` and writes it to
// a file. Every Android screenshot of the application comes through here. Stateless; any
// number of captures may run at once. Nothing throws: a failure is false plus a log line under
// "DeviceScreenCapture", and a failed attempt never touches the destination.
class DeviceScreenCapture {
public:
    static constexpr std::chrono::milliseconds processTimeBound{15'000};
    static constexpr std::size_t outputCap = 52'428'800;  // 50 MiB; more is refused
    static constexpr std::chrono::seconds transportWaitBudget{5};

    DeviceScreenCapture() = delete;

    // One attempt; when it fails and the adb path is set, waits up to 5 s for the device
    // transport and, when it is back, tries exactly once more. True when a checked PNG now
    // stands at the destination.
    static bool capture(const std::filesystem::path& destination, const std::string& adbPath,
                        const std::optional<std::string>& serial);

    // One attempt: `adb [-s serial] exec-out screencap -p`, the PNG signature checked, the file
    // replaced atomically.
    static bool captureOnce(const std::string& adbPath, const std::filesystem::path& destination,
                            const std::optional<std::string>& serial, Duration timeBound = processTimeBound);

    // The bytes the program writes on standard output, or none when it cannot start, runs past
    // `timeBound` (it is terminated), writes more than `outputCap` bytes (it is terminated) or
    // exits with a non-zero status. Standard error is discarded.
    static std::optional<std::string> runWithTimeout(const std::string& executable,
                                                     const std::vector<std::string>& arguments,
                                                     Duration timeBound = processTimeBound);

    static std::vector<std::string> captureArguments(const std::optional<std::string>& serial);
    // At least 5 bytes beginning 0x89 'P' 'N' 'G'.
    static bool looksLikePng(const std::string& bytes);
};

} // namespace kelvora
