#pragma once

#include <optional>
#include <string>

namespace kelvora {

// The current state of one device, in the vocabulary both device supervisors answer with.
class DeviceRuntimeState {
public:
    enum class Kind { booting, running, stopping, lost, failed, unknown, stopped, starting };

    static DeviceRuntimeState booting(std::string deviceId) { return {Kind::booting, std::move(deviceId), {}}; }
    static DeviceRuntimeState running(std::string deviceId) { return {Kind::running, std::move(deviceId), {}}; }
    static DeviceRuntimeState stopping(std::string deviceId) { return {Kind::stopping, std::move(deviceId), {}}; }
    static DeviceRuntimeState lost(std::optional<std::string> lastKnownDeviceId) {
        return {Kind::lost, std::move(lastKnownDeviceId), {}};
    }
    static DeviceRuntimeState failed(std::string reason) { return {Kind::failed, {}, std::move(reason)}; }
    static DeviceRuntimeState unknown() { return {Kind::unknown, {}, {}}; }
    static DeviceRuntimeState stopped() { return {Kind::stopped, {}, {}}; }
    static DeviceRuntimeState starting() { return {Kind::starting, {}, {}}; }

    Kind kind() const { return kind_; }
    // The id of booting, running and stopping; the last known id of lost.
    const std::optional<std::string>& deviceId() const { return deviceId_; }
    // The reason of failed.
    const std::optional<std::string>& reason() const { return reason_; }

    // For log lines: "running(deviceId: emulator-5554)", "unknown".
    std::string description() const;

    friend bool operator==(const DeviceRuntimeState&, const DeviceRuntimeState&) = default;

private:
    DeviceRuntimeState(Kind kind, std::optional<std::string> deviceId, std::optional<std::string> reason)
        : kind_(kind), deviceId_(std::move(deviceId)), reason_(std::move(reason)) {}

    Kind kind_;
    std::optional<std::string> deviceId_;
    std::optional<std::string> reason_;
};

} // namespace kelvora
