#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "devices/ios/ArchitectureCheckResult.h"
#include "platform/process/ShellProcessRunner.h"
#include "support/Clock.h"

namespace kelvora {

// The simulator operations of the iOS device layer; every simctl command starts here.
// The operations below runSimctl never throw: a failure is an answer (false, none, a
// compatible-by-default check) with an application-log line under "SimctlClient". They block
// while their tool runs; a stop request ends the tool and counts as a failure.
class SimctlClient {
public:
    SimctlClient() = delete;

    // Runs xcrun (found on PATH, see ToolPaths) with `arguments` ("simctl", "list", ...)
    // in simctlEnvironment(), the developer directory resolved afresh for each command.
    // A non-zero exit status is returned, not thrown. Throws ShellTimeoutError and
    // CancellationError as ShellProcessRunner::run does.
    static ShellProcessRunner::ProcessResult runSimctl(const std::vector<std::string>& arguments, Duration timeout,
                                                       std::stop_token stop = {},
                                                       const ShellProcessRunner::StandardInput& input = {});

    // Device operations.
    // "simctl io <udid> screenshot --type=png <destination>"; simctl writes the file.
    static bool screenshot(const std::string& udid, const std::filesystem::path& destination, Duration timeout,
                           std::stop_token stop = {});
    // An already shut down simulator counts as success.
    static bool shutdown(const std::string& udid, Duration timeout, std::stop_token stop = {});
    static bool erase(const std::string& udid, Duration timeout, std::stop_token stop = {});
    // An already booted simulator counts as success.
    static bool boot(const std::string& udid, Duration timeout, std::stop_token stop = {});
    // "simctl bootstatus <udid> -b": boots when needed and waits for the boot to complete.
    static bool waitForBootStatus(const std::string& udid, Duration timeout, std::stop_token stop = {});
    static bool install(const std::string& udid, const std::string& appPath, Duration timeout,
                        std::stop_token stop = {});
    // The launched process id; none on failure or when simctl's answer has no readable id.
    static std::optional<std::int64_t> launch(const std::string& udid, const std::string& bundleId, Duration timeout,
                                              std::stop_token stop = {});
    // Turns the device bezels off ("defaults write com.apple.iphonesimulator ShowChrome -bool
    // false", outcome ignored), then "open -a Simulator".
    static bool openSimulatorApp(Duration timeout, std::stop_token stop = {});
    // Removes a file or folder, ignoring every error.
    static void removeItemQuietly(const std::filesystem::path& path);

    // Input into the Simulator window (needs the macOS Accessibility permission).
    struct PixelSize {
        int width = 0;
        int height = 0;
        friend bool operator==(const PixelSize&, const PixelSize&) = default;
    };
    // The pixel size of an image file (PNG, JPEG, ...), read from its header.
    static std::optional<PixelSize> screenshotPixelSize(const std::filesystem::path& image);
    // Clicks the Simulator's front window at (x, y) in screenshot pixels of a width x height
    // screenshot. The UDID only names the device in the log: the click goes to the window.
    static bool tap(const std::string& udid, int x, int y, int width, int height, Duration timeout,
                    std::stop_token stop = {});
    // Types `text` by copying it into the simulator's pasteboard ("simctl pbcopy <udid>", the
    // text on standard input) and posting Command-V. An empty text succeeds at once.
    static bool inputText(const std::string& udid, const std::string& text, Duration timeout,
                          std::stop_token stop = {});
    // The JavaScript for Automation programs that osascript runs. Each gesture script starts
    // with the prelude, which finds the Simulator window and the scale from screenshot pixels
    // (`width` x `height`) to screen points: winX, winY, titleBar, scaleX, scaleY.
    static std::string windowScriptPrelude(int width, int height);
    static std::string tapScript(int x, int y, int width, int height);
    static const std::string& pasteScript();

    // Build architecture checks: whether an .app, an .ipa or one executable can run on a
    // simulator, read from the executable's Mach-O load commands.
    static ArchitectureCheckResult checkArchitecture(const std::filesystem::path& bundle);
    static ArchitectureCheckResult checkIPAArchitecture(const std::filesystem::path& ipa);
    static ArchitectureCheckResult checkBinaryArchitecture(const std::filesystem::path& executable);
};

} // namespace kelvora
