#pragma once

#include <string>
#include <vector>

#include "support/Clock.h"

namespace kelvora {

// What one probe run saw of one listed simulator.
struct SimulatorSnapshot {
    std::string udid;
    TimePoint observedAt;              // one time for all snapshots of a run
    bool isPresent = false;            // found in the device listing
    std::string bootState;             // the listed state text
    bool isBooted = false;             // bootState is "Booted"
    bool isTransitioning = false;      // bootState is "Shutting Down" or "Creating"
    bool isReachable = false;          // a command ran inside the booted device
    bool readinessChecksPassed = false;  // its home-screen process answered
    std::vector<std::string> detectionErrors;

    friend bool operator==(const SimulatorSnapshot&, const SimulatorSnapshot&) = default;
};

} // namespace kelvora
