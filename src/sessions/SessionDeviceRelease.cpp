/*
 * Frees the device of an ended session, with one route for Android emulators and another for iOS
 * simulators. The emulator route looks up the serial that runs the AVD and kills through it, or
 * kills the AVD's processes when no serial is found, then waits to see whether the emulator went.
 * The simulator route calls a replaceable function. Both return nothing, so callers learn about a
 * failure only from the logs.
 */
#include "sessions/SessionDeviceRelease.h"

#include <algorithm>

#include "config/AppSettings.h"
#include "devices/android/emulator/EmulatorController.h"
#include "devices/android/emulator/EmulatorSerialDiscovery.h"
#include "devices/ios/SimPipelineStepRunner.h"
#include "devices/ios/SimctlClient.h"
#include "support/AppLogger.h"

namespace kelvora {

namespace {

constexpr double serialDiscoveryTimeout = 5.0;

// The static is built on first use, which avoids any dependence on initialization order between
// source files.
const AppLogger& sessionDeviceReleaseLog() {
    static const AppLogger logger("SessionTerminationHandler");
    return logger;
}

const AppLogger& cleanupLog() {
    static const AppLogger logger("SimCleanupPolicy");
    return logger;
}

} // namespace

// The default shutdown captures nothing from the object, so it does not depend on tools_, which is
// initialized after it.
SessionDeviceRelease::SessionDeviceRelease(Tools tools)
    : shutdownSimulator([](const std::string& udid, std::stop_token stop) {
          return SimctlClient::shutdown(udid, std::chrono::seconds(30), std::move(stop));
      }),
      tools_(std::move(tools)) {}

std::string SessionDeviceRelease::adbPath() const { return tools_.locator.locateAdb().path; }

void SessionDeviceRelease::stopEmulator(const std::string& adbPath, const std::optional<std::string>& avdName,
                                        std::stop_token stop) const {
    if (!avdName || avdName->empty()) {
        sessionDeviceReleaseLog().warning("stopAvdAndTerminate() -- could not discover emulator serial or avdName, skipping stop");
        return;
    }
    const EmulatorController controller(tools_.locator, tools_.runner, tools_.clock, tools_.launched);
    // The setting is raised to at least one second, so the check after the kill gets some time: a
    // setting of 0 waits 1 and logs "1s", while 20 waits 20 and logs "20s".
    const double wait = std::max(1, tools_.settings.emulatorStopWait.get());
    const auto waitText = std::to_string(static_cast<int>(wait)) + "s";
    // Without an adb path there is nothing to query with, so discovery is skipped and the process
    // route below is taken.
    const auto serial = adbPath.empty() ? std::nullopt
                                        : EmulatorSerialDiscovery(tools_.runner, tools_.clock)
                                              .discoverForAvd(adbPath, *avdName, serialDiscoveryTimeout, stop);
    if (serial) {
        sessionDeviceReleaseLog().info("stopAvdAndTerminate() -- killing emulator serial=" + *serial);
        controller.killEmulator(adbPath, *serial, stop);
        if (controller.waitUntilSerialGone(adbPath, *serial, wait, stop))
            sessionDeviceReleaseLog().debug("stopAvdAndTerminate() -- emulator stopped");
        else
            sessionDeviceReleaseLog().warning("stopAvdAndTerminate() -- emulator serial=" + *serial + " still listed after " + waitText);
        // Once a serial was found, the process route is not tried, even if the serial is still
        // listed after the wait; that case ends with the warning.
        return;
    }
    sessionDeviceReleaseLog().warning("stopAvdAndTerminate() -- no serial found, killing emulator process for avd=" + *avdName);
    controller.killEmulatorProcess(*avdName);
    if (controller.waitUntilProcessGone(*avdName, wait, stop))
        sessionDeviceReleaseLog().debug("stopAvdAndTerminate() -- emulator stopped");
    else
        sessionDeviceReleaseLog().warning("stopAvdAndTerminate() -- emulator process for avd=" + *avdName + " still running after " +
                      waitText);
}

void SessionDeviceRelease::applySimCleanup(const std::string& udid, bool keepAlive,
                                           const std::optional<std::filesystem::path>& logFile,
                                           std::stop_token stop) const {
    const SimPipelineStepRunner runLog(tools_.clock);
    using Level = SessionLogService::LogLevel;
    if (keepAlive) {
        cleanupLog().info("keepAlive=true — leaving simulator " + udid + " running");
        runLog.appendRunLog(logFile, "CLEANUP — keepAlive=true, simulator left running", Level::info);
        return;
    }
    cleanupLog().info("Shutting down simulator " + udid);
    runLog.appendRunLog(logFile, "CLEANUP — shutting down simulator", Level::info);
    // Calling an empty std::function would throw, so an unset shutdownSimulator is tested first
    // and treated like a failed shutdown.
    if (shutdownSimulator && shutdownSimulator(udid, std::move(stop))) {
        cleanupLog().info("Simulator " + udid + " shut down successfully");
        runLog.appendRunLog(logFile, "CLEANUP — simulator shut down", Level::info);
    } else {
        // A false result does not tell a failed shutdown from a simulator that was already down,
        // so the message names both and the release simply ends.
        cleanupLog().warning("Simulator " + udid + " shutdown failed or was already shut down");
        runLog.appendRunLog(logFile, "CLEANUP — simulator shutdown failed (ignored)", Level::info);
    }
}

} // namespace kelvora
