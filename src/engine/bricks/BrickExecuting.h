#pragma once

#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

#include "domain/script/ScriptStep.h"
#include "engine/bricks/BrickExecutionContext.h"
#include "engine/bricks/BrickExecutionResult.h"

namespace kelvora {

// What the engine asks of the brick executor. None of these throws: failures are results.
class BrickExecuting {
public:
    virtual ~BrickExecuting() = default;

    // Runs one step's brick and returns its result with the context as the brick left it. May
    // block for long; it notices `stop` only at its own waiting points.
    virtual std::pair<BrickExecutionResult, BrickExecutionContext> execute(const ScriptStep& step,
                                                                          BrickExecutionContext context,
                                                                          std::stop_token stop) = 0;
    // Whether the device allows root; cached in `context.rootCompatible`.
    virtual bool probeRootCompatibility(BrickExecutionContext& context) = 0;
    // Runs `adb [-s serial] shell arguments…` within `budget`, repeating once after a dropped
    // transport; none when the run throws.
    virtual std::optional<ShellProcessRunner::ProcessResult> runAdbCommand(BrickExecutionContext& context,
                                                                          const std::vector<std::string>& arguments,
                                                                          Duration budget) = 0;
    // Answers the system permission dialogs before a step when auto-handling is on; a stop
    // request on `stop` (the run's) ends the drain between two dialogs.
    virtual void autoHandlePermissionPreStep(const ScriptStep& step, BrickExecutionContext& context,
                                             std::stop_token stop) = 0;
};

} // namespace kelvora
