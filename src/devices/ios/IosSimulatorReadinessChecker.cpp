#include "devices/ios/IosSimulatorReadinessChecker.h"

#include "devices/ios/SimctlClient.h"
#include "support/AppLogger.h"

namespace kelvora {

namespace {

const AppLogger& iosSimulatorReadinessCheckerLog() {
    static const AppLogger logger("SimReadiness");
    return logger;
}

} // namespace

bool IosSimulatorReadinessChecker::isReachable(const std::string& udid, std::stop_token stop) const {
    return check(udid, "system", "Reachability check for ", "Reachability check failed for ", std::move(stop));
}

bool IosSimulatorReadinessChecker::isSpringBoardRunning(const std::string& udid, std::stop_token stop) const {
    return check(udid, "system/com.apple.SpringBoard", "SpringBoard check for ", "SpringBoard check failed for ",
                 std::move(stop));
}

bool IosSimulatorReadinessChecker::check(const std::string& udid, const char* target, const char* donePrefix,
                                         const char* failPrefix, std::stop_token stop) const {
    try {
        const auto r = SimctlClient::runSimctl({"simctl", "spawn", udid, "launchctl", "print", target},
                                               commandTimeout_, std::move(stop));
        const bool passed = r.exitCode == 0;
        iosSimulatorReadinessCheckerLog().debug(donePrefix + udid + ": " + (passed ? "true" : "false"));
        return passed;
    } catch (const std::exception& e) {
        iosSimulatorReadinessCheckerLog().debug(failPrefix + udid + ": " + e.what());
        return false;
    }
}

} // namespace kelvora
