#pragma once

#include <optional>
#include <string>

#include "domain/script/BrickType.h"
#include "support/Clock.h"

namespace kelvora {

struct ScriptStep;

// How long one attempt of a step may take before it is abandoned.
class BrickWatchdogBudget {
public:
    BrickWatchdogBudget() = delete;

    // The base of a brick type: 120 s, 180 s, 300 s or 900 s for the slow device bricks, else 60 s.
    static Duration base(BrickType type);
    // `override` when set, else max(timeout, base) + 25 s, an empty timeout counting as 30 s.
    static Duration budget(const ScriptStep& step, std::optional<Duration> override = std::nullopt);
    // "85" for a whole number of seconds of at least 1, else one decimal ("0.5", "2.5").
    static std::string format(Duration duration);
};

} // namespace kelvora
