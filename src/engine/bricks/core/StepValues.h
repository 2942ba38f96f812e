#pragma once

#include <optional>

#include "support/Clock.h"

namespace kelvora {

struct ScriptStep;

// The one reader of the step's time values that bricks wait on, with the engine's rules: a
// value that is not a finite number counts as absent, a huge one is capped at 10^7 s, and a
// negative one means no wait (0 s).
class StepValues {
public:
    StepValues() = delete;

    static constexpr double maxSeconds = 1e7;

    static std::optional<double> seconds(std::optional<double> value);
    static std::optional<double> timeout(const ScriptStep& step);
    static std::optional<double> retryDelay(const ScriptStep& step);
    static std::optional<double> duration(const ScriptStep& step);
    // Seconds that passed `seconds` as a clock duration.
    static Duration toDuration(double seconds);
};

} // namespace kelvora
