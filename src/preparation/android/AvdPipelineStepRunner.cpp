/*
 * Carries out the single steps of an emulator pipeline: stop, wipe, launch, find the serial, wait
 * for boot, launch the app and look up its pid. Each step builds its helpers from the shared
 * tools, does its work and reports twice, to the app log or the run log as fits. The steps keep no
 * state between calls; the serial found by discoverSerial has to be passed on by the caller to the
 * steps after it. Failures come back as false or an empty value, or are only logged.
 */
#include "preparation/android/AvdPipelineStepRunner.h"

#include <algorithm>
#include <cmath>

#include "devices/android/emulator/EmulatorController.h"
#include "devices/android/emulator/EmulatorSerialDiscovery.h"
#include "devices/android/packages/RealAppInstaller.h"
#include "preparation/PreparationSteps.h"
#include "support/KelvoraError.h"
#include "support/Text.h"

namespace kelvora {

using Level = SessionLogService::LogLevel;

namespace {

// Compares against '0' to '9' directly, so the locale plays no part. Empty text is refused, which
// matters because all_of alone would accept it.
bool allAsciiDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const char* flag(bool value) { return value ? "true" : "false"; }

} // namespace

AvdPipelineStepRunner::AvdPipelineStepRunner(AvdPipelineTools tools) : tools_(std::move(tools)) {}

// Makes a new controller for each call. The runner, clock and launched pointers are dereferenced
// here, so they must be set in the tools.
EmulatorController AvdPipelineStepRunner::controller() const {
    return EmulatorController(tools_.locator, *tools_.runner, *tools_.clock, *tools_.launched);
}

// Without a log target the event is dropped, which lets the steps run without a run log.
void AvdPipelineStepRunner::event(const RunLogTarget& logFileURL, std::optional<int> step, LogLevel level,
                                  std::string key, std::vector<RunTextArg> args) const {
    if (logFileURL) appendPreparationEvent(*tools_.clock, *logFileURL, step, level, std::move(key), std::move(args));
}

void AvdPipelineStepRunner::pause(Duration duration, std::stop_token stop) const {
    try {
        tools_.clock->sleepFor(duration, std::move(stop));
    } catch (const CancellationError&) {
        // A stop ends the pause; the caller goes on at once.
    }
}

// Reads the answer from the standard output alone; the exit code is not looked at. An empty result
// means "no process known", be it that the app is not running, that adb failed or that the name
// was refused.
std::optional<std::string> AvdPipelineStepRunner::pidOf(const std::string& adbPath,
                                                        const std::optional<std::string>& serial,
                                                        const std::string& packageName, std::stop_token stop) const {
    // adb joins the words into one device shell line: only a package name may go there.
    if (!RealAppInstaller::isValidPackageName(packageName)) return std::nullopt;
    std::vector<std::string> args;
    // Without a serial adb picks the device itself, which works only while the choice is
    // unambiguous.
    if (serial) args = {"-s", *serial};
    args.insert(args.end(), {"shell", "pidof", packageName});
    std::string output;
    try {
        output = tools_.runner->run(adbPath, args, std::nullopt, pidofTimeout, std::move(stop)).stdout;
    } catch (const std::exception&) {
        return std::nullopt;  // timed out, stopped or not started: no process known
    }
    const auto trimmed = text::trimWhitespaceAndNewlines(output);
    // An app with several processes yields several pids on one line, and the first is taken: "4211
    // 4388" is cut at index 4 and gives "4211". With a single pid nothing is found and substr
    // returns the whole text. Empty output, or a message instead of a number, fails the digit
    // check below.
    const auto end = trimmed.find_first_of(" \t");
    const auto first = trimmed.substr(0, end);
    if (!allAsciiDigits(first)) return std::nullopt;
    return first;
}

std::optional<std::string> AvdPipelineStepRunner::pidOfWithRetries(const std::string& adbPath,
                                                                   const std::optional<std::string>& serial,
                                                                   const std::string& packageName, int attempts,
                                                                   double intervalSeconds,
                                                                   std::stop_token stop) const {
    // Zero or negative attempts still make one lookup.
    const int total = std::max(attempts, 1);
    // Brings any number into a range that converts cleanly to a Duration: -2 becomes 0 s, 1e9
    // becomes 3600 s, and NaN or infinity becomes 0 s.
    const auto interval = std::chrono::duration_cast<Duration>(
        std::chrono::duration<double>(std::isfinite(intervalSeconds) ? std::clamp(intervalSeconds, 0.0, 3600.0) : 0.0));
    for (int attempt = 1; attempt <= total; ++attempt) {
        if (auto pid = pidOf(adbPath, serial, packageName, stop)) return pid;
        // Pauses only between lookups: 3 attempts make at most 3 lookups and 2 pauses, so a final
        // failure is returned without delay.
        if (attempts > 0 && attempt < attempts) pause(interval, stop);
    }
    return std::nullopt;
}

// Returns true only when adb's list was seen without the serial. The kill itself gives no verdict
// here; the polling loop decides, and a false result means unconfirmed, not that the emulator is
// certainly running.
bool AvdPipelineStepRunner::stopEmulator(const std::string& adbPath, const std::string& serial,
                                         const RunLogTarget& logFileURL, int step,
                                         std::stop_token stop) const {
    log_.info(stepMarker(step) + "] Stopping emulator serial=" + serial);
    controller().killEmulator(adbPath, serial, stop);
    event(logFileURL, step, Level::warn, "STOP SIGNAL — serial=%@", {serial});

    const EmulatorSerialDiscovery discovery(*tools_.runner, *tools_.clock);
    const auto deadline = tools_.clock->deadlineAfter(stopConfirmWindow);
    bool gone = false;
    for (;;) {
        // Tested before each look, so no new adb query begins after the deadline. A stop request
        // leaves by the same exit as the time-out and gives the same unconfirmed result.
        if (tools_.clock->steadyNow() >= deadline || stop.stop_requested()) {
            log_.warning(stepMarker(step) + "] emulator " + serial + " still visible after timeout — proceeding anyway");
            break;
        }
        const auto serials = discovery.runAdbCommand(adbPath, true, stop);
        if (std::find(serials.begin(), serials.end(), serial) == serials.end()) {
            log_.info(stepMarker(step) + "] emulator " + serial + " fully stopped");
            gone = true;
            break;
        }
        pause(stopPollInterval, stop);
    }

    // This pause follows a confirmed stop as well. The setting can lengthen it but not take it
    // below minimumSettleSeconds, and the closing event is written only afterwards.
    const int settle = std::max(tools_.settings->emulatorStopWait.get(), minimumSettleSeconds);
    pause(std::chrono::seconds(settle), stop);
    if (gone)
        event(logFileURL, step, Level::ok, "EMULATOR STOPPED — serial=%@", {serial});
    else
        event(logFileURL, step, Level::warn, "EMULATOR STOP NOT CONFIRMED — serial=%@", {serial});
    return gone;
}

void AvdPipelineStepRunner::logStopSkipped(const RunLogTarget& logFileURL, int step) const {
    log_.debug(stepMarker(step) + "] skipped — emulator not running");
    event(logFileURL, step, Level::warn, "STOP SKIPPED — not running");
}

// A refused wipe is reported in the run log only; nothing is returned, so the caller goes on
// without knowing.
void AvdPipelineStepRunner::wipeAvdData(const std::string& avdPath, const std::string& avdName,
                                        const RunLogTarget& logFileURL, int step) const {
    log_.info(stepMarker(step) + "] Wiping data at " + avdPath);
    if (controller().wipeData(avdPath, avdName))
        event(logFileURL, step, Level::ok, "DATA WIPED — avd=%@", {avdName});
    else
        event(logFileURL, step, Level::error, "WIPE REFUSED — avd=%@", {avdName});
}

void AvdPipelineStepRunner::logWipeSkipped(bool wipe, const std::optional<std::string>& avdPath,
                                           const RunLogTarget& logFileURL, int step) const {
    // The path goes to the app log alone, with "nil" for a missing one; the run-log event shows
    // just the wipe flag.
    log_.debug(stepMarker(step) + "] skipped — wipe=" + flag(wipe) + ", avdPath=" + avdPath.value_or("nil"));
    event(logFileURL, step, Level::warn, "WIPE SKIPPED — wipe=%@", {flag(wipe)});
}

// Writes an event on success only and returns nothing, so a caller learns that the emulator is up
// from the discovery step that follows.
void AvdPipelineStepRunner::launchEmulator(const std::string& avdName, const RunLogTarget& logFileURL,
                                           int step) const {
    log_.info(stepMarker(step) + "] Launching emulator " + avdName);
    if (controller().launchEmulator(avdName)) event(logFileURL, step, Level::ok, "EMULATOR LAUNCHED — avd=%@", {avdName});
}

// Searches by AVD name because the serial is not known until the emulator has registered with adb.
// An empty result after the time-out is logged as an error, and the decision to go on is left to
// the caller.
std::optional<std::string> AvdPipelineStepRunner::discoverSerial(const std::string& adbPath,
                                                                 const std::string& avdName,
                                                                 const RunLogTarget& logFileURL, int step,
                                                                 std::stop_token stop) const {
    log_.info(stepMarker(step) + "] Discovering serial for avd=" + avdName + "…");
    const EmulatorSerialDiscovery discovery(*tools_.runner, *tools_.clock);
    auto serial = discovery.discoverForAvd(adbPath, avdName, serialDiscoveryTimeoutSeconds, std::move(stop));
    if (serial) {
        log_.info(stepMarker(step) + "] serial=" + *serial);
        event(logFileURL, step, Level::ok, "SERIAL DISCOVERED — %@", {*serial});
    } else {
        log_.warning(stepMarker(step) + "] could not discover serial for avd=" + avdName);
        event(logFileURL, step, Level::error, "SERIAL NOT FOUND — avd=%@", {avdName});
    }
    return serial;
}

void AvdPipelineStepRunner::waitForDeviceAndBoot(const std::string& adbPath, const std::optional<std::string>& serial,
                                                 const RunLogTarget& logFileURL, int step,
                                                 std::stop_token stop,
                                                 const std::optional<std::string>& avdName) const {
    log_.info(stepMarker(step) + "] Waiting for device…");
    const auto emulators = controller();
    // Any outcome of this wait is passed over; the boot check below decides whether the device
    // counts as ready.
    emulators.waitForDevice(adbPath, serial, waitForDeviceTimeout, stop);
    // Read at the time of the call, so a changed setting applies to the next boot.
    const int bootTimeout = tools_.settings->bootTimeout.get();
    // The ready event appears only when the boot was confirmed. Nothing is returned or written
    // here otherwise, so the missing event is the run log's only sign from this step.
    if (emulators.waitForBoot(adbPath, serial, std::nullopt, bootTimeout, avdName, stop))
        event(logFileURL, step, Level::ok, "DEVICE READY — boot completed (serial=%@)", {serial.value_or("any")});
}

// Returns true only when the launch was reported as successful. A missing APK path is taken to
// mean that no app was installed and counts as skipped, not as an error.
bool AvdPipelineStepRunner::launchInstalledApp(const std::optional<std::string>& apkPath, const std::string& adbPath,
                                               const std::optional<std::string>& serial,
                                               const RunLogTarget& logFileURL, int step,
                                               std::stop_token stop) const {
    if (!apkPath) {
        event(logFileURL, step, Level::warn, "LAUNCH SKIPPED — app not installed");
        return false;
    }
    RealAppInstaller installer(adbPath, tools_.locator, *tools_.runner);
    // The launch needs the package name, which is read from the APK file itself; without it there
    // is nothing to address on the device.
    const auto package = installer.extractPackageName(*apkPath, stop);
    if (!package) {
        event(logFileURL, step, Level::warn, "LAUNCH SKIPPED — could not determine package name");
        return false;
    }
    if (installer.launchApp(*package, serial, std::move(stop))) {
        event(logFileURL, step, Level::ok, "APP LAUNCHED — package=%@", {*package});
        return true;
    }
    event(logFileURL, step, Level::error, "LAUNCH FAILED — package=%@", {*package});
    return false;
}

} // namespace kelvora
