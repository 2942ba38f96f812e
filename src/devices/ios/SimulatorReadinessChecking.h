#pragma once

#include <stop_token>
#include <string>

namespace kelvora {

// The two readiness questions asked of a booted simulator. Neither throws: every failure
// answers false.
class SimulatorReadinessChecking {
public:
    virtual ~SimulatorReadinessChecking() = default;
    // launchctl answers inside the simulator.
    virtual bool isReachable(const std::string& udid, std::stop_token stop = {}) const = 0;
    // launchctl knows the SpringBoard service (the home screen).
    virtual bool isSpringBoardRunning(const std::string& udid, std::stop_token stop = {}) const = 0;
};

} // namespace kelvora
