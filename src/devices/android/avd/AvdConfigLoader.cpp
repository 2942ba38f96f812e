/*
 * Reads AVD settings and state from disk and turns them into AvdInfo records. makeAvdInfos finds
 * the AVD home once; for each name, loadConfig then locates the folder and parses its settings,
 * existsAt probes the marker files, and AvdInfo::fromConfig joins the results with the serial
 * supplied by the caller. A missing or unreadable config.ini still yields a record with fallback
 * values. The code only reads, and keeps no results between calls.
 */
#include "devices/android/avd/AvdConfigLoader.h"

#include <filesystem>

#include "support/AppLogger.h"
#include "support/FileUtil.h"
#include "support/Text.h"

namespace kelvora {

namespace {

const AppLogger& avdConfigLoaderLog() {
    static const AppLogger logger("AvdConfigLoader");
    return logger;
}

// A missing file, a folder, a failed read and invalid UTF-8 all give nullopt, so callers handle a
// single failure case. The error_code overload keeps the file check from throwing.
std::optional<std::string> readUtf8(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    auto text = readFile(path);
    if (!text || !text::isValidUtf8(*text)) return std::nullopt;
    return text;
}

// symlink_status looks at the link itself, so a symbolic link whose target is gone still counts as
// existing; exists alone would follow it and answer false.
bool existsAt(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec)) ||
           std::filesystem::exists(path, ec);
}

} // namespace

AvdConfigLoader::AvdConfigLoader(AndroidSDKLocator locator) : locator_(std::move(locator)) {}

std::string AvdConfigLoader::avdHome() const {
    return locator_.locateAvdHome(ShellProcessRunner::processEnvironment()).path;
}

// Gives nullopt when the pointer file is unreadable, has no "path" key or has an empty one;
// callers then use the default folder.
std::optional<std::string> AvdConfigLoader::pointerPath(const std::string& name, const std::string& avdHome) {
    const auto text = readUtf8(avdHome + "/" + name + ".ini");
    if (!text) return std::nullopt;
    const auto config = AvdInfo::parseIni(*text);
    const auto it = config.find("path");
    if (it == config.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

std::string AvdConfigLoader::avdFolder(const std::string& name, const std::string& avdHome) {
    return pointerPath(name, avdHome).value_or(avdHome + "/" + name + ".avd");
}

std::pair<std::optional<AvdInfo::Config>, std::string> AvdConfigLoader::loadConfig(const std::string& name,
                                                                                  const std::string& avdHome) {
    // Resolves to the same folder as avdFolder, but keeps the two cases apart so that a redirect
    // can be logged.
    std::string folder = avdHome + "/" + name + ".avd";
    if (const auto path = pointerPath(name, avdHome)) {
        folder = *path;
        avdConfigLoaderLog().info("  " + name + ".ini \u2192 path=" + *path);
    }
    const auto configPath = folder + "/config.ini";
    if (const auto text = readUtf8(configPath)) return {AvdInfo::parseIni(*text), folder};
    avdConfigLoaderLog().warning("  config.ini not found at " + configPath);
    // The folder is returned even without settings, because the caller still looks for marker
    // files in it.
    return {std::nullopt, folder};
}

std::vector<AvdInfo> AvdConfigLoader::makeAvdInfos(const std::vector<std::string>& names,
                                                   const std::map<std::string, std::string>& runningSerials) const {
    const auto home = avdHome();
    std::vector<AvdInfo> infos;
    for (const auto& name : names) {
        const auto [config, folder] = loadConfig(name, home);
        // The emulator's lock may be a file or a folder; either marks the AVD as held.
        const bool isRunning = existsAt(folder + "/hardware-qemu.ini.lock");
        // Either marker is enough: the user data overlay or the saved default_boot snapshot.
        const bool hasCachedData =
            existsAt(folder + "/userdata-qemu.img.qcow2") || existsAt(folder + "/snapshots/default_boot");
        std::optional<std::string> serial;
        // The running flag comes from the lock and the serial from adb, so the two can differ. An
        // emulator that holds its lock but is not yet online gets isRunning without a serial,
        // which is logged as "running (?)" and ranked as booting.
        if (const auto it = runningSerials.find(name); it != runningSerials.end()) serial = it->second;
        const std::string status = isRunning ? "running (" + serial.value_or("?") + ")"
                                             : (hasCachedData ? "cached" : "clean");
        if (config) {
            auto info = AvdInfo::fromConfig(name, *config, isRunning, hasCachedData, serial, folder);
            avdConfigLoaderLog().info("  " + name + ": " + info.displayName + ", " + info.androidVersion + ", " +
                       info.screenSizeText() + " [" + status + "]");
            infos.push_back(std::move(info));
        } else {
            avdConfigLoaderLog().warning("  " + name + ": config.ini not found, using minimal info [" + status + "]");
            // An empty config makes fromConfig use the name as display name and dashes for version
            // and ABI, so the AVD stays in the list.
            infos.push_back(AvdInfo::fromConfig(name, {}, isRunning, hasCachedData, serial, folder));
        }
    }
    return infos;
}

} // namespace kelvora
