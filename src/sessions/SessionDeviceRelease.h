#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "devices/android/AndroidSDKLocator.h"
#include "support/Clock.h"

namespace kelvora {

class AndroidToolRunner;
class AppSettings;
class LaunchedEmulators;

// Releases the device of a session that has ended: the session's own emulator is stopped, its
// simulator is shut down unless the session keeps it alive. Blocking; runs off the lifecycle
// queue. Emulator lines use the category "SessionTerminationHandler", simulator lines
// "SimCleanupPolicy".
class SessionDeviceRelease {
public:
    using SimulatorShutdown = std::function<bool(const std::string& udid, std::stop_token stop)>;

    struct Tools {
        AndroidSDKLocator locator;
        AndroidToolRunner& runner;
        Clock& clock;
        LaunchedEmulators& launched;
        AppSettings& settings;  // emulatorStopWait
    };

    explicit SessionDeviceRelease(Tools tools);

    // `simctl shutdown` within 30 s by default.
    SimulatorShutdown shutdownSimulator;

    std::string adbPath() const;

    // Stops the emulator that runs `avdName`: the serial that reports that AVD, else the AVD's
    // own processes. Another emulator is never touched, so without an AVD name nothing is
    // stopped. "emulator stopped" is logged only once the serial or the process is gone.
    void stopEmulator(const std::string& adbPath, const std::optional<std::string>& avdName,
                      std::stop_token stop = {}) const;

    // Shuts the simulator down unless `keepAlive`; the outcome goes to the application log
    // and, at level info, to the session log.
    void applySimCleanup(const std::string& udid, bool keepAlive, const std::optional<std::filesystem::path>& logFile,
                         std::stop_token stop = {}) const;

private:
    Tools tools_;
};

} // namespace kelvora
