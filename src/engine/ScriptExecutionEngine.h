#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "domain/script/ScriptStep.h"
#include "domain/script/StepExecutionState.h"
#include "domain/script/StepParameterEnums.h"
#include "engine/AttemptRace.h"
#include "engine/ScriptExecutionResult.h"
#include "engine/StepExecutionOutcome.h"
#include "engine/bricks/BrickExecutionContext.h"
#include "engine/bricks/BrickExecutionResult.h"
#include "logs/SessionLogService.h"
#include "platform/memory/MemoryMonitor.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Scheduler.h"

namespace kelvora {

class BrickExecuting;
class RunText;
class SessionControlBridge;

// Runs the steps of one test script, in order, on one prepared device, for one session. The
// run is plain sequential code on the caller's worker thread; every step attempt and every
// closing screenshot runs on a thread of its own, raced against a budget on the clock, so a
// device that never answers cannot hold the run. The callbacks are called on the run's thread.
//
// One run per engine. The executor must outlive the engine: destroying the engine waits for
// abandoned attempts to end their blocking calls.
class ScriptExecutionEngine {
public:
    using StatusCallback = std::function<void(const std::string& status)>;
    using StepStateCallback =
        std::function<void(int stepIndex, const StepExecutionState& state, const std::optional<std::string>& subtitle)>;
    using PauseCallback = std::function<void(int stepIndex)>;

    ScriptExecutionEngine(BrickExecutionContext context, BrickExecuting& executor, Clock& clock = Clock::system());
    ~ScriptExecutionEngine();
    ScriptExecutionEngine(const ScriptExecutionEngine&) = delete;
    ScriptExecutionEngine& operator=(const ScriptExecutionEngine&) = delete;

    // Runs the script and returns its result; never throws. A stop request on `stop` (the
    // forced stop) is noticed at step boundaries, while paused and at once during an attempt.
    ScriptExecutionResult run(const std::vector<ScriptStep>& steps, const StatusCallback& onStatus = {},
                              const StepStateCallback& onStepState = {}, const PauseCallback& onPause = {},
                              std::stop_token stop = {});

    // One step under its watchdog budget with retries; uses the stop token of the run.
    StepExecutionOutcome executeStep(const ScriptStep& step, int index, int total, const std::string& caveatMarker,
                                     const StatusCallback& onStatus);
    // One attempt from a copy of `context`: the result and the context the brick returned, or
    // nothing when it did not come back within `budget`.
    std::optional<std::pair<BrickExecutionResult, BrickExecutionContext>> runAttemptUnderWatchdog(
        const ScriptStep& step, Duration budget);
    // True only when `adb devices` positively shows the session's device is gone.
    bool isDeviceGoneFromAdb();
    // After one gone probe on a step's last attempt: probes again a second later; true (and the
    // gone count raised) when the device is still gone, false when it is back or a stop came.
    bool confirmDeviceGone();

    void clearAbortRequest();
    // The session-log line of a stop, by the bridge's initiator ("STOPPED BY OPERATOR").
    RunText stopReasonLogText() const;
    // Writes the policy line to the application log and gives the loop's next move.
    PostStepAction applyFailurePolicy(FailurePolicy policy, int stepIndex);
    void logMemoryFootprint(const std::string& label);

    void captureScreenAtStop(int stepIndex);
    void captureFinalScreenshot(bool succeeded);
    // True when the driver reported a captured picture within the screenshot budget.
    bool captureBoundedScreenshot(const std::filesystem::path& destination);

    // The run's brick context; each attempt that comes back replaces it.
    BrickExecutionContext context;
    std::shared_ptr<SessionControlBridge> controlBridge;
    int consecutiveHungAttempts = 0;
    int consecutiveGoneProbes = 0;
    // Budget of every attempt and of the closing screenshot in place of the computed ones.
    std::optional<Duration> watchdogBudgetOverride;
    bool skipPipelineCompletedBricks = false;
    // Steps for which the pipeline already wrote its own run-log line.
    std::set<int> pipelineLoggedIndices;
    // Reads the process's physical footprint in bytes.
    MemoryMonitor::Reader footprintReader = MemoryMonitor::physicalFootprint;

private:
    struct RunState;
    enum class Gate { proceed, ended };

    ScriptExecutionResult finishRun(ScriptExecutionResult result, std::optional<int> stopStepIndex);
    // `previous` is the step before `step` (none for the first).
    Gate stepBoundaryGate(RunState& run, const ScriptStep& step, const ScriptStep* previous, int index,
                          double& manualPauseSeconds);
    // After a `pause` action: true when the run resumes, else the run's result is in `run`.
    bool policyPause(RunState& run, const ScriptStep& step, int index, double manualPauseSeconds);
    // Ends the run stopped while paused at step `index`; a policy pause also gives the paused
    // seconds of the failed step.
    void endStoppedWhilePaused(RunState& run, const ScriptStep& step, int index,
                               std::optional<double> failedStepPausedSeconds);
    enum class WaitEnd { resumed, stopped };
    WaitEnd waitWhilePaused();
    StepExecutionOutcome stopOutcome(const ScriptStep& step, int index, int attempts) const;
    StopInitiator initiator() const;
    bool cancelled() const { return stop_.stop_requested(); }

    void permissionPreStep(const ScriptStep& step);
    void appendRunLog(SessionLogService::LogLevel level, std::optional<int> stepNumber,
                      std::optional<std::string> prefix, const RunText& text);
    void captureClosing(const std::string& fileName, const RunText& captured, SessionLogService::LogLevel capturedLevel,
                        const RunText& failed);

    BrickExecuting& executor_;
    Clock& clock_;
    AppLogger log_{"ScriptExecutionEngine"};
    std::stop_token stop_;
    Scheduler timers_;
    AttemptRace race_; // after the scheduler: its threads are joined before the timers go
};

} // namespace kelvora
