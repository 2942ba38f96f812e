/*
 * Turns a previous state and one observation into the next state, and a change of state into its
 * event. reduce() tests the observation in a fixed order: absent, transitioning, shut down,
 * booted, anything else. Within each case the previous kind decides, so that a requested start or
 * stop is not undone by a listing that lags behind it.
 */
#include "devices/ios/SimulatorStateMachine.h"

namespace kelvora {

namespace {

using Kind = DeviceRuntimeState::Kind;

bool hasDevice(Kind k) { return k == Kind::booting || k == Kind::running; }

std::string idOf(const DeviceRuntimeState& s) { return s.deviceId().value_or(std::string()); }

} // namespace

DeviceRuntimeState SimulatorStateMachine::reduce(const DeviceRuntimeState& previous,
                                                 const std::optional<SimulatorSnapshot>& snapshot) const {
    const auto kind = previous.kind();

    // The simulator is not listed (any more).
    if (!snapshot) {
        // A device that vanishes while in use is lost; one that was stopping has simply finished.
        // The kinds not tested here stay as they are.
        if (hasDevice(kind)) return DeviceRuntimeState::lost(previous.deviceId());
        if (kind == Kind::stopping || kind == Kind::unknown) return DeviceRuntimeState::stopped();
        return previous;
    }

    const auto& s = *snapshot;
    if (s.isTransitioning) {
        if (s.bootState == "Creating") return DeviceRuntimeState::starting();
        // Keeps the id the device already had; the other kinds take the UDID from the snapshot.
        if (hasDevice(kind) || kind == Kind::stopping) return DeviceRuntimeState::stopping(idOf(previous));
        return DeviceRuntimeState::stopping(s.udid);
    }

    if (s.bootState == "Shutdown") {
        // A running device found shut down, with no `stopping` in between, is lost. If the next
        // poll still says "Shutdown", lost becomes stopped.
        if (hasDevice(kind)) return DeviceRuntimeState::lost(previous.deviceId());
        // The boot command may not show in the listing yet.
        if (kind == Kind::starting) return previous;
        return DeviceRuntimeState::stopped();
    }

    if (s.isBooted) {
        // Once running, a failed readiness check does not send it back to booting.
        if (kind == Kind::running) return DeviceRuntimeState::running(s.udid);
        if (kind == Kind::stopping) return DeviceRuntimeState::stopping(s.udid);
        // Both checks are needed: reachable without the home screen is still booting, and a later
        // poll with both gives running and so bootCompleted.
        const bool ready = s.isReachable && s.readinessChecksPassed;
        return ready ? DeviceRuntimeState::running(s.udid) : DeviceRuntimeState::booting(s.udid);
    }

    // Booting, or a state this machine does not name.
    if (kind == Kind::stopping || kind == Kind::running) return previous;
    return DeviceRuntimeState::booting(s.udid);
}

std::optional<DeviceLifecycleEvent> SimulatorStateMachine::lifecycleEvent(const SimulatorIdentity& identity,
                                                                          const DeviceRuntimeState& from,
                                                                          const DeviceRuntimeState& to) {
    const auto& name = identity.udid;
    switch (to.kind()) {
    case Kind::booting:
        if (hasDevice(from.kind())) return std::nullopt;
        return DeviceLifecycleEvent::appeared(name, idOf(to), Platform::iOS);
    case Kind::running:
        // Only booting to running completes a boot; a simulator first seen ready goes from unknown
        // to running and is announced as `running`.
        if (from.kind() == Kind::booting) return DeviceLifecycleEvent::bootCompleted(name, idOf(to), Platform::iOS);
        return DeviceLifecycleEvent::running(name, idOf(to), Platform::iOS);
    case Kind::stopping:
        return DeviceLifecycleEvent::stopping(name, idOf(to), Platform::iOS);
    case Kind::lost:
        return DeviceLifecycleEvent::lost(name, to.deviceId(), Platform::iOS);
    case Kind::failed:
        return DeviceLifecycleEvent::failed(name, to.reason().value_or(std::string()), Platform::iOS);
    case Kind::stopped:
        return DeviceLifecycleEvent::stopped(name, Platform::iOS);
    case Kind::unknown:
    case Kind::starting:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace kelvora
