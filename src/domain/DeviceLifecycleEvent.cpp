/*
 * Builds device lifecycle events and renders them as log text. The factories are the way to a new
 * event from outside the class, since the constructor is private; each fills just the optional
 * fields its kind has, and description() relies on that to choose what to print.
 */
#include "domain/DeviceLifecycleEvent.h"

namespace kelvora {

using Kind = DeviceLifecycleEvent::Kind;

DeviceLifecycleEvent DeviceLifecycleEvent::appeared(std::string name, std::string id, Platform platform) {
    return {Kind::appeared, std::move(name), std::move(id), std::nullopt, platform};
}
DeviceLifecycleEvent DeviceLifecycleEvent::bootCompleted(std::string name, std::string id, Platform platform) {
    return {Kind::bootCompleted, std::move(name), std::move(id), std::nullopt, platform};
}
DeviceLifecycleEvent DeviceLifecycleEvent::running(std::string name, std::string id, Platform platform) {
    return {Kind::running, std::move(name), std::move(id), std::nullopt, platform};
}
DeviceLifecycleEvent DeviceLifecycleEvent::stopping(std::string name, std::string id, Platform platform) {
    return {Kind::stopping, std::move(name), std::move(id), std::nullopt, platform};
}
DeviceLifecycleEvent DeviceLifecycleEvent::stopped(std::string name, Platform platform) {
    return {Kind::stopped, std::move(name), std::nullopt, std::nullopt, platform};
}
// The id may be absent here, when the device was lost before one was known.
DeviceLifecycleEvent DeviceLifecycleEvent::lost(std::string name, std::optional<std::string> lastKnownId,
                                                Platform platform) {
    return {Kind::lost, std::move(name), std::move(lastKnownId), std::nullopt, platform};
}
DeviceLifecycleEvent DeviceLifecycleEvent::failed(std::string name, std::string reason, Platform platform) {
    return {Kind::failed, std::move(name), std::nullopt, std::move(reason), platform};
}

std::string DeviceLifecycleEvent::description() const {
    // Indexed by the numeric value of Kind, so the order must match the enumerators; a new kind
    // needs its name at the same position.
    static constexpr const char* names[] = {"appeared", "bootCompleted", "running", "stopping",
                                            "stopped",  "lost",          "failed"};
    std::string out = std::string(names[static_cast<int>(kind_)]) + "(deviceName: " + deviceName_;
    // A lost event prints its id field even when empty: "lost(deviceName: Pixel_7,
    // lastKnownDeviceId: nil, platform: android)". Other kinds leave a missing id out.
    if (kind_ == Kind::lost) out += ", lastKnownDeviceId: " + deviceId_.value_or("nil");
    else if (deviceId_) out += ", deviceId: " + *deviceId_;
    if (reason_) out += ", reason: " + *reason_;
    return out + ", platform: " + std::string(toRaw(platform_)) + ")";
}

} // namespace kelvora
