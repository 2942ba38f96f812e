#include "connector/AppDeviceCatalog.h"

#include "devices/android/adb/ADBClient.h"
#include "devices/android/avd/AvdDiscovery.h"
#include "devices/ios/IosSimulatorCatalogProvider.h"

namespace kelvora {

AppDeviceCatalog::AppDeviceCatalog(AndroidSDKLocator locator, AndroidToolRunner& runner, SimulatorLister simulators)
    : locator_(std::move(locator)), runner_(runner), simulators_(std::move(simulators)) {
    if (!simulators_)
        simulators_ = [](std::stop_token stop) { return IosSimulatorCatalogProvider::discover(std::move(stop)); };
}

ConnectorDevice AppDeviceCatalog::fromAvd(const AvdInfo& avd) {
    return {avd.name, "avd", avd.displayName, "android", std::nullopt, avd.androidVersion, true,
            avd.rootCapable(), avd.systemImageVariant()};
}

ConnectorDevice AppDeviceCatalog::fromSimulator(const SimulatorInfo& simulator) {
    return {simulator.udid, "sim", simulator.name, "ios", simulator.state, simulator.runtimeVersion,
            simulator.isAvailable, std::nullopt, std::nullopt};
}

ConnectorDevice AppDeviceCatalog::fromAdb(const ADBDevice& device) {
    return {device.serial, "adb", device.serial, "android", device.status, std::nullopt, device.status == "device",
            std::nullopt, std::nullopt};
}

std::vector<ConnectorDevice> AppDeviceCatalog::devices(std::stop_token stop) {
    const std::string adbPath = locator_.locateAdb().path;
    std::vector<ConnectorDevice> out;

    const auto avds = AvdDiscovery(locator_, runner_).discoverAvds(adbPath, stop);
    if (avds.isFound())
        for (const auto& avd : avds.avds()) out.push_back(fromAvd(avd));

    if (stop.stop_requested()) return out;
    try {
        for (const auto& simulator : simulators_(stop)) out.push_back(fromSimulator(simulator));
    } catch (const std::exception&) {
        // No simulators on this host, or simctl failed: the list goes on without them.
    }

    if (stop.stop_requested()) return out;
    ADBClient adb([adbPath] { return adbPath; }, runner_);
    for (const auto& device : adb.devices(stop)) out.push_back(fromAdb(device));
    return out;
}

} // namespace kelvora
