/*
 * Answers questions about a brick from its BrickCatalogue entry, so the facts stay in the
 * catalogue and not in these functions. The title and help text go through the string lookup,
 * while the yes-or-no questions test the entry's descriptor.
 */
#include "domain/script/BrickType.h"

#include "domain/RawEnumJson.h"
#include "domain/script/BrickCatalogue.h"
#include "domain/script/ScriptStrings.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(BrickType)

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
    // Comes before the category test, so preflight is refused whatever category its descriptor
    // names.
    if (type == BrickType::preflight) return false;
    // There is no default label, which lets compiler warnings point at a category added later.
    // Until it is listed, its bricks leave the switch and are refused.
    switch (descriptor(type).category) {
    case BrickCategory::timing:
    case BrickCategory::capture:
    case BrickCategory::elementSearch:
    case BrickCategory::interaction:
    case BrickCategory::gesture: return true;
    case BrickCategory::emulatorControl:
    case BrickCategory::appLifecycle: break;
    }
    // Among the bricks whose category breaks out of the switch, this is the only one let through.
    return type == BrickType::resetDeviceOverrides;
}

} // namespace kelvora
