#pragma once

#include <map>
#include <optional>
#include <string>

#include "domain/PipelineStepOutcome.h"
#include "engine/ScriptExecutionResult.h"
#include "preparation/android/PipelineError.h"

namespace kelvora {

// What one emulator preparation run came to.
struct PipelineResult {
    // True only when the whole run completed; false in every result of the device phase.
    bool success = false;
    std::optional<std::string> discoveredSerial;
    std::optional<std::string> installedApkPath;
    // The outcome of each named step reached ("Preflight", "Stop emulator", …); a later write
    // under the same name replaces the earlier one.
    std::map<std::string, PipelineStepOutcome> steps;
    // Why the run ended early; absent on success.
    std::optional<PipelineError> error;
    // The script engine's result when the script ran.
    std::optional<ScriptExecutionResult> scriptResult;
};

} // namespace kelvora
