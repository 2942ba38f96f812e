/*
 * Passes requests on to the controller, the discovery or the resolver, adding the stored adb path
 * where the helper takes one, so callers deal in serials and AVD names. isAvdRunning does more: it
 * combines the process table, a lock file and adb's own listing, and one positive answer is
 * enough.
 */
#include "devices/android/emulator/RealEmulatorControl.h"

#include <filesystem>
#include <system_error>

namespace kelvora {

RealEmulatorControl::RealEmulatorControl(std::string adbPath, EmulatorController controller,
                                         EmulatorSerialDiscovery discovery, EmulatorResolver resolver)
    : adbPath_(std::move(adbPath)), controller_(std::move(controller)), discovery_(discovery), resolver_(resolver) {}

std::optional<std::string> RealEmulatorControl::discoverFirstSerial(std::stop_token stop) {
    return discovery_.discoverFirst(adbPath_, stop);
}

void RealEmulatorControl::killEmulator(const std::string& serial, std::stop_token stop) {
    controller_.killEmulator(adbPath_, serial, stop);
}

bool RealEmulatorControl::wipeData(const std::string& avdPath, const std::string& avdName) {
    return controller_.wipeData(avdPath, avdName);
}

bool RealEmulatorControl::waitUntilSerialGone(const std::string& serial, double timeoutSeconds, std::stop_token stop) {
    return controller_.waitUntilSerialGone(adbPath_, serial, timeoutSeconds, stop);
}

std::optional<std::int32_t> RealEmulatorControl::launchEmulator(const std::string& avdName) {
    return controller_.launchEmulator(avdName);
}

std::optional<std::string> RealEmulatorControl::discoverSerial(const std::string& avdName, double timeoutSeconds,
                                                               std::stop_token stop) {
    return discovery_.discoverForAvd(adbPath_, avdName, timeoutSeconds, stop);
}

bool RealEmulatorControl::waitForBoot(const std::optional<std::string>& serial, std::optional<std::int32_t> pid,
                                      double timeoutSeconds, const std::optional<std::string>& avdName,
                                      std::stop_token stop) {
    return controller_.waitForBoot(adbPath_, serial, pid, timeoutSeconds, avdName, stop);
}

void RealEmulatorControl::killEmulatorProcess(const std::string& avdName) {
    controller_.killEmulatorProcess(avdName);
}

std::optional<std::string> RealEmulatorControl::findSerialForAvd(const std::string& avdName, std::stop_token stop) {
    // An empty name would equal the empty text that findSerial is left with after a failed name
    // query, and so match an unrelated emulator.
    if (avdName.empty()) return std::nullopt;
    return discovery_.findSerialForAvd(adbPath_, avdName, stop);
}

bool RealEmulatorControl::isAvdRunning(const std::string& avdName, const std::string& avdPath, std::stop_token stop) {
    // The local checks come first and spare the adb query when one of them succeeds. The process
    // table can also show an emulator that adb doesn't list yet.
    if (!avdName.empty() && !EmulatorProcessTable::findByAvd(avdName).empty()) return true;
    std::error_code error;
    // The error_code overload doesn't throw: a path that can't be examined counts as having no
    // lock, and the search goes on to adb.
    if (!avdPath.empty() && std::filesystem::exists(std::filesystem::path(avdPath) / "hardware-qemu.ini.lock", error))
        return true;
    // With an empty name there is nothing to look up, so the lock file alone has decided and adb
    // is not asked.
    return !avdName.empty() && resolver_.runningEmulatorsByAvdName(adbPath_, stop).contains(avdName);
}

} // namespace kelvora
