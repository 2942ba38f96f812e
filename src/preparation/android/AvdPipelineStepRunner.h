#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "logs/RunText.h"
#include "logs/SessionLogService.h"
#include "preparation/android/AvdPipelineTools.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

class EmulatorController;
class LogcatManager;

// Where a step's run-log lines go: the session log, or none, when the lines are to be written
// nowhere (the device steps of a clean launch show as its one step).
using RunLogTarget = std::optional<std::filesystem::path>;

// The device actions of an emulator preparation: stop, wipe, launch, serial discovery, boot
// wait, process id lookup and app launch. Each writes application-log lines (category
// "AvdPipelineStepRunner", " [<step>] " in front) and run-log lines with the step number, and
// never throws: a tool failure or time-out is logged and the pipeline meets it at the next
// step that needs the device. Blocking; the stop token ends waits and running tools at once.
class AvdPipelineStepRunner {
public:
    using LogLevel = SessionLogService::LogLevel;

    static constexpr Duration pidofTimeout = std::chrono::seconds(10);
    static constexpr Duration stopConfirmWindow = std::chrono::seconds(30);
    static constexpr Duration stopPollInterval = std::chrono::seconds(2);
    static constexpr int minimumSettleSeconds = 2;
    static constexpr double serialDiscoveryTimeoutSeconds = 90;
    static constexpr Duration waitForDeviceTimeout = std::chrono::seconds(120);

    explicit AvdPipelineStepRunner(AvdPipelineTools tools = {});

    // The first process id of the package on the device, or none: also for a name that is not
    // a package name (no command runs), an answer that is not all digits, a failure, a stop
    // request and adb taking over 10 s.
    std::optional<std::string> pidOf(const std::string& adbPath, const std::optional<std::string>& serial,
                                     const std::string& packageName, std::stop_token stop = {}) const;
    // pidOf up to max(attempts, 1) times, `intervalSeconds` apart.
    std::optional<std::string> pidOfWithRetries(const std::string& adbPath, const std::optional<std::string>& serial,
                                                const std::string& packageName, int attempts, double intervalSeconds,
                                                std::stop_token stop = {}) const;

    // `emu kill`, then up to 30 s of listings 2 s apart until the serial is gone, then the
    // settle pause of max(emulatorStopWait, 2) s. The stop is reported done, and true returned,
    // only when the emulator was seen gone.
    bool stopEmulator(const std::string& adbPath, const std::string& serial, const RunLogTarget& logFileURL,
                      int step, std::stop_token stop = {}) const;
    void logStopSkipped(const RunLogTarget& logFileURL, int step) const;
    // Reported done only when the wipe ran (it refuses a folder that is not the AVD's own).
    void wipeAvdData(const std::string& avdPath, const std::string& avdName, const RunLogTarget& logFileURL,
                     int step) const;
    void logWipeSkipped(bool wipe, const std::optional<std::string>& avdPath, const RunLogTarget& logFileURL,
                        int step) const;
    void launchEmulator(const std::string& avdName, const RunLogTarget& logFileURL, int step) const;
    // Waits up to 90 s for an emulator running the AVD.
    std::optional<std::string> discoverSerial(const std::string& adbPath, const std::string& avdName,
                                              const RunLogTarget& logFileURL, int step,
                                              std::stop_token stop = {}) const;
    // `wait-for-device` (120 s), then the boot poll within the bootTimeout setting. Without a
    // serial the booting emulator is found by `avdName`; with neither, no device is asked.
    void waitForDeviceAndBoot(const std::string& adbPath, const std::optional<std::string>& serial,
                              const RunLogTarget& logFileURL, int step, std::stop_token stop = {},
                              const std::optional<std::string>& avdName = std::nullopt) const;
    // Reads the APK's package name and starts its launcher activity; true when it was started.
    bool launchInstalledApp(const std::optional<std::string>& apkPath, const std::string& adbPath,
                            const std::optional<std::string>& serial, const RunLogTarget& logFileURL,
                            int step, std::stop_token stop = {}) const;

    // Writes LOGCAT STARTED (no step number), creates the capture file when it is missing and
    // asks the manager to capture into it, its run-log events going to `sessionLogURL`, else
    // to `logFileURL`. The manager's answer is not consulted.
    void startLogcatCapture(const Uuid& sessionId, const std::string& adbPath, const std::optional<std::string>& serial,
                            const std::filesystem::path& captureFileURL, const RunLogTarget& logFileURL,
                            LogcatManager& manager, int step, const std::optional<std::string>& pid = std::nullopt,
                            const std::optional<std::filesystem::path>& sessionLogURL = std::nullopt) const;

    // " [<step>" in front of every application-log line of a step.
    static std::string stepMarker(int step) { return " [" + std::to_string(step); }

private:
    EmulatorController controller() const;
    void event(const RunLogTarget& logFileURL, std::optional<int> step, LogLevel level, std::string key,
               std::vector<RunTextArg> args = {}) const;
    void pause(Duration duration, std::stop_token stop) const;

    AvdPipelineTools tools_;
    AppLogger log_{"AvdPipelineStepRunner"};
};

} // namespace kelvora
