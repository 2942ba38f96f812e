/*
 * Holds the values that pass between observation, state and announcement: a snapshot moves a
 * state, and transitionEvent turns a pair of states into at most one event. State and event share
 * one shape, a kind plus a single optional string whose meaning depends on the kind. Their
 * constructors are private, so the named factories are what pairs a kind with its payload. The
 * accessors check the kind before handing out the payload, so asking for the wrong one gives an
 * empty answer instead of a misleading string.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace kelvora {

// An emulator is known by the name of the AVD it runs.
struct EmulatorIdentity {
    std::string avdName;
    friend bool operator==(const EmulatorIdentity&, const EmulatorIdentity&) = default;
};

// One observation of one emulator that adb lists.
struct EmulatorSnapshot {
    std::string serial;
    std::optional<std::string> avdName;
    bool isVisibleInAdb = true;
    // Has an effect in EmulatorStateMachine::reduce only while isOffline is false.
    bool isBootCompleted = false;
    // Outranks isBootCompleted in EmulatorStateMachine::reduce: a running emulator seen offline
    // becomes lost although adb still lists it.
    bool isOffline = false;
    friend bool operator==(const EmulatorSnapshot&, const EmulatorSnapshot&) = default;
};

// What is currently held true of one emulator. Equality covers kind and payload, so
// running(emulator-5554) and running(emulator-5556) are different states, and moving between them
// counts as a change.
class EmulatorRuntimeState {
public:
    enum class Kind { visibleInAdb, booting, running, stopping, lost, failed, unknown, stopped, starting };

    static EmulatorRuntimeState visibleInAdb(std::string serial) { return {Kind::visibleInAdb, std::move(serial)}; }
    static EmulatorRuntimeState booting(std::string serial) { return {Kind::booting, std::move(serial)}; }
    static EmulatorRuntimeState running(std::string serial) { return {Kind::running, std::move(serial)}; }
    static EmulatorRuntimeState stopping(std::string serial) { return {Kind::stopping, std::move(serial)}; }
    // The payload is kept as given, so lastKnownSerial() can tell "no serial known" from an empty
    // one.
    static EmulatorRuntimeState lost(std::optional<std::string> lastKnownSerial) {
        return {Kind::lost, std::move(lastKnownSerial)};
    }
    static EmulatorRuntimeState failed(std::string reason) { return {Kind::failed, std::move(reason)}; }
    static EmulatorRuntimeState unknown() { return {Kind::unknown, std::nullopt}; }
    static EmulatorRuntimeState stopped() { return {Kind::stopped, std::nullopt}; }
    static EmulatorRuntimeState starting() { return {Kind::starting, std::nullopt}; }

    Kind kind() const { return kind_; }
    // The serial of visibleInAdb, booting, running and stopping; empty otherwise.
    std::string serial() const { return hasSerial() ? payload_.value_or(std::string()) : std::string(); }
    // The kinds whose payload is a current serial. The serial in lost is only the last one known,
    // so it is not offered here. A new kind that carries a serial must be added, or serial() will
    // return empty text for it.
    bool hasSerial() const {
        return kind_ == Kind::visibleInAdb || kind_ == Kind::booting || kind_ == Kind::running || kind_ == Kind::stopping;
    }
    // The payload of lost.
    std::optional<std::string> lastKnownSerial() const { return kind_ == Kind::lost ? payload_ : std::nullopt; }
    // The payload of failed.
    std::string reason() const { return kind_ == Kind::failed ? payload_.value_or(std::string()) : std::string(); }
    // "running(emulator-5554)", "lost(nil)", "stopped".
    std::string toString() const;

    friend bool operator==(const EmulatorRuntimeState&, const EmulatorRuntimeState&) = default;

private:
    EmulatorRuntimeState(Kind kind, std::optional<std::string> payload) : kind_(kind), payload_(std::move(payload)) {}
    Kind kind_;
    // A serial, a last known serial or a failure reason, as kind_ decides; nullopt for unknown,
    // stopped and starting.
    std::optional<std::string> payload_;
};

// A change to tell others about. Unlike a state it carries the identity of the emulator, so it can
// be understood without knowing where it came from.
class EmulatorLifecycleEvent {
public:
    enum class Kind { appeared, bootCompleted, running, stopping, stopped, lost, failed };

    static EmulatorLifecycleEvent appeared(EmulatorIdentity i, std::string serial) {
        return {Kind::appeared, std::move(i), std::move(serial)};
    }
    static EmulatorLifecycleEvent bootCompleted(EmulatorIdentity i, std::string serial) {
        return {Kind::bootCompleted, std::move(i), std::move(serial)};
    }
    static EmulatorLifecycleEvent running(EmulatorIdentity i, std::string serial) {
        return {Kind::running, std::move(i), std::move(serial)};
    }
    static EmulatorLifecycleEvent stopping(EmulatorIdentity i, std::string serial) {
        return {Kind::stopping, std::move(i), std::move(serial)};
    }
    // Carries the identity alone; serial() is empty, so a receiver has to find the emulator by its
    // AVD name.
    static EmulatorLifecycleEvent stopped(EmulatorIdentity i) { return {Kind::stopped, std::move(i), std::nullopt}; }
    static EmulatorLifecycleEvent lost(EmulatorIdentity i, std::optional<std::string> lastKnownSerial) {
        return {Kind::lost, std::move(i), std::move(lastKnownSerial)};
    }
    static EmulatorLifecycleEvent failed(EmulatorIdentity i, std::string reason) {
        return {Kind::failed, std::move(i), std::move(reason)};
    }

    Kind kind() const { return kind_; }
    // Refers into the event, so it must not be kept longer than the event lives; copy it when the
    // event is a temporary.
    const EmulatorIdentity& identity() const { return identity_; }
    // The serial of appeared, bootCompleted, running and stopping; empty otherwise.
    std::string serial() const {
        // Keeps other payloads from passing as a live serial: an event built with failed(i, "no
        // disk") answers "" here and "no disk" from reason().
        const bool has = kind_ == Kind::appeared || kind_ == Kind::bootCompleted || kind_ == Kind::running ||
                         kind_ == Kind::stopping;
        return has ? payload_.value_or(std::string()) : std::string();
    }
    std::optional<std::string> lastKnownSerial() const { return kind_ == Kind::lost ? payload_ : std::nullopt; }
    std::string reason() const { return kind_ == Kind::failed ? payload_.value_or(std::string()) : std::string(); }
    // "appeared(Pixel_7, emulator-5554)", "stopped(Pixel_7)", "lost(Pixel_7, nil)".
    std::string toString() const;

    friend bool operator==(const EmulatorLifecycleEvent&, const EmulatorLifecycleEvent&) = default;

private:
    EmulatorLifecycleEvent(Kind kind, EmulatorIdentity identity, std::optional<std::string> payload)
        : kind_(kind), identity_(std::move(identity)), payload_(std::move(payload)) {}
    Kind kind_;
    EmulatorIdentity identity_;
    std::optional<std::string> payload_;
};

// The event that announces a change of state, or none. Called only when the states differ.
std::optional<EmulatorLifecycleEvent> transitionEvent(const EmulatorIdentity& identity,
                                                      const EmulatorRuntimeState& from,
                                                      const EmulatorRuntimeState& to);

} // namespace kelvora

// Lets an identity be a key in unordered containers. Equal identities must hash alike, so a field
// added to EmulatorIdentity may enter the hash only if operator== compares it too.
template <>
struct std::hash<kelvora::EmulatorIdentity> {
    std::size_t operator()(const kelvora::EmulatorIdentity& i) const noexcept {
        return std::hash<std::string>{}(i.avdName);
    }
};
