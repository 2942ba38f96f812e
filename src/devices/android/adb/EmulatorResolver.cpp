/*
 * Builds a map from AVD name to adb serial in two stages: one "adb devices" call yields the online
 * emulators, then each is asked for its AVD name in turn. A failure of the first stage gives an
 * empty map, while a failed name query only leaves out that emulator. The object holds nothing but
 * the runner, so each call asks adb afresh.
 */
#include "devices/android/adb/EmulatorResolver.h"

#include <vector>

#include "devices/android/ToolOutput.h"
#include "support/AppLogger.h"
#include "support/Text.h"

namespace kelvora {

namespace {

const AppLogger& emulatorResolverLog() {
    static const AppLogger logger("EmulatorResolver");
    return logger;
}

} // namespace

// Only a reference is kept, so the runner must outlive the resolver.
EmulatorResolver::EmulatorResolver(AndroidToolRunner& runner) : runner_(runner) {}

std::map<std::string, std::string> EmulatorResolver::runningEmulatorsByAvdName(const std::string& adbPath,
                                                                               std::stop_token stop) const {
    // An empty path means there is no adb to run, so no command is started and the map stays
    // empty.
    if (adbPath.empty()) return {};
    emulatorResolverLog().info("Discovering running emulators via adb devices...");
    ShellProcessRunner::ProcessResult result;
    try {
        result = runner_.run(adbPath, {"devices"}, std::nullopt, std::chrono::seconds(15), stop);
    } catch (const std::exception&) {
        emulatorResolverLog().warning("  adb devices exited with -1");
        return {};
    }
    if (result.exitCode != 0) {
        emulatorResolverLog().warning("  adb devices exited with " + std::to_string(result.exitCode));
        return {};
    }
    std::vector<std::string> serials;
    for (const auto line : text::splitLines(result.stdout)) {
        const auto pieces = ToolOutput::splitTabs(line);
        // Rows are "serial<tab>state". "emulator-5554<tab>device" is kept;
        // "emulator-5556<tab>offline", a phone's serial and the heading line, which has no tab,
        // are dropped.
        if (pieces.size() >= 2 && pieces[0].starts_with("emulator-") && pieces[1] == "device")
            serials.emplace_back(pieces[0]);
    }
    emulatorResolverLog().info("  Found " + std::to_string(serials.size()) + " running emulator(s): " + ToolOutput::quotedList(serials));
    std::map<std::string, std::string> byName;
    // The queries run one after another, each with its own 10 s limit, so three silent emulators
    // can add 30 s to the 15 s allowed for the list.
    for (const auto& serial : serials) {
        if (const auto name = avdName(serial, adbPath, stop)) {
            byName[*name] = serial;
            emulatorResolverLog().info("  " + serial + " \u2192 " + *name);
        }
    }
    return byName;
}

std::optional<std::string> EmulatorResolver::avdName(const std::string& serial, const std::string& adbPath,
                                                     std::stop_token stop) const {
    try {
        const auto result =
            runner_.run(adbPath, {"-s", serial, "emu", "avd", "name"}, std::nullopt, std::chrono::seconds(10), stop);
        // The emulator console prints the name on the first line and its "OK" after it, so only
        // the first line is used. An empty one counts as no name.
        auto name = text::trimWhitespace(text::firstLine(result.stdout));
        if (name.empty()) return std::nullopt;
        return name;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace kelvora
