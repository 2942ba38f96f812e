#include "domain/script/BrickType.h"

#include <array>

#include "domain/script/BrickCatalogue.h"
#include "domain/script/ScriptStrings.h"

namespace kelvora {

namespace {
constexpr std::array<BrickType, 38> kAllBrickTypes = [] {
    std::array<BrickType, 38> all{};
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<BrickType>(i);
    return all;
}();
} // namespace

std::span<const BrickType> ScriptEnumTraits<BrickType>::allCases() { return kAllBrickTypes; }

std::string_view ScriptEnumTraits<BrickType>::rawName(BrickType type) { return BrickCatalogue::entry(type).rawName; }

const BrickDescriptor& descriptor(BrickType type) { return BrickCatalogue::entry(type).descriptor; }

std::string displayName(BrickType type) {
    return ScriptStrings::lookup(StringTable::brickStrings, BrickCatalogue::entry(type).title);
}

std::string summary(BrickType type) {
    return ScriptStrings::lookup(StringTable::brickStrings, BrickCatalogue::entry(type).description);
}

std::string parameterSummary(BrickType type) {
    const auto text = BrickCatalogue::entry(type).parameterSummary;
    if (text.empty()) return ScriptStrings::lookup(StringTable::brickStrings, "No parameters");
    return std::string(text);
}

bool hasParam(BrickType type, BrickParam param) { return descriptor(type).params.contains(param); }

bool hasVerdictCaveat(BrickType type) {
    const auto& d = descriptor(type);
    return d.experimental || d.verdictCaveat.has_value();
}

bool isAdhocExecutable(BrickType type) {
    if (type == BrickType::preflight) return false;
    switch (descriptor(type).category) {
    case BrickCategory::timing:
    case BrickCategory::capture:
    case BrickCategory::elementSearch:
    case BrickCategory::interaction:
    case BrickCategory::gesture: return true;
    case BrickCategory::emulatorControl:
    case BrickCategory::appLifecycle: break;
    }
    return type == BrickType::resetDeviceOverrides;
}

} // namespace kelvora
