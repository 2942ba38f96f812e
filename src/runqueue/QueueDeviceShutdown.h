#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "devices/android/emulator/EmulatorController.h"
#include "devices/android/emulator/EmulatorSerialDiscovery.h"
#include "domain/TestSession.h"
#include "runqueue/RunQueueDevice.h"
#include "support/Clock.h"

namespace kelvora {

class AppSettings;
class SessionControlRegistry;

// Stops a queue device after its run: optionally a last "pre-kill" screenshot into the session
// folder, then the emulator's console kill (or a kill of its process) or the simulator's
// shutdown, each step in the application log and, with a session log, as run-log events; at
// the end the session's control bridge is unregistered. Blocking; never throws; keeps no state.
//
// It only ever acts on an emulator adb ties to the AVD: without that serial the AVD's own
// process is killed and no screenshot is taken, so another emulator is never touched. A stop
// is reported as done only once the device is seen gone.
class QueueDeviceShutdown {
public:
    struct Dependencies {
        EmulatorSerialDiscovery discovery;
        EmulatorController controller;
        SessionControlRegistry& bridges;
        AppSettings& settings;
        Clock& clock;
    };

    explicit QueueDeviceShutdown(Dependencies deps) : deps_(std::move(deps)) {}

    void shutdown(const RunQueueDevice& device, const std::optional<TestSession>& session, const std::string& adbPath,
                  bool captureScreenshot, std::stop_token stop = {}) const;

    void takeScreenshot(const RunQueueDevice& device, const std::filesystem::path& folder,
                        const std::optional<std::filesystem::path>& logFile, const std::string& adbPath,
                        std::stop_token stop = {}) const;
    void killAndroid(const std::string& adbPath, const std::string& avdName,
                     const std::optional<std::filesystem::path>& logFile, std::stop_token stop = {}) const;
    void killIOS(const std::string& udid, const std::optional<std::filesystem::path>& logFile,
                 std::stop_token stop = {}) const;

    // "pre-kill_" + the UTC time to the second with every ":" as "-" + ".png".
    static std::string screenshotFileName(TimePoint now);

private:
    Dependencies deps_;
};

} // namespace kelvora
