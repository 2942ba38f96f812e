#include "devices/android/avd/EmulatorCliStrategy.h"

#include "devices/android/ToolOutput.h"
#include "platform/process/ShellTimeoutError.h"
#include "support/AppLogger.h"
#include "support/Text.h"

namespace kelvora {

namespace {

const AppLogger& emulatorCliStrategyLog() {
    static const AppLogger logger("AVD-EmulatorCli");
    return logger;
}

} // namespace

EmulatorCliStrategy::EmulatorCliStrategy(AndroidSDKLocator locator, AndroidToolRunner& runner)
    : locator_(std::move(locator)), runner_(runner) {}

std::vector<std::string> EmulatorCliStrategy::listAvds(std::stop_token stop) const {
    const auto emulator = locator_.existingEmulatorPath();
    if (!emulator) {
        emulatorCliStrategyLog().warning("  emulator binary not found");
        return {};
    }
    emulatorCliStrategyLog().info("  Running: " + *emulator + " -list-avds");
    ShellProcessRunner::ProcessResult result;
    try {
        result = runner_.run(*emulator, {"-list-avds"}, locator_.toolEnvironment(), timeout, stop);
    } catch (const std::exception& e) {
        emulatorCliStrategyLog().warning("  emulator -list-avds gave no answer: " + std::string(e.what()));
        return {};
    }
    emulatorCliStrategyLog().info("  exit=" + std::to_string(result.exitCode) + ", stdout=" +
               std::to_string(text::graphemeCount(result.stdout)) + "b, stderr=" +
               ToolOutput::prefixChars(result.stderr, 200));
    if (result.exitCode != 0) return {};
    std::vector<std::string> names;
    for (const auto line : text::splitLines(result.stdout))
        if (const auto name = text::trimSpacesAndTabs(line); !name.empty()) names.emplace_back(name);
    return names;
}

} // namespace kelvora
