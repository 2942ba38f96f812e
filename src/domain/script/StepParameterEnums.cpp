#include "domain/script/StepParameterEnums.h"

#include <array>

#include "domain/RawEnumJson.h"
#include "domain/script/ScriptStrings.h"

namespace kelvora {

namespace {

// English titles in case order, and the table they are looked up in.
template <std::size_t N>
struct Titles {
    StringTable table;
    std::array<std::string_view, N> english;

    template <class E>
    std::string of(E value) const {
        return ScriptStrings::lookup(table, english[static_cast<std::size_t>(value)]);
    }
};

constexpr Titles<3> kFailurePolicy{StringTable::localizable, {"Finish Session", "Pause Session", "Ignore"}};
constexpr Titles<2> kPermissionAction{StringTable::brickStrings, {"Allow", "Deny"}};
constexpr Titles<3> kPermissionAutoMode{StringTable::brickStrings, {"Allow", "Deny", "Off"}};
constexpr Titles<2> kPinchDirection{StringTable::localizable, {"Pinch In", "Pinch Out"}};
constexpr Titles<4> kSwipeDirection{StringTable::localizable, {"Left", "Right", "Up", "Down"}};

} // namespace

KELVORA_DEFINE_RAW_ENUM_JSON(FailurePolicy)
KELVORA_DEFINE_RAW_ENUM_JSON(PermissionAction)
KELVORA_DEFINE_RAW_ENUM_JSON(PermissionAutoMode)
KELVORA_DEFINE_RAW_ENUM_JSON(PinchDirection)
KELVORA_DEFINE_RAW_ENUM_JSON(SwipeDirection)

std::string displayName(FailurePolicy value) { return kFailurePolicy.of(value); }
std::string displayName(PermissionAction value) { return kPermissionAction.of(value); }
std::string displayName(PermissionAutoMode value) { return kPermissionAutoMode.of(value); }
std::string displayName(PinchDirection value) { return kPinchDirection.of(value); }
std::string displayName(SwipeDirection value) { return kSwipeDirection.of(value); }

} // namespace kelvora
