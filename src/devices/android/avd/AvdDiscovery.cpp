/*
 * Finds AVD names by asking the listing strategies in order, then combines the first non-empty
 * list with running serials and folder data into one status. Lists are never merged: a later
 * strategy is only a fallback for an empty answer. The resolver and the loader are created for the
 * one call, so discovery keeps no results.
 */
#include "devices/android/avd/AvdDiscovery.h"

#include "devices/android/adb/EmulatorResolver.h"
#include "devices/android/avd/AvdConfigLoader.h"
#include "devices/android/avd/EmulatorCliStrategy.h"
#include "devices/android/avd/FileManagerStrategy.h"
#include "devices/android/avd/ShellLsStrategy.h"
#include "support/AppLogger.h"

namespace kelvora {

namespace {

const AppLogger& avdDiscoveryLog() {
    static const AppLogger logger("AvdDiscovery");
    return logger;
}

} // namespace

// The order of this list is the order of trust: the emulator tool comes before the methods that
// merely read the folder.
AvdDiscovery::AvdDiscovery(AndroidSDKLocator locator, AndroidToolRunner& runner)
    : AvdDiscovery(locator, runner,
                   {std::make_shared<EmulatorCliStrategy>(locator, runner), std::make_shared<ShellLsStrategy>(locator),
                    std::make_shared<FileManagerStrategy>(locator)}) {}

AvdDiscovery::AvdDiscovery(AndroidSDKLocator locator, AndroidToolRunner& runner,
                           std::vector<std::shared_ptr<const AvdListingStrategy>> strategies)
    : locator_(std::move(locator)), runner_(runner), strategies_(std::move(strategies)) {}

AvdStatus AvdDiscovery::discoverAvds(const std::string& adbPath, std::stop_token stop) const {
    for (std::size_t n = 0; n < strategies_.size(); ++n) {
        // Dereferenced without a check, so the strategies passed to the constructor must not be
        // null.
        const auto& strategy = *strategies_[n];
        avdDiscoveryLog().info("[AVD] Step " + std::to_string(n + 1) + ": Trying " + strategy.label() + "...");
        const auto names = strategy.listAvds(stop);
        // An empty list does not tell a failed method from a machine without AVDs, so the next one
        // is asked. If the first gives 0 names and the second 2, the result holds those 2 with the
        // second's source.
        if (names.empty()) {
            avdDiscoveryLog().warning("[AVD] " + strategy.label() + " returned no results");
            continue;
        }
        avdDiscoveryLog().info("[AVD] " + strategy.label() + " returned " + std::to_string(names.size()) + " AVD(s)");
        if (strategy.source() == AvdListingSource::avdFolder)
            avdDiscoveryLog().warning("[AVD] List read from the AVD folder — the emulator never answered, so these devices are "
                          "unverified");
        // Asked only once there are names to match. With an empty adbPath the map is empty, and
        // the AVDs are still reported, just without serials.
        const auto running = EmulatorResolver(runner_).runningEmulatorsByAvdName(adbPath, stop);
        return AvdStatus::found(AvdConfigLoader(locator_).makeAvdInfos(names, running), strategy.source());
    }
    avdDiscoveryLog().error("[AVD] No AVDs found by any method");
    return AvdStatus::notFound();
}

} // namespace kelvora
