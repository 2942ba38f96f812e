#pragma once

#include <string>
#include <vector>

#include "devices/android/emulator/EmulatorProcessTable.h"
#include "support/Clock.h"
#include "testing/FakeToolBed.h"

namespace kelvora::testing {

// The simulated emulators of a test bed, started and watched the way a session sees them.
class SimulatedEmulators {
public:
    using Args = std::vector<std::string>;

    // Ends the emulators of `avdNames` still running when it goes.
    SimulatedEmulators(const FakeToolBed& bed, LaunchedEmulators& launched, std::vector<std::string> avdNames);
    ~SimulatedEmulators();
    SimulatedEmulators(const SimulatedEmulators&) = delete;
    SimulatedEmulators& operator=(const SimulatedEmulators&) = delete;

    // An AVD name of this test process, so tests running side by side never meet.
    static std::string uniqueAvd(const std::string& base);

    // Starts the AVD through the emulator controller; true once its serial is listed.
    bool launch(const std::string& avdName, const std::string& serial);
    // Whether the fake adb lists the serial.
    bool listed(const std::string& serial) const;
    // The `adb -s <serial> emu kill` calls made so far.
    std::vector<Args> emuKills() const;

private:
    const FakeToolBed& bed_;
    LaunchedEmulators& launched_;
    std::vector<std::string> avdNames_;
    ManualClock clock_;
};

} // namespace kelvora::testing
