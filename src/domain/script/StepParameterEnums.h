#pragma once

#include <span>
#include <string>
#include <string_view>

#include "domain/script/ScriptEnum.h"

namespace kelvora {

// The enumerated parameters of a script step; raw names equal the case names.

// What the run does after the step's last attempt has failed.
enum class FailurePolicy { finishSession, pauseSession, ignore };
// The button of a system permission dialog that handlePermission taps.
enum class PermissionAction { allow, deny };
// What setPermissionAutoHandle switches on for the steps that follow.
enum class PermissionAutoMode { allow, deny, off };
enum class PinchDirection { in, out };
enum class SwipeDirection { left, right, up, down };

template <>
struct ScriptEnumTraits<FailurePolicy> {
    static std::span<const FailurePolicy> allCases();
    static std::string_view rawName(FailurePolicy value);
};
template <>
struct ScriptEnumTraits<PermissionAction> {
    static std::span<const PermissionAction> allCases();
    static std::string_view rawName(PermissionAction value);
};
template <>
struct ScriptEnumTraits<PermissionAutoMode> {
    static std::span<const PermissionAutoMode> allCases();
    static std::string_view rawName(PermissionAutoMode value);
};
template <>
struct ScriptEnumTraits<PinchDirection> {
    static std::span<const PinchDirection> allCases();
    static std::string_view rawName(PinchDirection value);
};
template <>
struct ScriptEnumTraits<SwipeDirection> {
    static std::span<const SwipeDirection> allCases();
    static std::string_view rawName(SwipeDirection value);
};

// Localized titles, looked up at each call.
std::string displayName(FailurePolicy value);
std::string displayName(PermissionAction value);
std::string displayName(PermissionAutoMode value);
std::string displayName(PinchDirection value);
std::string displayName(SwipeDirection value);

} // namespace kelvora
