/*
 * Renders a device state as log text, showing the one detail its kind carries, if it has one.
 */
#include "domain/DeviceRuntimeState.h"

namespace kelvora {

std::string DeviceRuntimeState::description() const {
    switch (kind_) {
    case Kind::booting: return "booting(deviceId: " + deviceId_.value_or("") + ")";
    case Kind::running: return "running(deviceId: " + deviceId_.value_or("") + ")";
    case Kind::stopping: return "stopping(deviceId: " + deviceId_.value_or("") + ")";
    // An absent id is legitimate for this kind and prints as "nil"; the factories of the kinds
    // above require one.
    case Kind::lost: return "lost(lastKnownDeviceId: " + deviceId_.value_or("nil") + ")";
    case Kind::failed: return "failed(reason: " + reason_.value_or("") + ")";
    case Kind::unknown: return "unknown";
    case Kind::stopped: return "stopped";
    case Kind::starting: return "starting";
    }
    return {};
}

} // namespace kelvora
