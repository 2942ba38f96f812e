/*
 * Classifies adb failures by searching the lowercased output for fixed phrases, and uses that
 * verdict to decide whether a wait is repeated. The overload taking an adb path wraps the tool
 * runner in a callback and passes it to the other overload, which holds the loop. That loop starts
 * a new wait only after a severed server connection; success, an exception, another failure or a
 * spent budget ends it.
 */
#include "devices/android/adb/AdbTransport.h"

#include "platform/process/ShellTimeoutError.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"
#include "support/Text.h"

namespace kelvora {

namespace {

const AppLogger& adbTransportLog() {
    static const AppLogger logger("AdbTransport");
    return logger;
}

// The search is case-sensitive and the phrase lists are lowercase, so callers must pass lowercased
// text.
bool containsAny(const std::string& haystack, const std::vector<std::string>& phrases) {
    for (const auto& p : phrases)
        if (haystack.find(p) != std::string::npos) return true;
    return false;
}

// Keeps a refused connection from turning the loop into a busy one. The pause counts against the
// budget.
constexpr auto kRearmPause = std::chrono::milliseconds(300);

} // namespace

// These phrases concern the server connection, not the device. A match makes waitForTransport try
// again, so a new entry must be lowercase and describe something that another attempt can cure.
const std::vector<std::string>& AdbTransport::severedPhrases() {
    static const std::vector<std::string> phrases = {
        "cannot connect to daemon", "daemon not running", "daemon still not running",
        "connection refused",       "connection reset",
    };
    return phrases;
}

const std::vector<std::string>& AdbTransport::transportFailurePhrases() {
    static const std::vector<std::string> phrases = {
        "device offline",   "device still connecting",  "device not found",   "no devices/emulators found",
        "no devices found", "cannot connect to daemon", "daemon not running",
    };
    return phrases;
}

// A missing or empty serial leaves out "-s", a global adb option that has to stand before the
// command: "emulator-5554" gives -s emulator-5554 wait-for-device.
std::vector<std::string> AdbTransport::waitForDeviceArguments(const std::optional<std::string>& serial) {
    std::vector<std::string> args;
    if (serial && !serial->empty()) {
        args.push_back("-s");
        args.push_back(*serial);
    }
    args.push_back("wait-for-device");
    return args;
}

bool AdbTransport::isDaemonSevered(std::int32_t exitCode, std::string_view standardError) {
    // The exit code decides first, because adb can mention on stderr that the daemon was not
    // running, start it and still succeed.
    if (exitCode == 0) return false;
    return containsAny(text::lowercased(standardError), severedPhrases());
}

bool AdbTransport::isTransportFailure(std::int32_t exitCode, std::string_view standardError,
                                      std::string_view standardOutput) {
    if (exitCode == 0) return false;
    // The newline keeps a phrase from matching across the end of one stream and the start of the
    // other.
    std::string joined(standardError);
    joined += '\n';
    joined += standardOutput;
    const auto lower = text::lowercased(joined);
    if (containsAny(lower, transportFailurePhrases())) return true;
    // Catches messages with the serial in between, such as "device 'emulator-5554' not found",
    // which the phrase "device not found" misses.
    return lower.find("device '") != std::string::npos && lower.find("not found") != std::string::npos;
}

bool AdbTransport::waitForTransport(const std::string& adbPath, const std::optional<std::string>& serial,
                                    Duration budget, std::stop_token stop, Clock& clock, AndroidToolRunner& runner) {
    // Capturing by reference works because the callback is used only until this call returns.
    return waitForTransport(
        serial, budget,
        [&](const std::vector<std::string>& arguments, Duration timeout) {
            return runner.run(adbPath, arguments, std::nullopt, timeout, stop);
        },
        stop, clock);
}

bool AdbTransport::waitForTransport(const std::optional<std::string>& serial, Duration budget,
                                    const TransportCommandRunner& runner, std::stop_token stop, Clock& clock) {
    const auto start = clock.steadyNow();
    const auto arguments = waitForDeviceArguments(serial);
    for (;;) {
        // Measured anew each round, so failed attempts and pauses use up the same budget: with 30
        // s, a wait severed after 12 s and a 300 ms pause leave about 17.7 s for the next.
        const Duration remaining = budget - clock.elapsedSince(start);
        if (remaining <= Duration::zero()) {
            adbTransportLog().warning("wait-for-device budget " + ShellTimeoutError::describeSeconds(budget) +
                          " exhausted across re-arms");
            return false;
        }
        ShellProcessRunner::ProcessResult result;
        // The attempt was given all the time that remained, so a time-out leaves nothing to retry
        // with and any exception ends the wait.
        try {
            result = runner(arguments, remaining);
        } catch (const std::exception&) {
            adbTransportLog().warning("wait-for-device did not return within " + ShellTimeoutError::describeSeconds(remaining));
            return false;
        }
        if (result.exitCode == 0) return true;
        // Another kind of failure would likely repeat itself, so only a severed connection goes
        // round again.
        if (!isDaemonSevered(result.exitCode, result.stderr)) return false;
        adbTransportLog().warning("wait-for-device was severed (" + text::trimWhitespaceAndNewlines(result.stderr) +
                      ") — re-arming with " + ShellTimeoutError::describeSeconds(remaining) + " left");
        try {
            clock.sleepFor(kRearmPause, stop);
        } catch (const CancellationError&) {
            // The next attempt sees the stop request and ends the wait.
        }
    }
}

} // namespace kelvora
