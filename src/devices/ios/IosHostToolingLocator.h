#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "devices/ios/IosRuntime.h"
#include "support/Clock.h"

namespace kelvora {

// The outcome of one check of the Accessibility permission (driving the Simulator window).
enum class AccessibilityProbeResult { granted, denied, undetermined };

// Whether an osascript error text says that assistive access is refused.
bool isAssistiveAccessError(std::string_view errorText);

// What the host offers for simulators: the installed iOS runtimes and whether the app may
// post input into the Simulator window. Logs under "IosToolingLocator".
class IosHostToolingLocator {
public:
    IosHostToolingLocator() = delete;

    // Runs the probe script once through osascript (found on PATH); never throws.
    static AccessibilityProbeResult probeAccessibilityOnce(Duration timeout, std::stop_token stop = {});
    // Up to `attempts` probes (at least one) of 10 s each, `delay` apart, until one is not
    // undetermined. A cancelled pause is not waited out; the next attempt follows.
    static AccessibilityProbeResult probeAccessibility(int attempts, Duration delay, Clock& clock = Clock::system(),
                                                       std::stop_token stop = {});

    // The iOS runtimes of a "simctl list runtimes -j" listing, in listing order; empty (with
    // an ERROR line) when it does not decode.
    static std::vector<IosRuntime> parseRuntimes(std::string_view listing);
    // Lists the runtimes through simctl (15 s); empty when the listing fails.
    static std::vector<IosRuntime> discoverRuntimes(std::stop_token stop = {});

    // The JavaScript for Automation probe: reads the Simulator's first window position.
    static const std::string& probeScript();
};

} // namespace kelvora
