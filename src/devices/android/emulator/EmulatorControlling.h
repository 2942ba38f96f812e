#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

namespace kelvora {

// Emulator control as the device-preparation bricks use it; each implementation carries its
// own adb path. Blocking; never throws.
class EmulatorControlling {
public:
    virtual ~EmulatorControlling() = default;

    virtual std::optional<std::string> discoverFirstSerial(std::stop_token stop = {}) = 0;
    virtual void killEmulator(const std::string& serial, std::stop_token stop = {}) = 0;
    // False when refused because the folder is not that AVD's own; true when the wipe ran.
    virtual bool wipeData(const std::string& avdPath, const std::string& avdName) = 0;
    virtual bool waitUntilSerialGone(const std::string& serial, double timeoutSeconds, std::stop_token stop = {}) = 0;
    virtual std::optional<std::int32_t> launchEmulator(const std::string& avdName) = 0;
    virtual std::optional<std::string> discoverSerial(const std::string& avdName, double timeoutSeconds,
                                                      std::stop_token stop = {}) = 0;
    virtual bool waitForBoot(const std::optional<std::string>& serial, std::optional<std::int32_t> pid,
                             double timeoutSeconds, const std::optional<std::string>& avdName,
                             std::stop_token stop = {}) = 0;
    virtual void killEmulatorProcess(const std::string& avdName) = 0;
    // One look: the serial of the listed emulator (online or offline) that runs the AVD.
    virtual std::optional<std::string> findSerialForAvd(const std::string& avdName, std::stop_token stop = {}) = 0;
    // Whether the AVD's emulator runs: a process started with exactly "-avd <name>", an online
    // serial reporting the name, or the emulator's lock file in the AVD folder.
    virtual bool isAvdRunning(const std::string& avdName, const std::string& avdPath, std::stop_token stop = {}) = 0;
};

} // namespace kelvora
