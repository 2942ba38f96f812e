#pragma once

#include <functional>

#include "support/Signal.h"

namespace kelvora {

class PreflightService;

// Whether tests can run on a platform at all, judging by the toolchain report. Before the
// first report both answers are true. Runs no probe itself.
class FeatureAvailability {
public:
    explicit FeatureAvailability(PreflightService& service) : service_(service) {}

    // xcodeSelect, simulatorRuntimes and simulators pass.
    bool iosToolingAvailable() const;
    // adb, emulator and avds pass.
    bool androidToolingAvailable() const;

    // Told when a new report arrives (the answers may have changed).
    [[nodiscard]] Connection observe(std::function<void()> slot);

private:
    PreflightService& service_;
};

} // namespace kelvora
