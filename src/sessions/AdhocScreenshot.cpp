/*
 * Takes one picture of the session's device and leaves up to three traces of it: the file, a
 * repository record and a run-log line. capture first makes sure there is a folder and a device,
 * then picks a free name, runs the simulator or adb tool and records the outcome. The file decides
 * success; a missing session id, repository or log file does not change the returned path.
 */
#include "sessions/AdhocScreenshot.h"

#include <algorithm>
#include <chrono>

#include "control/SessionControlBridge.h"
#include "devices/ios/SimctlClient.h"
#include "domain/ScreenshotAnalysis.h"
#include "engine/drivers/DeviceScreenCapture.h"
#include "logs/RunLogEvent.h"
#include "logs/RunText.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "support/DateTime.h"

namespace kelvora {

namespace {

// Does nothing when the bridge has no log file, so callers need not check for one.
void appendRunLog(const SessionControlBridge& bridge, SessionLogService::LogOrigin origin,
                  SessionLogService::LogLevel level, const RunText& text, const Clock& clock) {
    const auto file = bridge.logFileURL.get();
    if (!file) return;
    RunLogEvent event;
    event.ts = clock.now();
    event.origin = origin;
    event.level = level;
    event.text = text;
    SessionLogService::appendToLog(event, event.linePrefix() + event.text.en(), *file);
}

} // namespace

std::filesystem::path AdhocScreenshot::destination(const std::filesystem::path& folder, TimePoint at) {
    // Cutting to whole seconds means 05:47:19.2 and 05:47:19.9 produce the same stamp, which is
    // why the loop below is needed. Colons are replaced because some file systems do not accept
    // them in names.
    auto stamp = formatIso8601(std::chrono::time_point_cast<std::chrono::seconds>(at));
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    const std::string stem = "adhoc_" + stamp;
    auto path = folder / (stem + ".png");
    // Probes the disk until a name is free: with the plain name and "-2" both present, the result
    // ends in "-3.png".
    for (int n = 2; std::filesystem::exists(path); ++n) path = folder / (stem + "-" + std::to_string(n) + ".png");
    return path;
}

bool AdhocScreenshot::hasCaptureTarget(const SessionControlBridge& bridge) {
    return bridge.simulatorUDID.get() || (bridge.serial.get() && bridge.adbPath.get());
}

bool AdhocScreenshot::captureDevice(const SessionControlBridge& bridge, const std::filesystem::path& path) {
    // The simulator takes precedence: a bridge holding both a simulator id and a serial never
    // reaches adb.
    if (const auto udid = bridge.simulatorUDID.get())
        return SimctlClient::screenshot(*udid, path, std::chrono::seconds(10));
    const auto serial = bridge.serial.get();
    const auto adb = bridge.adbPath.get();
    // The adb capture makes its own single retry after waiting for the device.
    if (!serial || !adb || serial->empty()) return false;
    return DeviceScreenCapture::capture(path, *adb, *serial);
}

std::optional<std::filesystem::path> AdhocScreenshot::capture(SessionControlBridge& bridge,
                                                              SessionLogService::LogOrigin origin,
                                                              const Clock& clock) {
    const auto folder = bridge.logFolderURL.get();
    if (!folder) return std::nullopt;
    // Tested before the capture so that a session without a device returns quietly, instead of
    // leaving an error line in its run log.
    if (!hasCaptureTarget(bridge)) return std::nullopt;

    const auto path = destination(*folder, clock.now());
    if (!captureDevice(bridge, path)) {
        appendRunLog(bridge, origin, SessionLogService::LogLevel::error,
                     RunText("Screenshot failed", std::string(RunText::logStrings)), clock);
        return std::nullopt;
    }
    const auto name = path.filename().string();
    // The record is written only after the capture succeeded, so it does not point to a picture
    // that was never taken.
    if (const auto sessionId = bridge.sessionId.get()) {
        const auto record = ScreenshotAnalysis::captured(*sessionId, path.string(), name, clock);
        if (const auto repository = bridge.screenshotAnalysisRepository.get()) {
            try {
                repository->insert(record);
            } catch (const std::exception&) {
                // The file and the run-log line stay; only the record is missing.
            }
        }
    }
    appendRunLog(bridge, origin, SessionLogService::LogLevel::ok,
                 RunText("Screenshot saved: %@", std::string(RunText::logStrings), {RunTextArg(name)}), clock);
    return path;
}

} // namespace kelvora
