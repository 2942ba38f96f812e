#pragma once

#include <optional>
#include <string_view>

#include "domain/script/BrickCategory.h"
#include "domain/script/BrickParam.h"
#include "domain/script/BrickVerdictCaveat.h"

namespace kelvora {

// The catalogue entry of a brick.
struct BrickDescriptor {
    BrickCategory category = BrickCategory::emulatorControl;
    // A symbol name of the platform's symbol set, looked up in the app's own icon set.
    std::string_view icon;
    BrickParamSet params;
    // On success the brick records the element it found, for later bricks.
    bool producesFoundElement = false;
    // The brick acts on the element found by an earlier step.
    bool requiresFoundElement = false;
    bool requiresAdbRoot = false;
    bool experimental = false;
    std::optional<BrickVerdictCaveat> verdictCaveat;
    // English note for authors about the caveat; empty without one. Not localized.
    std::string_view caveatNote;
};

} // namespace kelvora
