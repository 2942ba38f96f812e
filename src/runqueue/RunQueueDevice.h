#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <variant>

#include "devices/android/avd/AvdInfo.h"
#include "devices/ios/SimulatorInfo.h"

namespace kelvora {

// The device every case of a queued execution runs on: an AVD or a simulator. Two values are
// equal only when their snapshots are.
class RunQueueDevice {
public:
    static RunQueueDevice android(AvdInfo avd) { return RunQueueDevice(std::move(avd)); }
    static RunQueueDevice ios(SimulatorInfo simulator) { return RunQueueDevice(std::move(simulator)); }

    bool isAndroid() const { return std::holds_alternative<AvdInfo>(device_); }
    const AvdInfo* avd() const { return std::get_if<AvdInfo>(&device_); }
    const SimulatorInfo* simulator() const { return std::get_if<SimulatorInfo>(&device_); }

    // "avd:" and the AVD name, or "sim:" and the simulator's UDID.
    std::string id() const { return isAndroid() ? "avd:" + avd()->name : "sim:" + simulator()->udid; }
    // The AVD's display name or the simulator's name.
    std::string label() const { return isAndroid() ? avd()->displayName : simulator()->name; }

    friend bool operator==(const RunQueueDevice&, const RunQueueDevice&) = default;

private:
    explicit RunQueueDevice(std::variant<AvdInfo, SimulatorInfo> device) : device_(std::move(device)) {}
    std::variant<AvdInfo, SimulatorInfo> device_;
};

} // namespace kelvora

// The case (0 android, 1 ios), then the payload's own hash.
template <>
struct std::hash<kelvora::RunQueueDevice> {
    std::size_t operator()(const kelvora::RunQueueDevice& d) const noexcept {
        const std::size_t payload = d.isAndroid() ? std::hash<kelvora::AvdInfo>{}(*d.avd())
                                                  : std::hash<kelvora::SimulatorInfo>{}(*d.simulator());
        return (d.isAndroid() ? 0u : 1u) ^ (payload + 0x9e3779b97f4a7c15ull + (payload << 6) + (payload >> 2));
    }
};
