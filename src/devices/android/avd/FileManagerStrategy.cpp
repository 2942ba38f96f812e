#include "devices/android/avd/FileManagerStrategy.h"

#include <filesystem>

#include "support/AppLogger.h"

namespace kelvora {

namespace {

const AppLogger& fileManagerStrategyLog() {
    static const AppLogger logger("AVD-FileManager");
    return logger;
}

} // namespace

FileManagerStrategy::FileManagerStrategy(AndroidSDKLocator locator) : locator_(std::move(locator)) {}

std::vector<std::string> FileManagerStrategy::listAvds(std::stop_token) const {
    const auto home = locator_.locateAvdHome(ShellProcessRunner::processEnvironment()).path;
    fileManagerStrategyLog().info("  Scanning directory: " + home);
    std::error_code ec;
    if (!std::filesystem::exists(home, ec)) {
        fileManagerStrategyLog().warning("  Directory does not exist: " + home);
        return {};
    }
    std::vector<std::string> entries;
    for (std::filesystem::directory_iterator it(home, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path().filename().string());
    if (ec) {
        fileManagerStrategyLog().error("  Failed to list directory: " + ec.message());
        return {};
    }
    fileManagerStrategyLog().info("  Found " + std::to_string(entries.size()) + " items in directory");
    const auto names = namesOfIniFiles(entries);
    for (const auto& name : names) fileManagerStrategyLog().info("  Discovered AVD: " + name);
    return names;
}

} // namespace kelvora
