/*
 * Translates emulator states and events into the device forms, case by case and without keeping
 * any state. Serials and failure reasons are passed through, and events are named by the AVD name
 * of their identity.
 */
#include "devices/android/emulator/EmulatorDeviceMapping.h"

namespace kelvora {

DeviceRuntimeState toDeviceRuntimeState(const EmulatorRuntimeState& state) {
    using K = EmulatorRuntimeState::Kind;
    // The switch has no default, so a compiler can warn when a new kind is left out.
    switch (state.kind()) {
    case K::visibleInAdb:
    case K::booting: return DeviceRuntimeState::booting(state.serial());
    case K::running: return DeviceRuntimeState::running(state.serial());
    case K::stopping: return DeviceRuntimeState::stopping(state.serial());
    // A lost emulator has no current serial, so the last known one identifies it.
    case K::lost: return DeviceRuntimeState::lost(state.lastKnownSerial());
    case K::failed: return DeviceRuntimeState::failed(state.reason());
    case K::unknown: return DeviceRuntimeState::unknown();
    case K::stopped: return DeviceRuntimeState::stopped();
    case K::starting: return DeviceRuntimeState::starting();
    }
    // Reached only with a value outside the listed kinds.
    return DeviceRuntimeState::unknown();
}

DeviceLifecycleEvent toDeviceLifecycleEvent(const EmulatorLifecycleEvent& event) {
    using K = EmulatorLifecycleEvent::Kind;
    // A reference into the event, valid because the event outlives this call.
    const auto& name = event.identity().avdName;
    constexpr auto android = Platform::android;
    switch (event.kind()) {
    case K::appeared: return DeviceLifecycleEvent::appeared(name, event.serial(), android);
    case K::bootCompleted: return DeviceLifecycleEvent::bootCompleted(name, event.serial(), android);
    case K::running: return DeviceLifecycleEvent::running(name, event.serial(), android);
    case K::stopping: return DeviceLifecycleEvent::stopping(name, event.serial(), android);
    case K::stopped: return DeviceLifecycleEvent::stopped(name, android);
    case K::lost: return DeviceLifecycleEvent::lost(name, event.lastKnownSerial(), android);
    case K::failed: return DeviceLifecycleEvent::failed(name, event.reason(), android);
    }
    // The fallback here is stopped, whereas the state mapping above falls back to unknown.
    return DeviceLifecycleEvent::stopped(name, android);
}

} // namespace kelvora
