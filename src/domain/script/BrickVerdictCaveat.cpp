/*
 * Chooses the English sentence for a brick's caveat, or a general notice for an experimental
 * brick, and returns its localized form. The sentence itself is passed to the string lookup, so a
 * rewording here has to be matched in the string table.
 */
#include "domain/script/BrickVerdictCaveat.h"

#include "domain/RawEnumJson.h"
#include "domain/script/BrickType.h"
#include "domain/script/ScriptStrings.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(BrickVerdictCaveat)

std::string caveatExplanation(BrickType type) {
    const auto& d = descriptor(type);
    // A view is enough because it is only ever set to string literals, which live as long as the
    // program.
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
