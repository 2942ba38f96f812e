#pragma once

#include <string>
#include <string_view>

#include "domain/RawEnum.h"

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
struct RawEnumTraits<FailurePolicy> {
    static constexpr std::array<std::pair<FailurePolicy, std::string_view>, 3> values{{
        {FailurePolicy::finishSession, "finishSession"},
        {FailurePolicy::pauseSession, "pauseSession"},
        {FailurePolicy::ignore, "ignore"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(FailurePolicy)
template <>
struct RawEnumTraits<PermissionAction> {
    static constexpr std::array<std::pair<PermissionAction, std::string_view>, 2> values{{
        {PermissionAction::allow, "allow"},
        {PermissionAction::deny, "deny"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(PermissionAction)
template <>
struct RawEnumTraits<PermissionAutoMode> {
    static constexpr std::array<std::pair<PermissionAutoMode, std::string_view>, 3> values{{
        {PermissionAutoMode::allow, "allow"},
        {PermissionAutoMode::deny, "deny"},
        {PermissionAutoMode::off, "off"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(PermissionAutoMode)
template <>
struct RawEnumTraits<PinchDirection> {
    static constexpr std::array<std::pair<PinchDirection, std::string_view>, 2> values{{
        {PinchDirection::in, "in"},
        {PinchDirection::out, "out"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(PinchDirection)
template <>
struct RawEnumTraits<SwipeDirection> {
    static constexpr std::array<std::pair<SwipeDirection, std::string_view>, 4> values{{
        {SwipeDirection::left, "left"},
        {SwipeDirection::right, "right"},
        {SwipeDirection::up, "up"},
        {SwipeDirection::down, "down"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(SwipeDirection)

// Localized titles, looked up at each call.
std::string displayName(FailurePolicy value);
std::string displayName(PermissionAction value);
std::string displayName(PermissionAutoMode value);
std::string displayName(PinchDirection value);
std::string displayName(SwipeDirection value);

} // namespace kelvora
