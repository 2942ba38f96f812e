/*
 * Derives display, sorting and version values from a simulator's fields and hashes the whole
 * record. The hash mixes in the same fields that the defaulted equality compares, so a field added
 * to the struct should be added there too.
 */
#include "devices/ios/SimulatorInfo.h"

#include <vector>

#include "support/NumberText.h"

namespace kelvora {

namespace {

constexpr std::string_view kDeviceTypePrefix = "com.apple.CoreSimulator.SimDeviceType.";

} // namespace

std::string SimulatorInfo::deviceTypeName() const {
    if (!deviceTypeIdentifier.starts_with(kDeviceTypePrefix)) return deviceTypeIdentifier;
    std::string name = deviceTypeIdentifier.substr(kDeviceTypePrefix.size());
    for (char& c : name)
        if (c == '-') c = ' ';
    return name;
}

// Availability is tested first, so an unavailable simulator ranks 4 even when its state is
// "Booted".
int SimulatorInfo::stateOrder() const {
    if (!isAvailable) return 4;
    if (state == "Booted") return 0;
    if (state == "Shutting Down" || state == "Creating" || state == "Booting") return 1;
    return 3;
}

// Stops after two numbers: for "17.2.1" the last piece is never read. Missing numbers become 0, so
// an empty text gives (0, 0).
std::pair<std::int64_t, std::int64_t> SimulatorInfo::parseOSVersion(std::string_view version) {
    std::vector<std::int64_t> numbers;
    std::size_t start = 0;
    while (start <= version.size() && numbers.size() < 2) {
        auto end = version.find('.', start);
        if (end == std::string_view::npos) end = version.size();
        const auto piece = version.substr(start, end - start);
        if (!piece.empty())
            if (auto n = parseWholeDecimal(piece)) numbers.push_back(*n);
        // For the last piece, end equals the size, so this step moves start past it and ends the
        // loop.
        start = end + 1;
    }
    return {numbers.size() > 0 ? numbers[0] : 0, numbers.size() > 1 ? numbers[1] : 0};
}

} // namespace kelvora

std::size_t std::hash<kelvora::SimulatorInfo>::operator()(const kelvora::SimulatorInfo& s) const noexcept {
    std::size_t h = std::hash<std::string>{}(s.udid);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>{}(s.name));
    mix(std::hash<std::string>{}(s.deviceTypeIdentifier));
    mix(std::hash<std::string>{}(s.runtimeIdentifier));
    mix(std::hash<std::string>{}(s.runtimeVersion));
    mix(std::hash<std::int64_t>{}(s.osMajor));
    mix(std::hash<std::int64_t>{}(s.osMinor));
    mix(std::hash<bool>{}(s.isAvailable));
    // An absent value mixes in 0 and a present one its hash plus 1, which keeps none and an empty
    // text apart in practice.
    mix(s.availabilityError ? std::hash<std::string>{}(*s.availabilityError) + 1 : 0);
    mix(s.dataPath ? std::hash<std::string>{}(*s.dataPath) + 1 : 0);
    mix(std::hash<std::string>{}(s.state));
    return h;
}
