#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/AndroidToolRunner.h"
#include "devices/android/emulator/EmulatorProcessTable.h"
#include "support/Clock.h"

namespace kelvora {

// Starts emulators, waits for them, stops them and wipes their data, through the SDK's
// `emulator` and `adb` and the files of the AVD folder. Never throws: failures of the tools
// become results and log lines (category "EmulatorController").
//
// Emulator processes are killed only by the id recorded at launch or by an exact "-avd <name>"
// match of their command line; "kill all" stops only the emulators this application started.
class EmulatorController {
public:
    explicit EmulatorController(AndroidSDKLocator locator = {}, AndroidToolRunner& runner = AndroidToolRunner::shell(),
                                Clock& clock = Clock::system(),
                                LaunchedEmulators& launched = LaunchedEmulators::shared());

    // Starts `emulator -avd <name>` detached; its process id, or none.
    std::optional<std::int32_t> launchEmulator(const std::string& avdName) const;
    // `adb [-s serial] wait-for-device` under `timeout`; the outcome is only logged.
    void waitForDevice(const std::string& adbPath, const std::optional<std::string>& serial, Duration timeout,
                       std::stop_token stop = {}) const;
    // Polls sys.boot_completed every 2 s until "1", the time-out, cancellation, or the exit of
    // the emulator process `pid`. Without a serial the emulator is first found by `avdName`;
    // with neither, no device is asked (another emulator's boot must not count).
    bool waitForBoot(const std::string& adbPath, const std::optional<std::string>& serial,
                     std::optional<std::int32_t> pid, double timeoutSeconds,
                     const std::optional<std::string>& avdName = std::nullopt, std::stop_token stop = {}) const;
    // `adb -s <serial> emu kill` (at most 30 s); the emulator may still be shutting down.
    void killEmulator(const std::string& adbPath, const std::string& serial, std::stop_token stop = {}) const;
    // True once adb no longer lists the serial (online or offline).
    bool waitUntilSerialGone(const std::string& adbPath, const std::string& serial, double timeoutSeconds,
                             std::stop_token stop = {}) const;
    // SIGTERM to the processes running this AVD (recorded at launch, or exact "-avd" match).
    void killEmulatorProcess(const std::string& avdName) const;
    // True once no process runs this AVD.
    bool waitUntilProcessGone(const std::string& avdName, double timeoutSeconds, std::stop_token stop = {}) const;
    // SIGTERM to every emulator this application started, in this run or an earlier one that
    // left it running. Blocks only briefly.
    void killAllEmulators() const;
    // Deletes the user data and snapshots of the AVD, only inside that AVD's own folder.
    // False when refused (not that AVD's folder); true when the wipe ran.
    bool wipeData(const std::string& avdPath, const std::string& avdName) const;

    // The files and folder a wipe removes, in order.
    static const std::vector<std::string>& wipedItems();

private:
    AndroidSDKLocator locator_;
    AndroidToolRunner& runner_;
    Clock& clock_;
    LaunchedEmulators& launched_;
};

} // namespace kelvora
