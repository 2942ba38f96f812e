#include "domain/script/BrickCategory.h"

#include <array>

#include "domain/RawEnumJson.h"
#include "domain/script/BrickType.h"
#include "domain/script/ScriptStrings.h"

namespace kelvora {

namespace {
// English titles, in case order.
constexpr std::array<std::string_view, 7> kTitles{"Emulator Control", "App Lifecycle", "Timing",     "Capture",
                                                  "Element Search",   "Interaction",   "Gesture"};
} // namespace

KELVORA_DEFINE_RAW_ENUM_JSON(BrickCategory)

std::string displayName(BrickCategory category) {
    return ScriptStrings::lookup(StringTable::brickStrings, kTitles[static_cast<std::size_t>(category)]);
}

std::vector<BrickType> bricks(BrickCategory category) {
    std::vector<BrickType> out;
    for (BrickType t : allCases<BrickType>())
        if (descriptor(t).category == category) out.push_back(t);
    return out;
}

} // namespace kelvora
