/*
 * Renders states and events as text and decides which change of state is worth announcing.
 * transitionEvent goes by the new state; the old one matters just when the new one is visibleInAdb
 * or running. The event takes its serial or reason from the new state, so it relies on the
 * accessors answering for that kind.
 */
#include "devices/android/emulator/EmulatorRuntimeModel.h"

namespace kelvora {

namespace {

// Absent and empty stay apart in the text: no serial gives "nil", an empty one gives nothing
// between the brackets.
std::string optionalText(const std::optional<std::string>& s) { return s ? *s : "nil"; }

} // namespace

std::string EmulatorRuntimeState::toString() const {
    switch (kind_) {
    case Kind::visibleInAdb: return "visibleInAdb(" + serial() + ")";
    case Kind::booting: return "booting(" + serial() + ")";
    case Kind::running: return "running(" + serial() + ")";
    case Kind::stopping: return "stopping(" + serial() + ")";
    case Kind::lost: return "lost(" + optionalText(payload_) + ")";
    case Kind::failed: return "failed(" + reason() + ")";
    case Kind::unknown: return "unknown";
    case Kind::stopped: return "stopped";
    case Kind::starting: return "starting";
    }
    // Reached only with a value outside the enum. The switch has no default, so a compiler can
    // warn when a new kind is not handled.
    return {};
}

std::string EmulatorLifecycleEvent::toString() const {
    const auto& name = identity_.avdName;
    switch (kind_) {
    case Kind::appeared: return "appeared(" + name + ", " + serial() + ")";
    case Kind::bootCompleted: return "bootCompleted(" + name + ", " + serial() + ")";
    case Kind::running: return "running(" + name + ", " + serial() + ")";
    case Kind::stopping: return "stopping(" + name + ", " + serial() + ")";
    case Kind::stopped: return "stopped(" + name + ")";
    case Kind::lost: return "lost(" + name + ", " + optionalText(payload_) + ")";
    case Kind::failed: return "failed(" + name + ", " + reason() + ")";
    }
    return {};
}

std::optional<EmulatorLifecycleEvent> transitionEvent(const EmulatorIdentity& identity,
                                                      const EmulatorRuntimeState& from,
                                                      const EmulatorRuntimeState& to) {
    using K = EmulatorRuntimeState::Kind;
    switch (to.kind()) {
    case K::visibleInAdb:
        // An emulator already seen through adb is not announced again: booting to visibleInAdb
        // gives no event, while lost or stopped to visibleInAdb gives appeared.
        if (from.kind() == K::visibleInAdb || from.kind() == K::booting || from.kind() == K::running)
            return std::nullopt;
        return EmulatorLifecycleEvent::appeared(identity, to.serial());
    case K::booting: return EmulatorLifecycleEvent::appeared(identity, to.serial());
    case K::running:
        // Only the step from booting counts as a finished boot. Going from lost or visibleInAdb
        // straight to running gives the plain running event, since no booting state came before
        // it.
        if (from.kind() == K::booting) return EmulatorLifecycleEvent::bootCompleted(identity, to.serial());
        return EmulatorLifecycleEvent::running(identity, to.serial());
    case K::stopping: return EmulatorLifecycleEvent::stopping(identity, to.serial());
    case K::lost: return EmulatorLifecycleEvent::lost(identity, to.lastKnownSerial());
    case K::failed: return EmulatorLifecycleEvent::failed(identity, to.reason());
    case K::stopped: return EmulatorLifecycleEvent::stopped(identity);
    // These two have no event of their own, so entering them is silent.
    case K::unknown:
    case K::starting: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace kelvora
