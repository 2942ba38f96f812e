#include "domain/script/BrickVerdictCaveat.h"

#include <array>

#include "domain/script/BrickType.h"
#include "domain/script/ScriptStrings.h"

namespace kelvora {

namespace {
constexpr std::array<BrickVerdictCaveat, 3> kAll{BrickVerdictCaveat::falsePositive, BrickVerdictCaveat::falseNegative,
                                                 BrickVerdictCaveat::both};
constexpr std::array<std::string_view, 3> kRawNames{"falsePositive", "falseNegative", "both"};
} // namespace

std::span<const BrickVerdictCaveat> ScriptEnumTraits<BrickVerdictCaveat>::allCases() { return kAll; }

std::string_view ScriptEnumTraits<BrickVerdictCaveat>::rawName(BrickVerdictCaveat caveat) {
    return kRawNames[static_cast<std::size_t>(caveat)];
}

std::string caveatExplanation(BrickType type) {
    const auto& d = descriptor(type);
    std::string_view english;
    if (d.verdictCaveat) {
        switch (*d.verdictCaveat) {
        case BrickVerdictCaveat::falsePositive:
            english = "May report success without the work happening, in rare edge cases.";
            break;
        case BrickVerdictCaveat::falseNegative: english = "May produce a false refusal in rare edge cases."; break;
        case BrickVerdictCaveat::both: english = "Rare edge cases can produce a false verdict in either direction."; break;
        }
    } else if (d.experimental) {
        english = "Experimental — behaviour may change between builds.";
    } else {
        return {};
    }
    return ScriptStrings::lookup(StringTable::localizable, english);
}

} // namespace kelvora
