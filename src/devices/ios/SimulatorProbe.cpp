/*
 * Takes one simctl listing, indexes it by UDID and turns the requested simulators found there into
 * snapshots. Booted ones then go through the readiness checker on threads of their own, and the
 * results are gathered into a map once those threads have finished. A failed listing ends the
 * probe with an exception, while a failed readiness check only clears flags in its snapshot.
 */
#include "devices/ios/SimulatorProbe.h"

#include <thread>
#include <vector>

#include "devices/ios/SimctlClient.h"
#include "devices/ios/SimctlDeviceListing.h"
#include "devices/ios/SimulatorProbeError.h"
#include "support/AppLogger.h"
#include "support/DecodingError.h"

namespace kelvora {

namespace {

const AppLogger& simulatorProbeLog() {
    static const AppLogger logger("SimulatorProbe");
    return logger;
}

} // namespace

SimulatorProbe::SimulatorProbe(std::shared_ptr<const SimulatorReadinessChecking> readinessChecker,
                               Duration commandTimeout, Clock& clock)
    : readinessChecker_(std::move(readinessChecker)), commandTimeout_(commandTimeout), clock_(clock) {}

SimulatorProbing::Result SimulatorProbe::probe(const std::set<SimulatorIdentity>& identities, std::stop_token stop) {
    if (identities.empty()) return {};

    // Nothing here catches what runSimctl throws, so a timeout or a cancellation reaches the
    // caller as it is, not as a SimulatorProbeError.
    const auto r = SimctlClient::runSimctl({"simctl", "list", "devices", "-j"}, commandTimeout_, stop);
    if (r.exitCode != 0) {
        simulatorProbeLog().error("simctl list devices exited with " + std::to_string(r.exitCode) + ": " + r.stderr);
        throw SimulatorProbeError::simctlFailed(r.exitCode, r.stderr);
    }

    // An unreadable listing says nothing about which simulators exist: the probe fails
    // rather than report every simulator as gone.
    std::unordered_map<std::string, SimctlDeviceListing::Device> table;
    try {
        for (auto& runtime : SimctlDeviceListing::parse(r.stdout, false).runtimes)
            for (auto& device : runtime.devices) table.insert_or_assign(device.udid, std::move(device));
    } catch (const std::exception& e) {
        simulatorProbeLog().error("Failed to parse devices JSON: " + reasonOf(e));
        throw SimulatorProbeError::listingUndecodable(reasonOf(e));
    }
    simulatorProbeLog().debug("Probe parsed " + std::to_string(table.size()) + " iOS device(s), tracking " +
                std::to_string(identities.size()));

    // Read once, after the listing and before the readiness checks, so the snapshots of one probe
    // share a single time.
    const auto observedAt = clock_.now();
    std::vector<SimulatorSnapshot> snapshots;
    for (const auto& identity : identities) {
        const auto it = table.find(identity.udid);
        if (it == table.end()) continue;  // not listed: no snapshot
        SimulatorSnapshot s;
        s.udid = identity.udid;
        s.observedAt = observedAt;
        s.isPresent = true;
        s.bootState = it->second.state;
        s.isBooted = s.bootState == "Booted";
        s.isTransitioning = s.bootState == "Shutting Down" || s.bootState == "Creating";
        snapshots.push_back(std::move(s));
    }

    // SpringBoard is asked about only when the simulator is reachable. Exceptions must be caught
    // here, because one that leaves a thread's function ends the process. Both flags are cleared,
    // since isReachable may already be true when the second check throws.
    auto checkReadiness = [this, &stop](SimulatorSnapshot& s) {
        try {
            s.isReachable = readinessChecker_->isReachable(s.udid, stop);
            s.readinessChecksPassed = s.isReachable && readinessChecker_->isSpringBoardRunning(s.udid, stop);
        } catch (const std::exception&) {
            // A checker answers false for every failure; one that throws counts the same.
            s.isReachable = false;
            s.readinessChecksPassed = false;
        }
    };
    {
        // The checks of different booted simulators run side by side.
        std::vector<std::jthread> workers;
        // Each worker writes only to its own snapshot, through a reference, so the vector must not
        // grow while they run. The jthread destructors join at the end of this block, before the
        // snapshots are read below. The shared checker can be called from several threads at once.
        for (auto& s : snapshots)
            if (s.isBooted) workers.emplace_back([&checkReadiness, &s] { checkReadiness(s); });
    }

    Result result;
    for (auto& s : snapshots) {
        // The key copies the UDID before the snapshot that holds it is moved into the map.
        SimulatorIdentity identity{s.udid};
        result.insert_or_assign(std::move(identity), std::move(s));
    }
    simulatorProbeLog().debug("Collected " + std::to_string(result.size()) + " simulator snapshot(s)");
    return result;
}

} // namespace kelvora
