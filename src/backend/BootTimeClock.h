#pragma once

#include "support/Clock.h"

namespace kelvora {

// The real clock, whose sleeps keep counting while the computer is suspended
// (CLOCK_BOOTTIME), so a wait planned for 300 s is over after a longer suspend.
class BootTimeClock final : public Clock {
public:
    static BootTimeClock& shared();
    TimePoint now() const override { return std::chrono::system_clock::now(); }
    void sleepFor(Duration d, std::stop_token stop = {}) override;
};

} // namespace kelvora
