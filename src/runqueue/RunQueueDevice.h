#pragma once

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
