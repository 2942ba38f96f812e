#pragma once

#include <string>
#include <string_view>

#include "domain/RawEnum.h"

namespace kelvora {

enum class BrickType;

// The kind of wrong verdict a brick is known to give in rare cases.
enum class BrickVerdictCaveat { falsePositive, falseNegative, both };

template <>
struct RawEnumTraits<BrickVerdictCaveat> {
    static constexpr std::array<std::pair<BrickVerdictCaveat, std::string_view>, 3> values{{
        {BrickVerdictCaveat::falsePositive, "falsePositive"},
        {BrickVerdictCaveat::falseNegative, "falseNegative"},
        {BrickVerdictCaveat::both, "both"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(BrickVerdictCaveat)

// The localized explanation of a brick's caveat: decided by the caveat first, then by the
// experimental flag; empty for a brick with neither.
std::string caveatExplanation(BrickType type);

} // namespace kelvora
