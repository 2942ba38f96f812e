/*
 * Stops the device of a queued run, with an optional screenshot beforehand. shutdown() takes the
 * log file and folder from the session, captures the picture while the device is still up, stops
 * it through the Android or the simulator path, and then unregisters the session's bridge. The
 * helpers return no result: they write the outcome to the session's log file if there is one, and
 * a failed step does not keep the next from running.
 */
#include "runqueue/QueueDeviceShutdown.h"

#include <algorithm>
#include <chrono>

#include "config/AppSettings.h"
#include "control/SessionControlRegistry.h"
#include "devices/ios/SimctlClient.h"
#include "engine/drivers/DeviceScreenCapture.h"
#include "preparation/PreparationSteps.h"
#include "support/AppLogger.h"
#include "support/DateTime.h"

namespace kelvora {

namespace {

using Level = SessionLogService::LogLevel;

const AppLogger& queueDeviceShutdownLog() {
    static const AppLogger instance("QueueDeviceShutdown");
    return instance;
}

// A serial not found in time costs only the picture during the screenshot, but during the kill it
// forces the fallback to ending the process.
constexpr double screenshotDiscoveryTimeout = 2.0;
constexpr double killDiscoveryTimeout = 5.0;
constexpr auto simulatorScreenshotTimeout = std::chrono::seconds(10);
constexpr auto simulatorShutdownTimeout = std::chrono::seconds(30);

} // namespace

std::string QueueDeviceShutdown::screenshotFileName(TimePoint now) {
    // The time is cut to whole seconds, so two captures within the same second get the same name.
    // Colons, which some file systems do not allow in names, become dashes: 10:20:30 turns into
    // 10-20-30.
    auto stamp = formatIso8601(std::chrono::time_point_cast<std::chrono::seconds>(now));
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return "pre-kill_" + stamp + ".png";
}

void QueueDeviceShutdown::shutdown(const RunQueueDevice& device, const std::optional<TestSession>& session,
                                   const std::string& adbPath, bool captureScreenshot, std::stop_token stop) const {
    queueDeviceShutdownLog().info("shutdown() — device=" + device.label() + ", captureScreenshot=" +
                  (captureScreenshot ? "true" : "false") + ", session=" + (session ? session->id.toString() : "nil"));
    std::optional<std::filesystem::path> logFile;
    std::optional<std::filesystem::path> folder;
    if (session) {
        if (session->logFilePath) logFile = std::filesystem::path(*session->logFilePath);
        if (session->logFolderPath) folder = std::filesystem::path(*session->logFolderPath);
    }
    // This has to come before the kill, as a stopped device has no screen to capture. Without a
    // session there is no folder, so no picture is taken even when one was asked for.
    if (captureScreenshot && folder) takeScreenshot(device, *folder, logFile, adbPath, stop);
    // A device without an AVD is taken to be a simulator, so one of the two must be set.
    if (const auto* avd = device.avd())
        killAndroid(adbPath, avd->name, logFile, stop);
    else
        killIOS(device.simulator()->udid, logFile, stop);
    // Done last and whatever the log says about the stop, so the bridge stays registered while the
    // device goes down.
    if (session) deps_.bridges.unregister(session->id);
}

void QueueDeviceShutdown::takeScreenshot(const RunQueueDevice& device, const std::filesystem::path& folder,
                                         const std::optional<std::filesystem::path>& logFile,
                                         const std::string& adbPath, std::stop_token stop) const {
    const auto name = screenshotFileName(deps_.clock.now());
    const auto destination = folder / name;
    bool written = false;
    if (const auto* simulator = device.simulator()) {
        written = SimctlClient::screenshot(simulator->udid, destination, simulatorScreenshotTimeout, stop);
    } else {
        // Only this AVD's own serial: the first listed emulator may be another one.
        const auto serial =
            deps_.discovery.discoverForAvd(adbPath, device.avd()->name, screenshotDiscoveryTimeout, stop);
        // Returning here keeps a skipped picture from being logged a second time as a failed one.
        if (!serial) {
            queueDeviceShutdownLog().warning("takeScreenshot — no Android serial available, skipping");
            if (logFile)
                appendPreparationEvent(deps_.clock, *logFile, std::nullopt, Level::warn,
                                       "PRE-KILL SCREENSHOT SKIPPED — emulator already offline");
            return;
        }
        written = DeviceScreenCapture::capture(destination, adbPath, serial);
    }
    if (!logFile) return;
    if (written)
        appendPreparationEvent(deps_.clock, *logFile, std::nullopt, Level::ok, "PRE-KILL SCREENSHOT — %@", {name});
    else
        appendPreparationEvent(deps_.clock, *logFile, std::nullopt, Level::warn, "PRE-KILL SCREENSHOT FAILED");
}

void QueueDeviceShutdown::killAndroid(const std::string& adbPath, const std::string& avdName,
                                      const std::optional<std::filesystem::path>& logFile, std::stop_token stop) const {
    // An empty adb path also rules out the process kill below, and the session's log file gets no
    // line about it.
    if (adbPath.empty()) {
        queueDeviceShutdownLog().warning("killAndroid — adb path empty, skipping");
        return;
    }
    // A negative setting becomes 0. The value serves both as the limit for the serial to vanish
    // and as the pause after a process kill.
    const auto stopWait = std::max(0, deps_.settings.emulatorStopWait.get());
    // The serial is looked up afresh, since the screenshot step may not have run and does not pass
    // its own on.
    const auto serial = deps_.discovery.discoverForAvd(adbPath, avdName, killDiscoveryTimeout, stop);
    if (serial) {
        queueDeviceShutdownLog().info("killAndroid — emu kill serial=" + *serial);
        deps_.controller.killEmulator(adbPath, *serial, stop);
        bool gone = deps_.controller.waitUntilSerialGone(adbPath, *serial, stopWait, stop);
        // After a stop request the second look is skipped, so an emulator not yet seen to vanish
        // is logged as still listed.
        if (!gone && !stop.stop_requested()) {
            // A stop wait of 0 s ends before the first look: look once.
            const auto listed = deps_.discovery.runAdbCommand(adbPath, true, stop);
            // An empty device list also counts as gone.
            gone = std::find(listed.begin(), listed.end(), *serial) == listed.end();
        }
        if (!logFile) return;
        if (gone)
            appendPreparationEvent(deps_.clock, *logFile, std::nullopt, Level::ok, "EMULATOR STOPPED — serial=%@",
                                   {*serial});
        else
            appendPreparationEvent(deps_.clock, *logFile, std::nullopt, Level::warn,
                                   "EMULATOR STILL LISTED AFTER STOP — serial=%@", {*serial});
        return;
    }
    queueDeviceShutdownLog().warning("killAndroid — no serial, falling back to process kill avd=" + avdName);
    deps_.controller.killEmulatorProcess(avdName);
    // Without a serial there is nothing to watch for, so the full wait is spent instead. The end
    // of the process is not confirmed, and the log line is therefore a warning.
    deps_.clock.sleepFor(std::chrono::seconds(stopWait), stop);
    if (logFile)
        appendPreparationEvent(deps_.clock, *logFile, std::nullopt, Level::warn, "EMULATOR PROCESS KILLED — avd=%@",
                               {avdName});
}

void QueueDeviceShutdown::killIOS(const std::string& udid, const std::optional<std::filesystem::path>& logFile,
                                  std::stop_token stop) const {
    queueDeviceShutdownLog().info("killIOS — shutdown udid=" + udid);
    // The simulator is addressed by its udid, so no discovery is needed. The result only chooses
    // between the two log lines, and the caller carries on either way.
    const bool stopped = SimctlClient::shutdown(udid, simulatorShutdownTimeout, stop);
    if (!logFile) return;
    if (stopped)
        appendPreparationEvent(deps_.clock, *logFile, std::nullopt, Level::ok, "SIMULATOR STOPPED — udid=%@", {udid});
    else
        appendPreparationEvent(deps_.clock, *logFile, std::nullopt, Level::warn,
                               "SIMULATOR SHUTDOWN FAILED — udid=%@", {udid});
}

} // namespace kelvora
