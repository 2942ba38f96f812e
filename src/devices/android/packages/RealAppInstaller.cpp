#include "devices/android/packages/RealAppInstaller.h"

#include <filesystem>

#include "devices/android/ToolOutput.h"
#include "support/AppLogger.h"
#include "support/Text.h"

namespace kelvora {

namespace {

const AppLogger& realAppInstallerLog() {
    static const AppLogger logger("AppInstaller");
    return logger;
}

constexpr auto kToolTimeout = std::chrono::seconds(30);
constexpr auto kInstallTimeout = std::chrono::seconds(120);

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isWordChar(char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

std::vector<std::string> withSerial(const std::optional<std::string>& serial, std::vector<std::string> rest) {
    std::vector<std::string> args;
    if (serial) {
        args.push_back("-s");
        args.push_back(*serial);
    }
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

} // namespace

RealAppInstaller::RealAppInstaller(std::string adbPath, AndroidSDKLocator locator, AndroidToolRunner& runner)
    : adbPath_(std::move(adbPath)), locator_(std::move(locator)), runner_(runner) {}

bool RealAppInstaller::isValidPackageName(std::string_view name) {
    int segments = 0;
    std::size_t i = 0;
    while (true) {
        if (i >= name.size() || !isAsciiLetter(name[i])) return false;
        ++i;
        while (i < name.size() && isWordChar(name[i])) ++i;
        ++segments;
        if (i == name.size()) return segments >= 2;
        if (name[i] != '.') return false;
        ++i;
    }
}

std::optional<std::string> RealAppInstaller::extractPackageName(const std::string& apkPath, std::stop_token stop) {
    realAppInstallerLog().debug("extractPackageName() -- apkPath=" + apkPath);
    const auto stdoutOf = [&](const std::string& tool, std::vector<std::string> args) {
        try {
            return runner_.run(tool, args, std::nullopt, kToolTimeout, stop).stdout;
        } catch (const std::exception&) {
            return std::string();
        }
    };
    if (const auto aapt2 = locator_.locateBuildTool("aapt2")) {
        realAppInstallerLog().debug("Using aapt2 at " + *aapt2);
        const auto out = stdoutOf(*aapt2, {"dump", "packagename", apkPath});
        const auto name = text::trimWhitespaceAndNewlines(out);
        if (isValidPackageName(name)) {
            realAppInstallerLog().info("Extracted package name: " + name);
            return name;
        }
        realAppInstallerLog().warning("aapt2 returned unexpected output: " + ToolOutput::prefixChars(out, 200));
    }
    if (const auto aapt = locator_.locateBuildTool("aapt")) {
        realAppInstallerLog().debug("Falling back to aapt at " + *aapt);
        const auto out = stdoutOf(*aapt, {"dump", "badging", apkPath});
        constexpr std::string_view marker = "package: name='";
        if (const auto at = out.find(marker); at != std::string::npos) {
            const auto start = at + marker.size();
            if (const auto end = out.find('\'', start); end != std::string::npos) {
                const auto name = out.substr(start, end - start);
                if (isValidPackageName(name)) {
                    realAppInstallerLog().info("Extracted package name (aapt fallback): " + name);
                    return name;
                }
                realAppInstallerLog().warning("aapt returned an invalid package name: " + ToolOutput::prefixChars(name, 200));
            }
        }
    }
    realAppInstallerLog().error("Could not find aapt2 or aapt in SDK build-tools");
    return std::nullopt;
}

AppInstallResult RealAppInstaller::install(const std::optional<std::string>& apkAbsolutePath,
                                           const std::optional<std::string>& serial, std::stop_token stop) {
    realAppInstallerLog().debug("install() -- adbPath=" + adbPath_ + ", apkAbsolutePath=" + apkAbsolutePath.value_or("nil"));
    if (adbPath_.empty()) {
        realAppInstallerLog().warning("install() -- skipped, adb path is empty");
        return AppInstallResult::failure("adb path is empty");
    }
    if (!apkAbsolutePath || apkAbsolutePath->empty()) {
        realAppInstallerLog().warning("install() -- skipped, no local file attached to the session's TestFileInfo");
        return AppInstallResult::failure(
            "No local file attached to this test file. Open it in Team Test Files and run «Attach Local File» first.");
    }
    const auto& path = *apkAbsolutePath;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        realAppInstallerLog().error("install() -- APK file not found at " + path);
        return AppInstallResult::failure("APK file not found at: " + path);
    }
    realAppInstallerLog().info("Installing app: " + std::filesystem::path(path).filename().string() + " via adb install -r");
    ShellProcessRunner::ProcessResult result{"", "timeout", -1};
    try {
        result = runner_.run(adbPath_, withSerial(serial, {"install", "-r", path}), std::nullopt, kInstallTimeout, stop);
    } catch (const std::exception&) {
    }
    realAppInstallerLog().debug("install() -- exit=" + std::to_string(result.exitCode));
    const auto joined = text::trimWhitespaceAndNewlines(result.stdout + "\n" + result.stderr);
    if (result.exitCode == 0 && result.stdout.find("Success") != std::string::npos) {
        realAppInstallerLog().info("App installed successfully");
        return AppInstallResult::success(path);
    }
    realAppInstallerLog().error("adb install failed (exit " + std::to_string(result.exitCode) + "): " + ToolOutput::prefixChars(joined, 500));
    return AppInstallResult::failure(joined);
}

bool RealAppInstaller::launchApp(const std::string& packageName, const std::optional<std::string>& serial,
                                 std::stop_token stop) {
    realAppInstallerLog().debug("launchApp() -- package=" + packageName + ", serial=" + serial.value_or("any"));
    if (!isValidPackageName(packageName)) {
        // The name would reach the device's shell: only a plain package name goes there.
        realAppInstallerLog().error("launchApp() -- refused, not a package name: " + ToolOutput::prefixChars(packageName, 200));
        return false;
    }
    std::string out;
    try {
        out = runner_
                  .run(adbPath_,
                       withSerial(serial, {"shell", "monkey", "-p", packageName, "-c", "android.intent.category.LAUNCHER", "1"}),
                       std::nullopt, kToolTimeout, stop)
                  .stdout;
    } catch (const std::exception&) {
    }
    realAppInstallerLog().debug("launchApp() -- output: " + ToolOutput::prefixChars(out, 200));
    return out.find("Events injected: 1") != std::string::npos;
}

} // namespace kelvora
