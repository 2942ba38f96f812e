#include "devices/android/avd/ShellLsStrategy.h"

#include <filesystem>

#include "support/AppLogger.h"

namespace kelvora {

namespace {

const AppLogger& shellLsStrategyLog() {
    static const AppLogger logger("AVD-ShellLs");
    return logger;
}

} // namespace

ShellLsStrategy::ShellLsStrategy(AndroidSDKLocator locator) : locator_(std::move(locator)) {}

std::vector<std::string> ShellLsStrategy::listAvds(std::stop_token) const {
    const auto home = locator_.locateAvdHome(ShellProcessRunner::processEnvironment()).path;
    // Listed in-process: no shell ever sees the folder's name.
    shellLsStrategyLog().info("  Listing: " + home);
    std::vector<std::string> entries;
    std::error_code ec;
    std::size_t bytes = 0;
    for (std::filesystem::directory_iterator it(home, ec), end; !ec && it != end; it.increment(ec)) {
        auto name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;  // hidden, as ls leaves them out
        bytes += name.size() + 1;
        entries.push_back(std::move(name));
    }
    shellLsStrategyLog().info("  exit=" + std::string(ec ? "2" : "0") + ", bytes=" + std::to_string(ec ? 0 : bytes));
    if (ec) return {};
    const auto names = namesOfIniFiles(entries);
    for (const auto& name : names) shellLsStrategyLog().info("  Discovered AVD: " + name);
    return names;
}

} // namespace kelvora
