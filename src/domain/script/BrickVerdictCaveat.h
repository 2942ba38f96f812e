#pragma once

#include <span>
#include <string>
#include <string_view>

#include "domain/script/ScriptEnum.h"

namespace kelvora {

enum class BrickType;

// The kind of wrong verdict a brick is known to give in rare cases.
enum class BrickVerdictCaveat { falsePositive, falseNegative, both };

template <>
struct ScriptEnumTraits<BrickVerdictCaveat> {
    static std::span<const BrickVerdictCaveat> allCases();
    static std::string_view rawName(BrickVerdictCaveat caveat);
};

// The localized explanation of a brick's caveat: decided by the caveat first, then by the
// experimental flag; empty for a brick with neither.
std::string caveatExplanation(BrickType type);

} // namespace kelvora
