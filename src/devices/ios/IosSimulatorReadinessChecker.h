#pragma once

#include "devices/ios/SimulatorReadinessChecking.h"
#include "support/Clock.h"

namespace kelvora {

// Asks launchctl inside a simulator, through "simctl spawn", whether it answers and whether
// SpringBoard is known to it. Logs under "SimReadiness". Holds no state beyond its time-out;
// usable from several threads at once.
class IosSimulatorReadinessChecker final : public SimulatorReadinessChecking {
public:
    explicit IosSimulatorReadinessChecker(Duration commandTimeout) : commandTimeout_(commandTimeout) {}

    bool isReachable(const std::string& udid, std::stop_token stop = {}) const override;
    bool isSpringBoardRunning(const std::string& udid, std::stop_token stop = {}) const override;

    Duration commandTimeout() const { return commandTimeout_; }

private:
    bool check(const std::string& udid, const char* target, const char* donePrefix, const char* failPrefix,
               std::stop_token stop) const;

    Duration commandTimeout_;
};

} // namespace kelvora
