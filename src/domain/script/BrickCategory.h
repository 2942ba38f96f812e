#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/RawEnum.h"

namespace kelvora {

enum class BrickType;

// Palette sections of the bricks, in palette order.
enum class BrickCategory { emulatorControl, appLifecycle, timing, capture, elementSearch, interaction, gesture };

template <>
struct RawEnumTraits<BrickCategory> {
    static constexpr std::array<std::pair<BrickCategory, std::string_view>, 7> values{{
        {BrickCategory::emulatorControl, "emulatorControl"},
        {BrickCategory::appLifecycle, "appLifecycle"},
        {BrickCategory::timing, "timing"},
        {BrickCategory::capture, "capture"},
        {BrickCategory::elementSearch, "elementSearch"},
        {BrickCategory::interaction, "interaction"},
        {BrickCategory::gesture, "gesture"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(BrickCategory)

// The localized title ("Emulator Control", …).
std::string displayName(BrickCategory category);
// The bricks of a category in palette order (the declaration order of BrickType).
std::vector<BrickType> bricks(BrickCategory category);

} // namespace kelvora
