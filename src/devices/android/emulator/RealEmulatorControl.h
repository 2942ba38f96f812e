/*
 * Binds the emulator control interface to one adb path, set at construction, and to helpers it
 * holds by value. The path has no setter, so working with another adb means building another
 * control.
 */
#pragma once

#include "devices/android/adb/EmulatorResolver.h"
#include "devices/android/emulator/EmulatorControlling.h"
#include "devices/android/emulator/EmulatorController.h"
#include "devices/android/emulator/EmulatorSerialDiscovery.h"

namespace kelvora {

// The production emulator control over one adb path.
class RealEmulatorControl final : public EmulatorControlling {
public:
    // The defaults let a caller give only the path, while other helpers can be passed in. explicit
    // keeps a plain string from turning into a control unnoticed.
    explicit RealEmulatorControl(std::string adbPath, EmulatorController controller = EmulatorController(),
                                 EmulatorSerialDiscovery discovery = EmulatorSerialDiscovery(),
                                 EmulatorResolver resolver = EmulatorResolver());

    const std::string& adbPath() const { return adbPath_; }

    // A default argument comes from the static type used in the call, not from the override that
    // runs, so the defaults here should stay equal to those in EmulatorControlling.
    std::optional<std::string> discoverFirstSerial(std::stop_token stop = {}) override;
    void killEmulator(const std::string& serial, std::stop_token stop = {}) override;
    bool wipeData(const std::string& avdPath, const std::string& avdName) override;
    bool waitUntilSerialGone(const std::string& serial, double timeoutSeconds, std::stop_token stop = {}) override;
    std::optional<std::int32_t> launchEmulator(const std::string& avdName) override;
    std::optional<std::string> discoverSerial(const std::string& avdName, double timeoutSeconds,
                                              std::stop_token stop = {}) override;
    bool waitForBoot(const std::optional<std::string>& serial, std::optional<std::int32_t> pid, double timeoutSeconds,
                     const std::optional<std::string>& avdName, std::stop_token stop = {}) override;
    void killEmulatorProcess(const std::string& avdName) override;
    std::optional<std::string> findSerialForAvd(const std::string& avdName, std::stop_token stop = {}) override;
    bool isAvdRunning(const std::string& avdName, const std::string& avdPath, std::stop_token stop = {}) override;

private:
    std::string adbPath_;
    EmulatorController controller_;
    // A copy, but it holds references to its tool runner and clock, so those must outlive this
    // object.
    EmulatorSerialDiscovery discovery_;
    EmulatorResolver resolver_;
};

} // namespace kelvora
