#include "domain/script/BrickCategory.h"

#include <array>

#include "domain/script/BrickType.h"
#include "domain/script/ScriptStrings.h"

namespace kelvora {

namespace {
struct CategoryRow {
    BrickCategory category;
    std::string_view rawName;
    std::string_view title;
};
constexpr std::array<CategoryRow, 7> kCategories{{
    {BrickCategory::emulatorControl, "emulatorControl", "Emulator Control"},
    {BrickCategory::appLifecycle, "appLifecycle", "App Lifecycle"},
    {BrickCategory::timing, "timing", "Timing"},
    {BrickCategory::capture, "capture", "Capture"},
    {BrickCategory::elementSearch, "elementSearch", "Element Search"},
    {BrickCategory::interaction, "interaction", "Interaction"},
    {BrickCategory::gesture, "gesture", "Gesture"},
}};
constexpr std::array<BrickCategory, 7> kAll = [] {
    std::array<BrickCategory, 7> all{};
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = kCategories[i].category;
    return all;
}();
} // namespace

std::span<const BrickCategory> ScriptEnumTraits<BrickCategory>::allCases() { return kAll; }

std::string_view ScriptEnumTraits<BrickCategory>::rawName(BrickCategory category) {
    return kCategories[static_cast<std::size_t>(category)].rawName;
}

std::string displayName(BrickCategory category) {
    return ScriptStrings::lookup(StringTable::brickStrings, kCategories[static_cast<std::size_t>(category)].title);
}

std::vector<BrickType> bricks(BrickCategory category) {
    std::vector<BrickType> out;
    for (BrickType t : allCases<BrickType>())
        if (descriptor(t).category == category) out.push_back(t);
    return out;
}

} // namespace kelvora
