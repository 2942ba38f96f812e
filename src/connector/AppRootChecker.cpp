#include "connector/AppRootChecker.h"

#include "devices/android/adb/ADBClient.h"
#include "devices/android/avd/AvdDiscovery.h"
#include "support/Text.h"

namespace kelvora {

std::string_view toRaw(ConnectorRootCheck::Source source) {
    switch (source) {
    case ConnectorRootCheck::Source::probe: return "probe";
    case ConnectorRootCheck::Source::image: return "image";
    case ConnectorRootCheck::Source::unknown: break;
    }
    return "unknown";
}

std::optional<bool> rootVerdict(const std::optional<std::string>& debuggable,
                                const std::optional<std::string>& buildType) {
    const std::string d = text::trimWhitespaceAndNewlines(debuggable.value_or(""));
    if (d == "1") return true;
    if (d == "0") return false;
    const std::string type = text::lowercased(text::trimWhitespaceAndNewlines(buildType.value_or("")));
    if (type.empty()) return std::nullopt;
    return type != "user";
}

AppRootChecker::AppRootChecker(AndroidSDKLocator locator, AndroidToolRunner& runner)
    : locator_(std::move(locator)), runner_(runner) {}

ConnectorRootCheck AppRootChecker::probe(ADBClient& adb, const std::string& serial, const std::string& reportedId,
                                         std::stop_token stop) {
    const ConnectorRootCheck unknown{reportedId, std::nullopt, ConnectorRootCheck::Source::unknown, std::nullopt};
    if (stop.stop_requested()) return unknown;
    const auto debuggable = adb.getProperty(serial, "ro.debuggable", stop);
    if (stop.stop_requested()) return unknown;
    auto buildType = adb.getProperty(serial, "ro.build.type", stop);
    if (buildType) buildType = text::trimWhitespaceAndNewlines(*buildType);
    const auto verdict = rootVerdict(debuggable, buildType);
    return {reportedId, verdict, verdict ? ConnectorRootCheck::Source::probe : ConnectorRootCheck::Source::unknown,
            buildType};
}

ConnectorRootCheck AppRootChecker::checkRoot(const std::string& deviceId, std::stop_token stop) {
    const ConnectorRootCheck unknown{deviceId, std::nullopt, ConnectorRootCheck::Source::unknown, std::nullopt};
    const std::string adbPath = locator_.locateAdb().path;
    ADBClient adb([adbPath] { return adbPath; }, runner_);

    for (const auto& device : adb.devices(stop))
        if (device.serial == deviceId) return probe(adb, deviceId, deviceId, stop);
    if (stop.stop_requested()) return unknown;

    const auto status = AvdDiscovery(locator_, runner_).discoverAvds(adbPath, stop);
    if (stop.stop_requested() || !status.isFound()) return unknown;
    for (const auto& avd : status.avds()) {
        if (avd.name != deviceId) continue;
        if (avd.isRunning && avd.emulatorSerial) return probe(adb, *avd.emulatorSerial, deviceId, stop);
        return {deviceId, avd.rootCapable(), ConnectorRootCheck::Source::image, avd.systemImageVariant()};
    }
    return unknown;
}

} // namespace kelvora
