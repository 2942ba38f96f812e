#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kelvora {

// One simulator device as the catalogue lists it. Equality covers every field, so two
// listings of one device in different states differ; code that looks for a device compares
// `udid`.
struct SimulatorInfo {
    std::string udid;
    std::string name;
    std::string deviceTypeIdentifier;
    std::string runtimeIdentifier;
    std::string runtimeVersion;
    std::int64_t osMajor = 0;
    std::int64_t osMinor = 0;
    bool isAvailable = false;
    std::optional<std::string> availabilityError;
    std::optional<std::string> dataPath;
    std::string state;  // "Booted", "Booting", "Shutdown", "Shutting Down", "Creating", or other text

    const std::string& id() const { return udid; }

    // The device type for display and sorting: "iPhone 15 Pro" for
    // "com.apple.CoreSimulator.SimDeviceType.iPhone-15-Pro"; any other identifier unchanged.
    std::string deviceTypeName() const;
    // Sort rank: 0 booted, 1 in transition, 3 other states, 4 unavailable.
    int stateOrder() const;

    // (major, minor) of a dotted version: "17.2.1" gives (17, 2), "18" (18, 0); pieces that are
    // not whole signed decimal numbers are skipped, so "x.17.4" gives (17, 4).
    static std::pair<std::int64_t, std::int64_t> parseOSVersion(std::string_view version);

    friend bool operator==(const SimulatorInfo&, const SimulatorInfo&) = default;
};

} // namespace kelvora

template <>
struct std::hash<kelvora::SimulatorInfo> {
    std::size_t operator()(const kelvora::SimulatorInfo& s) const noexcept;
};
