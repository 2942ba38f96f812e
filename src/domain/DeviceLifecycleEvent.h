#pragma once

#include <optional>
#include <string>

#include "domain/Platform.h"

namespace kelvora {

// One change of one device, in the vocabulary both device supervisors publish.
class DeviceLifecycleEvent {
public:
    enum class Kind { appeared, bootCompleted, running, stopping, stopped, lost, failed };

    static DeviceLifecycleEvent appeared(std::string deviceName, std::string deviceId, Platform platform);
    static DeviceLifecycleEvent bootCompleted(std::string deviceName, std::string deviceId, Platform platform);
    static DeviceLifecycleEvent running(std::string deviceName, std::string deviceId, Platform platform);
    static DeviceLifecycleEvent stopping(std::string deviceName, std::string deviceId, Platform platform);
    // A stopped device has no id any more.
    static DeviceLifecycleEvent stopped(std::string deviceName, Platform platform);
    static DeviceLifecycleEvent lost(std::string deviceName, std::optional<std::string> lastKnownDeviceId,
                                     Platform platform);
    static DeviceLifecycleEvent failed(std::string deviceName, std::string reason, Platform platform);

    Kind kind() const { return kind_; }
    const std::string& deviceName() const { return deviceName_; }
    Platform platform() const { return platform_; }
    // The id of appeared, bootCompleted, running and stopping; the last known id of lost.
    const std::optional<std::string>& deviceId() const { return deviceId_; }
    // The reason of failed.
    const std::optional<std::string>& reason() const { return reason_; }

    // For log lines: "running(deviceName: Pixel_7, deviceId: emulator-5554, platform: android)".
    std::string description() const;

    friend bool operator==(const DeviceLifecycleEvent&, const DeviceLifecycleEvent&) = default;

private:
    DeviceLifecycleEvent(Kind kind, std::string deviceName, std::optional<std::string> deviceId,
                         std::optional<std::string> reason, Platform platform)
        : kind_(kind), deviceName_(std::move(deviceName)), deviceId_(std::move(deviceId)),
          reason_(std::move(reason)), platform_(platform) {}

    Kind kind_;
    std::string deviceName_;
    std::optional<std::string> deviceId_;
    std::optional<std::string> reason_;
    Platform platform_;
};

} // namespace kelvora
