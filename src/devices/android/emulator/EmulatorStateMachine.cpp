/*
 * Works out the next state from the current one and the latest observation, in three cases: not
 * listed, listed but offline, listed and online. Nothing is remembered between calls, so the
 * caller must keep the result and pass it in next time.
 */
#include "devices/android/emulator/EmulatorStateMachine.h"

namespace kelvora {

EmulatorRuntimeState EmulatorStateMachine::reduce(const EmulatorRuntimeState& current,
                                                  const std::optional<EmulatorSnapshot>& snapshot) const {
    using K = EmulatorRuntimeState::Kind;
    using S = EmulatorRuntimeState;
    const auto k = current.kind();
    if (!snapshot) {
        switch (k) {
        case K::visibleInAdb:
        case K::booting:
        // Vanishing from here is unexpected, hence lost with the serial it had; vanishing while
        // stopping is the expected end, hence stopped.
        case K::running: return S::lost(current.serial());
        case K::stopping:
        case K::unknown: return S::stopped();
        case K::lost:
        case K::failed:
        case K::stopped:
        case K::starting: return current;
        }
        return current;
    }
    const auto& serial = snapshot->serial;
    const bool booted = snapshot->isBootCompleted;
    if (snapshot->isOffline) {
        switch (k) {
        // Only running is lost by going offline; visibleInAdb and booting keep their state.
        case K::running: return S::lost(current.serial());
        case K::unknown:
        case K::stopped:
        case K::starting: return S::visibleInAdb(serial);
        default: return current;
        }
    }
    switch (k) {
    case K::visibleInAdb:
    case K::booting: return booted ? S::running(serial) : S::booting(serial);
    // Stays running even when this snapshot says the boot is not complete; only the serial is
    // refreshed.
    case K::running: return S::running(serial);
    case K::stopping: return S::stopping(serial);
    case K::lost:
    case K::failed:
    case K::unknown:
    case K::stopped:
    case K::starting: return booted ? S::running(serial) : S::visibleInAdb(serial);
    }
    return current;
}

} // namespace kelvora
