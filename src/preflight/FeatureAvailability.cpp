#include "preflight/FeatureAvailability.h"

#include "preflight/PreflightService.h"

namespace kelvora {

bool FeatureAvailability::iosToolingAvailable() const {
    const auto r = service_.report();
    return !r || (r->xcodeSelect.isOk() && r->simulatorRuntimes.isOk() && r->simulators.isOk());
}

bool FeatureAvailability::androidToolingAvailable() const {
    const auto r = service_.report();
    return !r || (r->adb.isOk() && r->emulator.isOk() && r->avds.isOk());
}

Connection FeatureAvailability::observe(std::function<void()> slot) {
    return service_.observeReport([slot = std::move(slot)](const std::optional<PreflightReport>&) { slot(); });
}

} // namespace kelvora
