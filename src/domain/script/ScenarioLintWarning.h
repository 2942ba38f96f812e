#pragma once

#include <cstdint>
#include <string>

namespace kelvora {

// One advisory finding of the scenario lint.
struct ScenarioLintWarning {
    // Zero-based position of the step in the linted list.
    std::int64_t stepIndex = 0;
    // The rule identifier, e.g. "retry-budget".
    std::string rule;
    // English advice for the script's author.
    std::string message;

    friend bool operator==(const ScenarioLintWarning&, const ScenarioLintWarning&) = default;
};

} // namespace kelvora
