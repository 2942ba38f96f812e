/*
 * Carries stop, resume and device-stop requests to a session's run through observable fields.
 * requestStop stores the details, raises the flags, logs, and then either interrupts a preparation
 * or leaves the run to react, with a watcher armed as backup. requestDeviceStop shuts down the
 * simulator or emulator, clears the device's identity and leaves the registry, which also cancels
 * that watcher.
 */
#include "control/SessionControlBridge.h"

#include <chrono>

#include "control/LogcatHandover.h"
#include "control/SessionControlRegistry.h"
#include "devices/android/emulator/EmulatorController.h"
#include "devices/ios/SimctlClient.h"
#include "logs/RunLogEvent.h"
#include "logs/RunText.h"

namespace kelvora {

SessionControlBridge::SessionControlBridge(Clock& clock)
    : shutdownSimulator([](const std::string& udid) { SimctlClient::shutdown(udid, std::chrono::seconds(30)); }),
      killEmulator([](const std::string& adb, const std::string& serialNumber) {
          EmulatorController().killEmulator(adb, serialNumber);
      }),
      clock_(clock) {}

RunText SessionControlBridge::stopRequestText(StopInitiator initiator) {
    std::string key;
    switch (initiator) {
    case StopInitiator::operator_: key = "STOP REQUESTED — by operator"; break;
    case StopInitiator::connector: key = "STOP REQUESTED — from the connector"; break;
    case StopInitiator::skip: key = "STOP REQUESTED — skip to next script"; break;
    case StopInitiator::signOut: key = "STOP REQUESTED — signing out"; break;
    }
    return RunText(std::move(key), std::string(RunText::logStrings));
}

void SessionControlBridge::appendRunLog(SessionLogService::LogOrigin origin, const RunText& text) const {
    const auto file = logFileURL.get();
    // Without a log file the line is dropped; the request itself goes on.
    if (!file) return;
    RunLogEvent event;
    event.ts = clock_.now();
    event.origin = origin;
    event.level = SessionLogService::LogLevel::warn;
    event.text = text;
    SessionLogService::appendToLog(event, event.linePrefix() + event.text.en(), *file);
}

void SessionControlBridge::requestStop(bool advanceQueue, bool deviceStops, StopInitiator initiator) {
    // The details go in before the flags: observers run on the writing thread, so one that reacts
    // to stopRequested already finds the initiator and queue choice of this request.
    advanceQueueOnStop.set(advanceQueue);
    deviceStopsAfterStop.set(deviceStops);
    stopInitiator.set(initiator);
    abortRequested.set(true);
    stopRequested.set(true);
    appendRunLog(SessionLogService::LogOrigin::script, stopRequestText(initiator));
    // Still preparing: no run reads the flags yet, so the preparation itself is interrupted.
    if (!isRunning()) {
        if (auto interrupt = interruptPreparation.get()) interrupt();
    }
    // A handle already stored means a watcher is armed, so a repeated stop request does not start
    // a second one.
    if (!forceTask.get()) {
        if (auto start = forcedStopStarter.get()) {
            // The new watcher waits for this handle to be stored. Storing it after start returns
            // is therefore in order, and the watcher cannot clear it too early.
            if (auto task = start(*this)) forceTask.set(std::move(task));
        }
    }
}

void SessionControlBridge::requestResume() {
    resumeRequested.set(true);
    isPaused.set(false);
}

void SessionControlBridge::requestDeviceStop(SessionLogService::LogOrigin origin) {
    appendRunLog(origin, RunText(origin == SessionLogService::LogOrigin::mcp
                                     ? "MCP STOP — Claude requested emulator/simulator stop"
                                     : "OPERATOR STOP — user requested emulator/simulator stop",
                                 std::string(RunText::logStrings)));
    const auto udid = simulatorUDID.get();
    const auto serialNumber = serial.get();
    const auto adb = adbPath.get();
    // A simulator id takes precedence; the emulator branch needs both the serial and the adb path.
    // With neither, only the clean-up below runs.
    if (udid) {
        if (shutdownSimulator) shutdownSimulator(*udid);
    } else if (serialNumber && adb) {
        // The capture's stream ends with the emulator: asked for, not a breakage.
        const auto id = sessionId.get();
        // The notice must come before the kill, or the stream could end while still counted as
        // unexpected. It is given only for a live stream, as otherwise no end is coming.
        if (const auto capture = logcatCapture.lock(); capture && id && capture->isStreamLive(*id))
            capture->expectStreamEnd(*id);
        if (killEmulator) killEmulator(*adb, *serialNumber);
    }
    serial.set(std::nullopt);
    simulatorUDID.set(std::nullopt);
    auto* registry = registry_.load();
    // A bridge that was never registered has no registry pointer and falls back to the shared one,
    // where an unknown id changes nothing.
    if (const auto id = sessionId.get()) (registry ? *registry : SessionControlRegistry::shared()).unregister(*id);
}

} // namespace kelvora
