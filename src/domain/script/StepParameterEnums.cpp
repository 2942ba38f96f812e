#include "domain/script/StepParameterEnums.h"

#include <array>

#include "domain/script/ScriptStrings.h"

namespace kelvora {

namespace {

template <class E>
struct Row {
    E value;
    std::string_view rawName;
    std::string_view title;
};

constexpr StringTable L = StringTable::localizable;
constexpr StringTable B = StringTable::brickStrings;

// Each enumeration once: its cases in order, raw names, English titles and their table.
template <class E, std::size_t N>
struct EnumTable {
    std::array<Row<E>, N> rows;
    StringTable table;

    constexpr std::array<E, N> values() const {
        std::array<E, N> out{};
        for (std::size_t i = 0; i < N; ++i) out[i] = rows[i].value;
        return out;
    }
    std::string_view raw(E e) const { return rows[static_cast<std::size_t>(e)].rawName; }
    std::string title(E e) const { return ScriptStrings::lookup(table, rows[static_cast<std::size_t>(e)].title); }
};

constexpr EnumTable<FailurePolicy, 3> kFailurePolicy{{{
                                                         {FailurePolicy::finishSession, "finishSession", "Finish Session"},
                                                         {FailurePolicy::pauseSession, "pauseSession", "Pause Session"},
                                                         {FailurePolicy::ignore, "ignore", "Ignore"},
                                                     }},
                                                     L};
constexpr EnumTable<PermissionAction, 2> kPermissionAction{{{
                                                               {PermissionAction::allow, "allow", "Allow"},
                                                               {PermissionAction::deny, "deny", "Deny"},
                                                           }},
                                                           B};
constexpr EnumTable<PermissionAutoMode, 3> kPermissionAutoMode{{{
                                                                   {PermissionAutoMode::allow, "allow", "Allow"},
                                                                   {PermissionAutoMode::deny, "deny", "Deny"},
                                                                   {PermissionAutoMode::off, "off", "Off"},
                                                               }},
                                                               B};
constexpr EnumTable<PinchDirection, 2> kPinchDirection{{{
                                                           {PinchDirection::in, "in", "Pinch In"},
                                                           {PinchDirection::out, "out", "Pinch Out"},
                                                       }},
                                                       L};
constexpr EnumTable<SwipeDirection, 4> kSwipeDirection{{{
                                                           {SwipeDirection::left, "left", "Left"},
                                                           {SwipeDirection::right, "right", "Right"},
                                                           {SwipeDirection::up, "up", "Up"},
                                                           {SwipeDirection::down, "down", "Down"},
                                                       }},
                                                       L};

constexpr auto kFailurePolicyAll = kFailurePolicy.values();
constexpr auto kPermissionActionAll = kPermissionAction.values();
constexpr auto kPermissionAutoModeAll = kPermissionAutoMode.values();
constexpr auto kPinchDirectionAll = kPinchDirection.values();
constexpr auto kSwipeDirectionAll = kSwipeDirection.values();

} // namespace

#define KELVORA_STEP_ENUM(Type, table, all)                                                                    \
    std::span<const Type> ScriptEnumTraits<Type>::allCases() { return all; }                                   \
    std::string_view ScriptEnumTraits<Type>::rawName(Type value) { return table.raw(value); }                 \
    std::string displayName(Type value) { return table.title(value); }

KELVORA_STEP_ENUM(FailurePolicy, kFailurePolicy, kFailurePolicyAll)
KELVORA_STEP_ENUM(PermissionAction, kPermissionAction, kPermissionActionAll)
KELVORA_STEP_ENUM(PermissionAutoMode, kPermissionAutoMode, kPermissionAutoModeAll)
KELVORA_STEP_ENUM(PinchDirection, kPinchDirection, kPinchDirectionAll)
KELVORA_STEP_ENUM(SwipeDirection, kSwipeDirection, kSwipeDirectionAll)

#undef KELVORA_STEP_ENUM

} // namespace kelvora
