/*
 * Funnels each time field of a step through seconds(), so the same finite check and clamp apply to
 * all of them.
 */
#include "engine/bricks/core/StepValues.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "domain/script/ScriptStep.h"

namespace kelvora {

std::optional<double> StepValues::seconds(std::optional<double> value) {
    // Checked before the clamp, which would let NaN through: -5 gives 0 and 1e9 gives 1e7, but
    // infinity gives no value.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return std::clamp(*value, 0.0, maxSeconds);
}

std::optional<double> StepValues::timeout(const ScriptStep& step) { return seconds(step.timeout); }
std::optional<double> StepValues::retryDelay(const ScriptStep& step) { return seconds(step.retryDelay); }
std::optional<double> StepValues::duration(const ScriptStep& step) { return seconds(step.duration); }

Duration StepValues::toDuration(double seconds) {
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(std::clamp(seconds, 0.0, maxSeconds)));
}

} // namespace kelvora
