/*
 * Works out an attempt's time budget from the step's timeout and its brick's base, and formats
 * durations for messages.
 */
#include "engine/BrickWatchdogBudget.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "domain/script/BrickCatalogue.h"
#include "domain/script/ScriptStep.h"
#include "engine/bricks/core/StepValues.h"
#include "support/NumberText.h"

namespace kelvora {

Duration BrickWatchdogBudget::base(BrickType type) { return BrickCatalogue::entry(type).descriptor.watchdogBase; }

Duration BrickWatchdogBudget::budget(const ScriptStep& step, std::optional<Duration> override) {
    if (override) return *override;
    const double timeout = StepValues::timeout(step).value_or(30.0);
    const double baseSeconds = std::chrono::duration<double>(base(step.brickType)).count();
    // The larger value wins and 25 s are added: no timeout with a base of 60 s gives max(30, 60) +
    // 25 = 85 s, while a timeout of 200 s gives 225 s.
    const double seconds = std::max(timeout, baseSeconds) + 20.0 + 5.0;
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
}

std::string BrickWatchdogBudget::format(Duration duration) {
    const double x = std::chrono::duration<double>(duration).count();
    return x >= 1 ? wholeOrOneDecimal(x) : fmt::format("{:.1f}", x);
}

} // namespace kelvora
