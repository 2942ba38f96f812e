#include "devices/ios/IosSimulatorCatalogProvider.h"

#include <algorithm>

#include "devices/ios/IosHostToolingLocator.h"
#include "devices/ios/SimctlClient.h"
#include "devices/ios/SimctlDeviceListing.h"
#include "devices/ios/SimulatorDiscoveryError.h"
#include "support/AppLogger.h"
#include "support/DecodingError.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;

const AppLogger& iosSimulatorCatalogProviderLog() {
    static const AppLogger logger("SimulatorCatalog");
    return logger;
}

bool isIosRuntimeKey(std::string_view key) {
    return key.find(".iOS-") != std::string_view::npos || key.find(".iOS.") != std::string_view::npos;
}

// "com.apple.CoreSimulator.SimRuntime.iOS-17-2" gives "17.2".
std::string versionFromKey(std::string_view key) {
    auto at = key.find("iOS-");
    if (at == std::string_view::npos) at = key.find("iOS.");
    std::string version(key.substr(at + 4));
    std::replace(version.begin(), version.end(), '-', '.');
    return version;
}

} // namespace

IosSimulatorCatalogProvider::RuntimeTable IosSimulatorCatalogProvider::runtimeTable(
    const std::vector<IosRuntime>& runtimes) {
    // simctl may list several builds under one identifier: the first listed wins.
    RuntimeTable table;
    for (const auto& r : runtimes) table.try_emplace(r.identifier, r);
    return table;
}

std::vector<SimulatorInfo> IosSimulatorCatalogProvider::parseSimulators(std::string_view listing,
                                                                         const RuntimeTable& runtimes) {
    SimctlDeviceListing decoded;
    try {
        decoded = SimctlDeviceListing::parse(listing, true);
    } catch (const std::exception& e) {
        iosSimulatorCatalogProviderLog().error("Failed to parse devices JSON: " + reasonOf(e));
        return {};
    }

    std::vector<SimulatorInfo> simulators;
    for (auto& runtime : decoded.runtimes) {
        if (runtime.devices.empty() || !isIosRuntimeKey(runtime.identifier)) continue;
        const auto known = runtimes.find(runtime.identifier);
        const std::string version = known != runtimes.end() ? known->second.version : versionFromKey(runtime.identifier);
        const auto [major, minor] = SimulatorInfo::parseOSVersion(version);
        for (auto& d : runtime.devices) {
            SimulatorInfo info;
            info.udid = std::move(d.udid);
            info.name = std::move(d.name);
            info.deviceTypeIdentifier = d.deviceTypeIdentifier.value_or(std::string());
            info.runtimeIdentifier = runtime.identifier;
            info.runtimeVersion = version;
            info.osMajor = major;
            info.osMinor = minor;
            info.isAvailable = d.isAvailable;
            info.availabilityError = std::move(d.availabilityError);
            info.dataPath = std::move(d.dataPath);
            info.state = std::move(d.state);
            simulators.push_back(std::move(info));
        }
    }

    std::stable_sort(simulators.begin(), simulators.end(), [](const SimulatorInfo& a, const SimulatorInfo& b) {
        if (a.isAvailable != b.isAvailable) return a.isAvailable;
        if (a.name != b.name) return a.name < b.name;  // UTF-8 byte order is code point order
        if (a.osMajor != b.osMajor) return a.osMajor > b.osMajor;
        return a.osMinor > b.osMinor;
    });
    return simulators;
}

std::string IosSimulatorCatalogProvider::listDevicesJSON(std::stop_token stop) {
    const auto r = SimctlClient::runSimctl({"simctl", "list", "devices", "-j"}, 15s, std::move(stop));
    if (r.exitCode != 0) {
        iosSimulatorCatalogProviderLog().error("simctl list devices exited with " + std::to_string(r.exitCode) + ": " + r.stderr);
        throw SimulatorDiscoveryError::simctlFailed(r.exitCode, r.stderr);
    }
    return r.stdout;
}

std::vector<SimulatorInfo> IosSimulatorCatalogProvider::discover(std::stop_token stop) {
    iosSimulatorCatalogProviderLog().info("Starting iOS simulator discovery...");
    const auto table = runtimeTable(IosHostToolingLocator::discoverRuntimes(stop));
    const auto listing = listDevicesJSON(stop);
    auto simulators = parseSimulators(listing, table);
    iosSimulatorCatalogProviderLog().info("Discovered " + std::to_string(simulators.size()) + " iOS simulator(s)");
    return simulators;
}

IosSimulatorCatalogProvider::SimulatorStatus IosSimulatorCatalogProvider::status(std::stop_token stop) {
    std::vector<SimulatorInfo> simulators;
    try {
        simulators = discover(std::move(stop));
    } catch (const std::exception& e) {
        iosSimulatorCatalogProviderLog().error(std::string("Simulator discovery failed: ") + e.what());
        return SimulatorStatus::notFound();
    }
    if (simulators.empty()) return SimulatorStatus::notFound();
    return SimulatorStatus::found(std::move(simulators));
}

} // namespace kelvora
