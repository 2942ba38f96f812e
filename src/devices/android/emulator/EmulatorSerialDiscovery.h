#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "devices/android/AndroidToolRunner.h"
#include "support/Clock.h"

namespace kelvora {

// Finds the adb serials of running emulators: all of them, the first online one, or the one
// that runs a given AVD. Asks adb only; keeps no state.
class EmulatorSerialDiscovery {
public:
    explicit EmulatorSerialDiscovery(AndroidToolRunner& runner = AndroidToolRunner::shell(),
                                     Clock& clock = Clock::system());

    // Serials of emulators in state "device" (and "offline" with includeOffline), in adb's order.
    std::vector<std::string> runAdbCommand(const std::string& adbPath, bool includeOffline,
                                           std::stop_token stop = {}) const;
    std::optional<std::string> discoverFirst(const std::string& adbPath, std::stop_token stop = {}) const;
    // One look: the serial of a listed emulator (online or offline) that reports `avdName`.
    std::optional<std::string> findSerialForAvd(const std::string& adbPath, const std::string& avdName,
                                                std::stop_token stop = {}) const;
    // Waits up to `timeoutSeconds` for an emulator (online or offline) reporting `avdName`.
    std::optional<std::string> discoverForAvd(const std::string& adbPath, const std::string& avdName,
                                              double timeoutSeconds, std::stop_token stop = {}) const;

private:
    std::optional<std::string> findSerial(const std::string& adbPath, const std::string& avdName,
                                          std::vector<std::string>& serials, std::stop_token stop) const;

    AndroidToolRunner& runner_;
    Clock& clock_;
};

} // namespace kelvora
