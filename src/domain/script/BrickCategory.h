#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/ScriptEnum.h"

namespace kelvora {

enum class BrickType;

// Palette sections of the bricks, in palette order.
enum class BrickCategory { emulatorControl, appLifecycle, timing, capture, elementSearch, interaction, gesture };

template <>
struct ScriptEnumTraits<BrickCategory> {
    static std::span<const BrickCategory> allCases();
    static std::string_view rawName(BrickCategory category);
};

// The localized title ("Emulator Control", …).
std::string displayName(BrickCategory category);
// The bricks of a category in palette order (the declaration order of BrickType).
std::vector<BrickType> bricks(BrickCategory category);

} // namespace kelvora
