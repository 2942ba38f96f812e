/*
 * Asks adb which emulators it lists and matches them to AVD names. runAdbCommand parses the
 * listing, findSerial then queries the listed emulators one by one, and discoverForAvd repeats
 * that look until a match, the deadline or a stop request. An adb call that throws a standard
 * exception is read as "nothing found", so callers get an empty result and can't tell a failed
 * call from an empty listing.
 */
#include "devices/android/emulator/EmulatorSerialDiscovery.h"

#include "devices/android/ToolOutput.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"
#include "support/Text.h"

namespace kelvora {

namespace {

const AppLogger& emulatorSerialDiscoveryLog() {
    static const AppLogger logger("EmulatorSerialDiscovery");
    return logger;
}

// Limits for single adb calls, not for a whole look: with three emulators listed, one look is
// allowed up to 15 + 3 * 10 = 45 seconds.
constexpr auto kListTimeout = std::chrono::seconds(15);
constexpr auto kNameTimeout = std::chrono::seconds(10);
constexpr auto kDiscoveryPause = std::chrono::seconds(2);

} // namespace

EmulatorSerialDiscovery::EmulatorSerialDiscovery(AndroidToolRunner& runner, Clock& clock)
    : runner_(runner), clock_(clock) {}

std::vector<std::string> EmulatorSerialDiscovery::runAdbCommand(const std::string& adbPath, bool includeOffline,
                                                                std::stop_token stop) const {
    if (adbPath.empty()) return {};
    std::string output;
    try {
        // If this throws, output stays empty and the parse below yields no serials.
        output = runner_.run(adbPath, {"devices"}, std::nullopt, kListTimeout, stop).stdout;
    } catch (const std::exception&) {
    }
    std::vector<std::string> serials;
    for (const auto line : text::splitLines(output)) {
        const auto pieces = ToolOutput::splitTabs(line);
        // A device line is a serial, a tab and a state. The size test must come first, since the
        // heading and blank lines have no second piece to read. The prefix leaves out physical
        // devices.
        if (pieces.size() < 2 || !pieces[0].starts_with("emulator-")) continue;
        // Other states, such as "unauthorized", are dropped in either mode.
        if (pieces[1] == "device" || (includeOffline && pieces[1] == "offline")) serials.emplace_back(pieces[0]);
    }
    return serials;
}

std::optional<std::string> EmulatorSerialDiscovery::discoverFirst(const std::string& adbPath,
                                                                  std::stop_token stop) const {
    if (adbPath.empty()) return std::nullopt;
    // Offline emulators are left out, so the result is a serial in state "device" or nothing.
    const auto serials = runAdbCommand(adbPath, false, stop);
    emulatorSerialDiscoveryLog().debug("discoverFirst() -- found: " + (serials.empty() ? std::string("nil") : serials.front()));
    if (serials.empty()) return std::nullopt;
    return serials.front();
}

// `serials` is an output: it is replaced by the full listing even when nothing matches, which lets
// discoverForAvd log what adb did show.
std::optional<std::string> EmulatorSerialDiscovery::findSerial(const std::string& adbPath, const std::string& avdName,
                                                               std::vector<std::string>& serials,
                                                               std::stop_token stop) const {
    serials = runAdbCommand(adbPath, true, stop);
    for (const auto& serial : serials) {
        // Declared inside the loop so that a failed query leaves it empty and can't carry over the
        // name of the emulator before it.
        std::string reported;
        try {
            const auto result =
                runner_.run(adbPath, {"-s", serial, "emu", "avd", "name"}, std::nullopt, kNameTimeout, stop);
            // The emulator console answers with the name and then a status line "OK", so only the
            // first line is the name.
            reported = text::trimWhitespaceAndNewlines(text::firstLine(result.stdout));
        } catch (const std::exception&) {
        }
        if (reported == avdName) return serial;
    }
    return std::nullopt;
}

std::optional<std::string> EmulatorSerialDiscovery::findSerialForAvd(const std::string& adbPath,
                                                                     const std::string& avdName,
                                                                     std::stop_token stop) const {
    std::vector<std::string> serials;
    return findSerial(adbPath, avdName, serials, stop);
}

std::optional<std::string> EmulatorSerialDiscovery::discoverForAvd(const std::string& adbPath,
                                                                   const std::string& avdName, double timeoutSeconds,
                                                                   std::stop_token stop) const {
    // The text shows whole seconds, so 2.5 is logged as 2; the deadline is computed from the
    // unrounded value.
    emulatorSerialDiscoveryLog().info("discoverForAvd() -- looking for avd=" + avdName +
               ", timeout=" + std::to_string(static_cast<long long>(timeoutSeconds)) + "s");
    const auto deadline =
        clock_.deadlineAfter(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(timeoutSeconds)));
    int attempts = 0;
    for (;;) {
        // Tested between looks only, so a look begun just before the deadline can still return a
        // match after it.
        if (clock_.steadyNow() >= deadline) {
            emulatorSerialDiscoveryLog().warning("discoverForAvd() -- timeout, avd=" + avdName + " not found after " +
                          std::to_string(attempts) + " attempt(s)");
            return std::nullopt;
        }
        if (stop.stop_requested()) {
            emulatorSerialDiscoveryLog().info("discoverForAvd() -- cancelled after " + std::to_string(attempts) + " attempt(s)");
            return std::nullopt;
        }
        ++attempts;
        std::vector<std::string> serials;
        if (const auto serial = findSerial(adbPath, avdName, serials, stop)) {
            emulatorSerialDiscoveryLog().info("discoverForAvd() -- matched avd=" + avdName + " -> serial=" + *serial + " (attempt " +
                       std::to_string(attempts) + ")");
            return serial;
        }
        // Logs at attempts 5, 10, 15 and so on; with the pause of two seconds that is about every
        // ten seconds or slower.
        if (attempts % 5 == 0)
            emulatorSerialDiscoveryLog().debug("discoverForAvd() -- avd=" + avdName + " not found yet, serials=" +
                        ToolOutput::quotedList(serials) + " (attempt " + std::to_string(attempts) + ")");
        try {
            // A cancelled pause is swallowed on purpose of control flow: the checks at the top of
            // the loop then end the search with nullopt, so cancellation doesn't reach the caller
            // as an exception.
            clock_.sleepFor(kDiscoveryPause, stop);
        } catch (const CancellationError&) {
        }
    }
}

} // namespace kelvora
