#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "domain/script/BrickCategory.h"
#include "domain/script/BrickParam.h"
#include "domain/script/BrickVerdictCaveat.h"

namespace kelvora {

// The catalogue entry of a brick: the facts every layer reads about it, one column each.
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
    // What an attempt's watchdog allows at least, before the step's own timeout counts.
    std::chrono::seconds watchdogBase{60};
    // A leading step of this brick is skipped by the engine when the preparation pipeline has
    // already done its work.
    bool completedByPreparationPipeline = false;
    // The brick polls or probes on its own until its timeout, so an engine retry repeats
    // side effects instead of waiting longer.
    bool pollsInternally = false;
};

} // namespace kelvora
