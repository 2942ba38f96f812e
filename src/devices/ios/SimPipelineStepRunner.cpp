/*
 * Carries out single device operations through SimctlClient and turns each outcome into a bool or
 * an optional, plus a line in the session's run log. Shutdown, erase and boot share one runner fed
 * by a small constant record, while install and launch follow the same order by hand: application
 * log, simctl call, run log. Nothing about a device is remembered between calls, only the clock
 * and the logger are kept, so the caller decides the order, such as boot before the readiness
 * wait.
 */
#include "devices/ios/SimPipelineStepRunner.h"

#include <algorithm>
#include <cmath>

#include "devices/ios/HostToolPaths.h"
#include "devices/ios/IosSimulatorCatalogProvider.h"
#include "devices/ios/IosSimulatorReadinessChecker.h"
#include "devices/ios/SimctlClient.h"
#include "logs/PreparationEvent.h"
#include "logs/RunLogEvent.h"
#include "support/KelvoraError.h"
#include "support/NumberText.h"
#include "support/Text.h"

namespace kelvora {

using Level = SessionLogService::LogLevel;

// Holds what differs between shutdown, erase and boot. The pointers refer to string literals and
// static functions, so a record can be constexpr and owns nothing.
struct SimPipelineStepRunner::DeviceCommand {
    const char* appLogVerb;  // "Shutting down simulator "
    bool (*operation)(const std::string& udid, Duration timeout, std::stop_token stop);
    // Both keys hold exactly one %@, which runDeviceCommand fills with the UDID; a key with more
    // placeholders would not match its argument list.
    const char* successKey;
    const char* failureKey;
};

SimPipelineStepRunner::SimPipelineStepRunner(Clock& clock) : clock_(clock) {}

std::string SimPipelineStepRunner::stepMarker(int step) const { return "[" + std::to_string(step) + "] "; }

void SimPipelineStepRunner::writeRunLog(const std::filesystem::path& logFileURL, int step, LogLevel level,
                                        std::string key, std::vector<RunTextArg> args) const {
    appendPreparationEvent(clock_, logFileURL, step, level, std::move(key), std::move(args));
}

void SimPipelineStepRunner::appendRunLog(const LogFile& logFileURL, const std::string& text, LogLevel level) const {
    if (!logFileURL) return;
    RunLogEvent event;
    event.ts = clock_.now();
    event.origin = SessionLogService::LogOrigin::script;
    event.level = level;
    // The text is finished wording, unlike the keys with %@ and separate arguments that
    // writeRunLog passes on.
    event.text = RunText::verbatim(text);
    SessionLogService::appendToLog(event, text, *logFileURL);
}

std::optional<SimulatorInfo> SimPipelineStepRunner::checkDevice(const std::string& udid, const LogFile& logFileURL,
                                                                int step, std::stop_token stop) {
    log_.info(stepMarker(step) + "Probing simulator device " + udid + "…");
    // A run that throws and one that exits non-zero both leave this empty, so the caller cannot
    // tell a simctl failure from a device that is not listed.
    std::string listing;
    try {
        const auto r = SimctlClient::runSimctl({"simctl", "list", "devices", "-j"}, listTimeout, std::move(stop));
        if (r.exitCode == 0) listing = r.stdout;
    } catch (const std::exception&) {
        listing.clear();
    }
    std::optional<SimulatorInfo> found;
    for (const auto& simulator : IosSimulatorCatalogProvider::parseSimulators(listing, {})) {
        if (simulator.udid == udid) {
            found = simulator;
            break;
        }
    }
    if (logFileURL) {
        if (found)
            writeRunLog(*logFileURL, step, Level::ok, "DEVICE CHECK — %@ — %@", {"REACHABLE", udid});
        else
            writeRunLog(*logFileURL, step, Level::error, "DEVICE CHECK — %@ — %@", {"NOT FOUND", udid});
    }
    return found;
}

bool SimPipelineStepRunner::checkToolchain(const LogFile& logFileURL, int step, std::stop_token stop) {
    log_.info(stepMarker(step) + "Probing iOS toolchain…");
    bool usable = false;
    try {
        const auto r = SimctlClient::runSimctl({"simctl", "help"}, helpTimeout, std::move(stop));
        // -1: xcrun did not start (or its status was lost); the reason is in stderr.
        if (r.exitCode == -1)
            log_.warning(stepMarker(step) + "xcrun simctl help failed: " +
                         std::string(text::trimWhitespaceAndNewlines(r.stderr)));
        // Only status 0 counts. The developer directory looked up below has no say in the answer.
        usable = r.exitCode == 0;
    } catch (const std::exception& e) {
        log_.warning(stepMarker(step) + "xcrun simctl help failed: " + e.what());
    }
    if (logFileURL) {
        if (usable) {
            // This only fills the log line: without a resolved directory the line says
            // xcode-select and the result stays true.
            const auto developerDir = resolveXcodeDeveloperDir();
            writeRunLog(*logFileURL, step, Level::ok, "TOOLCHAIN CHECK — OK — xcode=%@, simctl=%@",
                        {developerDir ? developerDir->path : std::string("xcode-select"), "true"});
        } else {
            writeRunLog(*logFileURL, step, Level::error, "TOOLCHAIN CHECK — ERROR — %@",
                        {"xcrun simctl did not answer"});
        }
    }
    return usable;
}

// Spends two budgets one after the other: timeoutSeconds bounds the boot status alone, and
// readinessWindow starts after it. With a timeout of 120 the wait can last about 150 s, plus the
// probe round still running when the window closes.
bool SimPipelineStepRunner::waitForReadiness(const std::string& udid, double timeoutSeconds,
                                             const std::filesystem::path& logFileURL, int step,
                                             std::stop_token stop) {
    log_.info(stepMarker(step) + "Waiting for readiness on " + udid + " (timeout: " +
              shortestWithDecimal(timeoutSeconds) + "s)");
    // Whole seconds, the fraction dropped; nonsense values give no time at all.
    const double whole = std::isfinite(timeoutSeconds) ? std::clamp(std::trunc(timeoutSeconds), 0.0, 1.0e9) : 0.0;
    // 90.7 waits 90 s, while 0.9, -5, NaN and infinity all give 0 s; infinity does not mean
    // waiting forever. The upper clamp keeps the cast to long long in range, since converting a
    // larger double would be undefined.
    if (!SimctlClient::waitForBootStatus(udid, std::chrono::seconds(static_cast<long long>(whole)), stop)) {
        writeRunLog(logFileURL, step, Level::warn, "BOOT TIMEOUT — %@", {udid});
        return false;
    }
    const IosSimulatorReadinessChecker checker(probeTimeout);
    // Taken only now, so a slow boot does not use up the probe window. The deadline is tested at
    // the start of a round, so a round begun just before it still runs to its end and its success
    // counts.
    const auto deadline = clock_.deadlineAfter(readinessWindow);
    while (clock_.steadyNow() < deadline) {
        // SpringBoard is asked about only once the device answers, which saves the second probe
        // while the first still fails.
        if (checker.isReachable(udid, stop) && checker.isSpringBoardRunning(udid, stop)) {
            writeRunLog(logFileURL, step, Level::ok, "SIMULATOR READY — %@", {udid});
            return true;
        }
        try {
            clock_.sleepFor(probeInterval, stop);
        } catch (const CancellationError&) {
            // Checked just below.
        }
        // Without this test a stop would not leave the loop, because the exception from the
        // interrupted sleep is swallowed above.
        if (stop.stop_requested()) break;
    }
    // Reached both when the window has closed and after a stop, so this line in the log does not
    // prove that the full 30 s went by.
    writeRunLog(logFileURL, step, Level::warn, "READINESS TIMEOUT — %@", {udid});
    return false;
}

// The command's own failure reason goes to the application log inside SimctlClient; only the bool
// comes back, so the run log shows success or failure without the cause.
bool SimPipelineStepRunner::runDeviceCommand(const DeviceCommand& command, const std::string& udid,
                                             const std::filesystem::path& logFileURL, int step,
                                             std::stop_token stop) {
    log_.info(stepMarker(step) + command.appLogVerb + udid);
    const bool ok = command.operation(udid, deviceTimeout, std::move(stop));
    writeRunLog(logFileURL, step, ok ? Level::ok : Level::error, ok ? command.successKey : command.failureKey, {udid});
    return ok;
}

bool SimPipelineStepRunner::shutdownSimulator(const std::string& udid, const std::filesystem::path& logFileURL,
                                              int step, std::stop_token stop) {
    // The pointer type spells out all three parameters, so an operation with another signature
    // does not compile here.
    static constexpr DeviceCommand command{"Shutting down simulator ", &SimctlClient::shutdown,
                                           "SIMULATOR STOPPED — %@", "SIMULATOR STOP FAILED — %@"};
    return runDeviceCommand(command, udid, logFileURL, step, std::move(stop));
}

bool SimPipelineStepRunner::eraseSimulator(const std::string& udid, const std::filesystem::path& logFileURL, int step,
                                           std::stop_token stop) {
    static constexpr DeviceCommand command{"Erasing simulator ", &SimctlClient::erase, "SIMULATOR ERASED — %@",
                                           "SIMULATOR ERASE FAILED — %@"};
    return runDeviceCommand(command, udid, logFileURL, step, std::move(stop));
}

// A simulator that is already booted also gives true, because SimctlClient::boot accepts that
// state. True does not yet mean usable; waitForReadiness covers the rest of the start.
bool SimPipelineStepRunner::bootSimulator(const std::string& udid, const std::filesystem::path& logFileURL, int step,
                                          std::stop_token stop) {
    static constexpr DeviceCommand command{"Booting simulator ", &SimctlClient::boot, "SIMULATOR BOOTED — %@",
                                           "SIMULATOR BOOT FAILED — %@"};
    return runDeviceCommand(command, udid, logFileURL, step, std::move(stop));
}

bool SimPipelineStepRunner::installApp(const std::string& udid, const std::string& appPath,
                                       const std::filesystem::path& logFileURL, int step, std::stop_token stop) {
    log_.info(stepMarker(step) + "Installing app " + appPath + " on " + udid);
    const bool ok = SimctlClient::install(udid, appPath, installTimeout, std::move(stop));
    writeRunLog(logFileURL, step, ok ? Level::ok : Level::error, ok ? "APP INSTALLED — %@" : "INSTALL FAILED — %@",
                {appPath});
    return ok;
}

bool SimPipelineStepRunner::launchApp(const std::string& udid, const std::string& bundleId,
                                      const std::filesystem::path& logFileURL, int step, std::stop_token stop) {
    log_.info(stepMarker(step) + "Launching " + bundleId + " on " + udid);
    // An empty result covers a failed simctl run as well as an answer in which no process id could
    // be read; both count as a failed launch.
    const auto pid = SimctlClient::launch(udid, bundleId, launchTimeout, std::move(stop));
    if (!pid) {
        writeRunLog(logFileURL, step, Level::error, "LAUNCH FAILED — bundle=%@", {bundleId});
        return false;
    }
    // The arguments must follow the order and kinds of the placeholders: text for %@, the 64-bit
    // process id for %lld.
    writeRunLog(logFileURL, step, Level::ok, "APP LAUNCHED — bundle=%@, pid=%lld", {bundleId, *pid});
    return true;
}

std::optional<SimulatorInfo> SimPipelineStepRunner::preflightCheck(const std::string& udid,
                                                                   const LogFile& sessionLogFile, int stepIndex,
                                                                   std::stop_token stop) {
    return checkDevice(udid, sessionLogFile, stepIndex, std::move(stop));
}

bool SimPipelineStepRunner::waitUntilReady(const std::string& udid, const std::filesystem::path& sessionLogFile,
                                           int stepIndex, Duration timeout, std::stop_token stop) {
    // A Duration of 1.5 s arrives as 1.5, and waitForReadiness then drops the half second.
    const double seconds = std::chrono::duration<double>(timeout).count();
    return waitForReadiness(udid, seconds, sessionLogFile, stepIndex, std::move(stop));
}

} // namespace kelvora
