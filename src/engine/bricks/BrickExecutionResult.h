#pragma once

#include <optional>
#include <string>

#include "logs/RunText.h"

namespace kelvora {

// What one brick reports: failures are results, not exceptions.
struct BrickExecutionResult {
    bool success = false;
    RunText message;
    // A more precise failure text that takes the message's place in the step's final failure line.
    std::optional<std::string> errorDetail;
};

} // namespace kelvora
