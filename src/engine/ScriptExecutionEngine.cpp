/*
 * Runs a script's steps in order on the calling thread and gathers an outcome for each. Before a
 * step, stepBoundaryGate looks for a cancellation, a stop or a pause; executeStep then makes the
 * attempts, each on its own thread under a time budget, and names the next move as a
 * PostStepAction. The execution context travels along: an attempt works on a copy, and the engine
 * takes it back only when the attempt returned in time. The control bridge, which may be null,
 * carries requests in and progress flags out. Runs that are not cancelled close through finishRun
 * and its screenshot.
 */
#include "engine/ScriptExecutionEngine.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "control/SessionControlBridge.h"
#include "devices/android/adb/ADBClient.h"
#include "domain/ScreenshotAnalysis.h"
#include "domain/script/BrickCatalogue.h"
#include "engine/BrickWatchdogBudget.h"
#include "engine/DeviceDriver.h"
#include "engine/ScreenshotAttemptBox.h"
#include "engine/StepAttemptBox.h"
#include "engine/bricks/BrickExecuting.h"
#include "engine/bricks/core/StepValues.h"
#include "logs/RunLogEvent.h"
#include "logs/RunText.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "support/KelvoraError.h"
#include "support/NumberText.h"

namespace kelvora {

namespace {

using Level = SessionLogService::LogLevel;
using std::chrono::duration;
using std::chrono::duration_cast;

// The longest a resume or stop request goes unseen during a pause; a cancellation cuts the sleep
// short through stop_.
constexpr auto pausePollInterval = std::chrono::milliseconds(500);
constexpr auto screenshotBudget = std::chrono::seconds(40);
// A retry repeats the permission pre-step only when at least this long has passed since the last
// one.
constexpr auto prestepInterval = std::chrono::seconds(2);
constexpr auto probeTimeout = std::chrono::seconds(5);
// The pause before the probe that confirms a loss no further attempt of the step would confirm.
constexpr auto goneConfirmDelay = std::chrono::seconds(1);

RunText logText(std::string key, std::vector<RunText::Arg> args = {}) {
    return RunText(std::move(key), std::string(RunText::logStrings), std::move(args));
}
RunText composite(std::string format, std::vector<RunText::Arg> args) {
    return RunText(std::move(format), std::string(), std::move(args));
}

double secondsBetween(SteadyTime from, SteadyTime to) { return duration<double>(to - from).count(); }

Duration secondsAsDuration(double s) { return duration_cast<Duration>(duration<double>(s)); }

// Fills the fields that every outcome has. stopped, stoppedBy, skipped and pausedSeconds keep
// their defaults here, so a caller that needs them sets them on the returned value.
StepExecutionOutcome outcomeOf(const ScriptStep& step, int index, bool success, RunText message, int attempts,
                               PostStepAction action) {
    StepExecutionOutcome outcome;
    outcome.stepIndex = index;
    outcome.brickType = step.brickType;
    outcome.success = success;
    outcome.message = std::move(message);
    outcome.attempts = attempts;
    outcome.action = action;
    return outcome;
}

} // namespace

// What one call of run() gathers. The callbacks are borrowed from run()'s arguments and are valid
// only during that call. outcomes is moved into the result when the run ends, so nothing may be
// added to it or read from it after that. result is filled by the helpers that end a run early,
// and run() then returns it.
struct ScriptExecutionEngine::RunState {
    SteadyTime startedAt;
    std::vector<StepExecutionOutcome> outcomes;
    const StepStateCallback* onStepState = nullptr;
    const PauseCallback* onPause = nullptr;
    std::optional<ScriptExecutionResult> result;

    // Both the pointer and the function behind it may be empty; calling an empty std::function
    // would throw.
    void report(int index, const StepExecutionState& state, std::optional<std::string> subtitle = std::nullopt) const {
        if (onStepState && *onStepState) (*onStepState)(index, state, subtitle);
    }
    void paused(int index) const {
        if (onPause && *onPause) (*onPause)(index);
    }
};

// Abandoned attempts may still be inside the executor, and race_ joins them only when it is
// destroyed. The executor must therefore outlive the engine, and destroying the engine can block
// until those calls end.
ScriptExecutionEngine::ScriptExecutionEngine(BrickExecutionContext ctx, BrickExecuting& executor, Clock& clock)
    : context(std::move(ctx)), executor_(executor), clock_(clock), timers_(clock), race_(timers_) {}

ScriptExecutionEngine::~ScriptExecutionEngine() = default;

// MARK: - Run and step loop

ScriptExecutionResult ScriptExecutionEngine::run(const std::vector<ScriptStep>& steps, const StatusCallback& onStatus,
                                                 const StepStateCallback& onStepState, const PauseCallback& onPause,
                                                 std::stop_token stop) {
    // The waits, probes and attempts below all take this token, so it is stored first. Token,
    // context and counters are members without a lock, so two runs must not overlap on one engine.
    stop_ = std::move(stop);
    RunState run;
    run.startedAt = clock_.steadyNow();
    run.onStepState = &onStepState;
    run.onPause = &onPause;
    logMemoryFootprint("start");
    if (controlBridge) controlBridge->isExecuting.set(true);

    bool rootAvailable = true;
    // The root probe runs only on Android and only when some step needs root. Otherwise
    // rootAvailable stays true and the root check in the loop skips nothing.
    const bool needsRoot = std::any_of(steps.begin(), steps.end(),
                                       [](const ScriptStep& s) { return descriptor(s.brickType).requiresAdbRoot; });
    if (context.platform == Platform::android && needsRoot) {
        rootAvailable = executor_.probeRootCompatibility(context);
        if (!rootAvailable)
            appendRunLog(Level::warn, std::nullopt, std::nullopt,
                         logText("Clock bricks need an AOSP / Google APIs emulator image (adb root). This AVD is a "
                                 "Google Play image — clock steps will be skipped."));
    }

    // Only an unbroken run of steps at the head counts. With two pipeline steps, a device step and
    // then a third pipeline step, the count is 2 and the third pipeline step is executed normally.
    // It stays 0 when skipping is switched off.
    std::size_t leadingPipelineCount = 0;
    if (skipPipelineCompletedBricks) {
        // A step the caller says its pipeline performed counts too: the preflight step that
        // heads every script must not hide the device steps behind it.
        while (leadingPipelineCount < steps.size() &&
               (BrickCatalogue::entry(steps[leadingPipelineCount].brickType).descriptor.completedByPreparationPipeline ||
                pipelineLoggedIndices.contains(static_cast<int>(leadingPipelineCount))))
            ++leadingPipelineCount;
    }
    // Footnote number by brick type. The first type with a caveat gets 1, the next new type 2, and
    // a type that comes back reuses its number, so its caveat is logged once per run.
    std::map<BrickType, int> footnotes;

    const int total = static_cast<int>(steps.size());
    for (int i = 0; i < total; ++i) {
        const auto& step = steps[static_cast<std::size_t>(i)];
        const int n = i + 1;
        const auto raw = std::string(toRaw(step.brickType));
        const auto name = displayName(step.brickType);
        const auto& desc = descriptor(step.brickType);

        double manualPauseSeconds = 0;
        const ScriptStep* previous = i > 0 ? &steps[static_cast<std::size_t>(i - 1)] : nullptr;
        // Gate::ended promises that run.result has been filled, which is why it can be
        // dereferenced without a test.
        if (stepBoundaryGate(run, step, previous, i, manualPauseSeconds) == Gate::ended) return std::move(*run.result);

        // A skipped step counts as a success with 0 attempts, so it does not fail the run. It
        // leaves context.lastStepSucceeded alone, so the next step still sees the verdict of the
        // last step that was really executed.
        const auto skip = [&](RunText message) {
            run.report(i, StepExecutionState::succeeded());
            run.outcomes.push_back(outcomeOf(step, i, true, std::move(message), 0, PostStepAction::continue_));
        };
        if (static_cast<std::size_t>(i) < leadingPipelineCount) {
            log_.debug(fmt::format("[Script] Step {} ({}) skipped — pipeline already ran it", n, raw));
            // Steps listed in pipelineLoggedIndices get no skip line in the run log, only the
            // debug line above and their outcome.
            if (!pipelineLoggedIndices.contains(i))
                appendRunLog(Level::warn, n, std::nullopt,
                             composite("%@ (%@)", {logText("SKIPPED — already executed by the preparation pipeline"),
                                                   name}));
            skip(logText("Skipped — completed by pipeline"));
            continue;
        }
        if (!rootAvailable && desc.requiresAdbRoot) {
            log_.info(fmt::format("[Script] Step {} ({}) skipped — adb root unavailable on this image", n, raw));
            const auto text = logText("Skipped — requires an AOSP / Google APIs emulator image (adb root is "
                                      "unavailable on this Google Play image)");
            appendRunLog(Level::warn, n, std::nullopt, text);
            skip(text);
            continue;
        }

        // A brick can have a caveat without a verdictCaveat value in its descriptor; it then keeps
        // the "experimental" wording that key starts with.
        if (hasVerdictCaveat(step.brickType) && !footnotes.contains(step.brickType)) {
            const int k = static_cast<int>(footnotes.size()) + 1;
            footnotes[step.brickType] = k;
            std::string key = "VERDICT CAVEAT — %@: experimental — behaviour may change between builds";
            if (desc.verdictCaveat) {
                switch (*desc.verdictCaveat) {
                case BrickVerdictCaveat::falsePositive:
                    key = "VERDICT CAVEAT — %@: may report success without the work happening, in rare edge cases";
                    break;
                case BrickVerdictCaveat::falseNegative:
                    key = "VERDICT CAVEAT — %@: may produce a false refusal in rare edge cases";
                    break;
                case BrickVerdictCaveat::both:
                    key = "VERDICT CAVEAT — %@: rare edge cases can produce a false verdict in either direction";
                    break;
                }
            }
            appendRunLog(Level::info, std::nullopt, fmt::format("[^{}]", k), logText(key, {name}));
        }

        if (onStatus) onStatus(fmt::format("Step {}/{}: {}", n, total, name));
        run.report(i, StepExecutionState::running(), name);
        log_.info(fmt::format("[Script] Step {}/{}: {}", n, total, raw));
        logMemoryFootprint(fmt::format("before step {} ({})", n, raw));

        const auto footnote = footnotes.find(step.brickType);
        const auto marker = footnote == footnotes.end() ? std::string() : fmt::format(" [^{}]", footnote->second);

        auto outcome = executeStep(step, i, total, marker, onStatus);
        // Time from a pause before this step is kept on its outcome. If the step then fails into a
        // policy pause, policyPause replaces the value with the sum of both pauses.
        if (manualPauseSeconds > 0) outcome.pausedSeconds = manualPauseSeconds;
        run.outcomes.push_back(outcome);
        // Must follow executeStep, which replaces the whole context with the one an attempt
        // returned and would overwrite a value set earlier.
        context.lastStepSucceeded = outcome.success;

        // The order matters: stopped is tested before the ignore policy, or a stopped step whose
        // policy is ignore would be shown as skipped. The failure text is resolved in the current
        // locale, while the run log line is written in English.
        if (outcome.success) run.report(i, StepExecutionState::succeeded());
        else if (outcome.stopped) run.report(i, StepExecutionState::stopped());
        else if (step.failurePolicy == FailurePolicy::ignore) run.report(i, StepExecutionState::skipped());
        else run.report(i, StepExecutionState::failed(outcome.message.resolved(RunText::currentLocale())));

        switch (outcome.action) {
        case PostStepAction::continue_: break;
        case PostStepAction::pause:
            if (!policyPause(run, step, i, manualPauseSeconds)) return std::move(*run.result);
            break;
        case PostStepAction::finish: {
            // The flag drops before finishRun, so the closing screenshot is taken when the run no
            // longer counts as executing.
            if (controlBridge) controlBridge->isExecuting.set(false);
            // A cancelled run returns directly, without a closing screenshot. A stop request, a
            // lost device or a failed step goes on to finishRun.
            if (outcome.stopped && cancelled()) return ScriptExecutionResult(std::move(run.outcomes), true, run.startedAt, clock_);
            return finishRun(ScriptExecutionResult(std::move(run.outcomes), false, run.startedAt, clock_), i);
        }
        }
    }

    if (controlBridge) controlBridge->isExecuting.set(false);
    return finishRun(ScriptExecutionResult(std::move(run.outcomes), false, run.startedAt, clock_), std::nullopt);
}

// Takes the closing screenshot and hands the result back unchanged. For a stopped run the picture
// is named after the given step, else after the last outcome, else after context.stepIndex when
// there are no outcomes at all.
ScriptExecutionResult ScriptExecutionEngine::finishRun(ScriptExecutionResult result, std::optional<int> stopStepIndex) {
    if (result.stopped) {
        int index = context.stepIndex;
        if (stopStepIndex) index = *stopStepIndex;
        else if (!result.stepOutcomes.empty()) index = result.stepOutcomes.back().stepIndex;
        captureScreenAtStop(index);
    } else {
        captureFinalScreenshot(result.success);
    }
    return result;
}

// MARK: - Step boundaries and pauses

ScriptExecutionEngine::Gate ScriptExecutionEngine::stepBoundaryGate(RunState& run, const ScriptStep& step,
                                                                    const ScriptStep* previous, int index,
                                                                    double& manualPauseSeconds) {
    // The checks run in order of weight: cancellation, then a stop request, then a pause. A pause
    // asked for together with a stop is therefore never entered. Without a bridge only the
    // cancellation can end the run here.
    const int n = index + 1;
    manualPauseSeconds = 0;
    if (cancelled()) {
        if (controlBridge) controlBridge->isExecuting.set(false);
        // A step that never began is recorded as stopped with 0 attempts. The result is built
        // directly, so no closing screenshot is attempted after a cancellation.
        run.outcomes.push_back(stopOutcome(step, index, 0));
        run.report(index, StepExecutionState::stopped());
        run.result = ScriptExecutionResult(std::move(run.outcomes), true, run.startedAt, clock_);
        return Gate::ended;
    }
    if (controlBridge && controlBridge->abortRequested.get()) {
        clearAbortRequest();
        controlBridge->isExecuting.set(false);
        // A request that came while the step before ran (it has just ended) stops the run at that
        // step, the one on screen when Stop was pressed; the next one never started and stays
        // pending. The finished step keeps its own state beside its stop outcome.
        const bool duringPrevious = previous && !run.outcomes.empty() && run.outcomes.back().stepIndex == index - 1;
        // When the third step has just ended, index is 3 and at becomes 2: the log line names step
        // 3, and the screenshot carries index 2. A stop found before the very first step is
        // recorded at index 0, on that step itself.
        const int at = duringPrevious ? index - 1 : index;
        appendRunLog(Level::warn, at + 1, std::nullopt, stopReasonLogText());
        run.outcomes.push_back(stopOutcome(duringPrevious ? *previous : step, at, 0));
        if (!duringPrevious) run.report(index, StepExecutionState::stopped());
        run.result = finishRun(ScriptExecutionResult(std::move(run.outcomes), true, run.startedAt, clock_), at);
        return Gate::ended;
    }
    if (!controlBridge || !controlBridge->pauseRequested.get()) return Gate::proceed;

    // The request is used up on entry; left set, it would pause the run again at the next
    // boundary.
    controlBridge->pauseRequested.set(false);
    controlBridge->isPaused.set(true);
    const auto pauseStart = clock_.steadyNow();
    appendRunLog(Level::warn, n, std::nullopt, logText("PAUSE — operator requested pause"));
    run.paused(index);
    if (waitWhilePaused() == WaitEnd::stopped) {
        // The step has not begun and has no outcome yet. outcomes.back() would be the step before
        // it, or nothing, so no pause time is passed on.
        endStoppedWhilePaused(run, step, index, std::nullopt);
        return Gate::ended;
    }
    // A resume request left set would end the next pause on its first check.
    controlBridge->resumeRequested.set(false);
    controlBridge->isPaused.set(false);
    manualPauseSeconds = secondsBetween(pauseStart, clock_.steadyNow());
    appendRunLog(Level::ok, n, std::nullopt, logText("RESUMED — after manual pause"));
    return Gate::proceed;
}

// Waits after a step that failed under the pause policy. run() has already stored that step's
// outcome, so outcomes.back() is the failed step and can take the pause time. False means that the
// run ended during the wait and that run.result is set.
bool ScriptExecutionEngine::policyPause(RunState& run, const ScriptStep& step, int index, double manualPauseSeconds) {
    const int n = index + 1;
    appendRunLog(Level::warn, n, std::nullopt, logText("PAUSE — waiting for operator"));
    const auto pauseStart = clock_.steadyNow();
    if (controlBridge) controlBridge->isPaused.set(true);
    run.paused(index);
    const auto end = waitWhilePaused();
    // Adds the pause taken before the step to the one after it: 4 s before and 10 s after are
    // stored as 14 s.
    const double pausedSeconds = secondsBetween(pauseStart, clock_.steadyNow()) + manualPauseSeconds;
    if (end == WaitEnd::stopped) {
        endStoppedWhilePaused(run, step, index, pausedSeconds);
        return false;
    }
    if (controlBridge) {
        controlBridge->resumeRequested.set(false);
        controlBridge->isPaused.set(false);
    }
    run.outcomes.back().pausedSeconds = pausedSeconds;
    appendRunLog(Level::ok, n, std::nullopt, logText("RESUMED — after pause"));
    return true;
}

void ScriptExecutionEngine::endStoppedWhilePaused(RunState& run, const ScriptStep& step, int index,
                                                  std::optional<double> failedStepPausedSeconds) {
    // Only a stop request, not a cancellation, is followed by the screenshot at the stop.
    const bool abortWasSet = controlBridge && controlBridge->abortRequested.get();
    if (controlBridge) {
        controlBridge->isExecuting.set(false);
        controlBridge->isPaused.set(false);
    }
    appendRunLog(Level::warn, index + 1, std::nullopt, stopReasonLogText());
    // Must come before the push below, while back() is still the failed step. That step then has
    // two outcomes under one index: its failure with the pause time, and the stop.
    if (failedStepPausedSeconds) run.outcomes.back().pausedSeconds = *failedStepPausedSeconds;
    run.outcomes.push_back(stopOutcome(step, index, 0));
    run.report(index, StepExecutionState::stopped());
    ScriptExecutionResult result(std::move(run.outcomes), true, run.startedAt, clock_);
    if (abortWasSet) {
        clearAbortRequest();
        result = finishRun(std::move(result), index);
    }
    run.result = std::move(result);
}

// Polls until a resume, a stop request or a cancellation. Without a bridge nobody can ask for a
// resume, so only a cancellation ends the wait. The flags are left as they are; the callers clear
// them.
ScriptExecutionEngine::WaitEnd ScriptExecutionEngine::waitWhilePaused() {
    for (;;) {
        if (controlBridge && controlBridge->resumeRequested.get()) break;
        if (controlBridge && controlBridge->abortRequested.get()) break;
        if (cancelled()) break;
        try {
            clock_.sleepFor(pausePollInterval, stop_);
        } catch (const CancellationError&) {
            // The next pass sees the cancellation.
        }
    }
    // A stop or a cancellation wins over a resume asked for at the same time.
    if (cancelled() || (controlBridge && controlBridge->abortRequested.get())) return WaitEnd::stopped;
    return WaitEnd::resumed;
}

// A stop request is used up by the code that acts on it. Left set, it would also stop the next
// check that looks at it.
void ScriptExecutionEngine::clearAbortRequest() {
    if (controlBridge) controlBridge->abortRequested.set(false);
}

// Without a bridge a stop is put down to the operator.
StopInitiator ScriptExecutionEngine::initiator() const {
    return controlBridge ? controlBridge->stopInitiator.get() : StopInitiator::operator_;
}

RunText ScriptExecutionEngine::stopReasonLogText() const {
    switch (initiator()) {
    case StopInitiator::connector: return logText("STOPPED FROM THE CONNECTOR");
    case StopInitiator::skip: return logText("SKIPPED BY OPERATOR");
    case StopInitiator::signOut: return logText("STOPPED — ACCOUNT SIGNING OUT");
    case StopInitiator::operator_: break;
    }
    return logText("STOPPED BY OPERATOR");
}

// Builds the outcome of a step that was stopped rather than failed. The finish action makes run()
// leave its loop. The step boundaries and pauses pass 0 attempts; executeStep passes the number of
// the current attempt.
StepExecutionOutcome ScriptExecutionEngine::stopOutcome(const ScriptStep& step, int index, int attempts) const {
    const auto by = initiator();
    auto outcome = outcomeOf(step, index, false, stoppedStepMessage(by), attempts, PostStepAction::finish);
    outcome.stopped = true;
    outcome.stoppedBy = by;
    return outcome;
}

// MARK: - Step attempts

StepExecutionOutcome ScriptExecutionEngine::executeStep(const ScriptStep& step, int index, int total,
                                                        const std::string& caveatMarker,
                                                        const StatusCallback& onStatus) {
    // Makes the attempts one after another and returns at the first success, stop, device loss or
    // final failure. A failed attempt that is not the last waits for the retry delay and goes
    // round again.
    const int n = index + 1;
    // retryCount counts the attempts after the first: 2 gives 3 attempts, 0 or a negative number
    // gives 1. The cap at INT_MAX - 1 keeps the added 1 within int.
    const int m = step.retryCount < 1 ? 1 : static_cast<int>(std::min<std::int64_t>(step.retryCount, INT_MAX - 1) + 1);
    const double delay = StepValues::retryDelay(step).value_or(1.0);
    const auto name = displayName(step.brickType);
    const auto status = [&](const std::string& text) {
        if (onStatus) onStatus(text);
    };

    permissionPreStep(step);
    auto lastPreStep = clock_.steadyNow();

    // Ends the run as stopped, without a stoppedBy, because nobody asked for it. The finish action
    // applies whatever the step's failure policy says, since no later step could reach the device
    // either.
    const auto deviceLost = [&](int attempts) {
        const auto text = logText("DEVICE LOST — the device stopped answering and is gone from adb; ending the run");
        appendRunLog(Level::warn, n, std::nullopt, text);
        if (controlBridge) controlBridge->deviceLostDuringRun.set(true);
        auto outcome = outcomeOf(step, index, false, text, attempts, PostStepAction::finish);
        outcome.stopped = true;
        return outcome;
    };

    for (int a = 1; a <= m; ++a) {
        if (cancelled()) return stopOutcome(step, index, a);
        // While an attempt runs, the engine itself waits only on the budget and stop_. A stop
        // request is therefore acted on here, before the next attempt, or by stepBoundaryGate once
        // the step has ended.
        if (controlBridge && controlBridge->abortRequested.get()) {
            clearAbortRequest();
            appendRunLog(Level::warn, n, std::nullopt, stopReasonLogText());
            return stopOutcome(step, index, a);
        }
        if (a > 1) {
            status(fmt::format("Step {}/{}: {} — attempt {}/{}", n, total, name, a, m));
            // A brick that fails at once with a 1 s delay starts its second attempt after about 1
            // s, without a new pre-step, and its third after 2 s, with one.
            if (clock_.elapsedSince(lastPreStep) >= prestepInterval) {
                permissionPreStep(step);
                lastPreStep = clock_.steadyNow();
            }
        }

        const auto budget = BrickWatchdogBudget::budget(step, watchdogBudgetOverride);
        const auto attempt = runAttemptUnderWatchdog(step, budget);

        BrickExecutionResult failure;
        // No value means that the budget ran out, the run was cancelled or the executor threw.
        // Cancellation is ruled out first, so that it does not count as a hang.
        if (!attempt) {
            if (cancelled()) return stopOutcome(step, index, a);
            // The count carries over from step to step and returns to 0 as soon as an attempt
            // comes back, even with a failure. adb is asked only from the second hang in a row; if
            // the device is still listed, the attempt counts as an ordinary failure and may be
            // retried.
            const int k = ++consecutiveHungAttempts;
            const auto b = BrickWatchdogBudget::format(budget);
            const auto hung = logText("step hung for %@ s — device unreachable?", {b});
            appendRunLog(Level::warn, n, std::nullopt, hung);
            log_.error(fmt::format("[Script] Step {} did not return within its {}s budget — attempt abandoned (trip {})",
                                   n, b, k));
            if (k >= 2 && isDeviceGoneFromAdb()) return deviceLost(a);
            failure.message = hung;
            failure.errorDetail = hung.en();
        } else {
            consecutiveHungAttempts = 0;
            auto& [result, returnedContext] = *attempt;
            // Changes the brick made to the context are kept even when it failed. An abandoned
            // attempt never gets here, so the next one starts from the context as it was before.
            context = std::move(returnedContext);
            if (result.success) {
                consecutiveGoneProbes = 0;
                RunText retryNote;
                if (a > 1) {
                    // Counts only the configured waits, not the time spent in attempts, and drops
                    // the fraction: success on attempt 3 with a delay of 1.5 s gives 3, on attempt
                    // 2 it gives 1.
                    const auto waited = static_cast<std::int64_t>(static_cast<double>(a - 1) * delay);
                    retryNote = composite(" (%@)", {logText("after %lld sec", {waited})});
                }
                appendRunLog(Level::ok, n, std::nullopt, composite("OK%@ — %@%@", {retryNote, result.message, caveatMarker}));
                return outcomeOf(step, index, true, result.message, a, PostStepAction::continue_);
            }
            failure = std::move(result);
        }

        if (cancelled()) return stopOutcome(step, index, a);
        // Only attempts that came back are probed here; hung ones have their own check above. One
        // missing answer is not enough: the loss needs two probes in a row, and a probe that finds
        // the device, or a successful attempt, sets the count back to 0.
        if (attempt) {
            if (isDeviceGoneFromAdb()) {
                if (++consecutiveGoneProbes >= 2) return deviceLost(a);
                // A brick fails fast on a vanished device, and the step has no attempt left to
                // probe again: confirm now, so the loss ends the run as lost, not as a failed step.
                if (a == m) {
                    if (confirmDeviceGone()) return deviceLost(a);
                    if (cancelled()) return stopOutcome(step, index, a);
                }
            } else {
                consecutiveGoneProbes = 0;
            }
        }
        // The brick's own error detail takes precedence over its message, both in the log line and
        // in the outcome.
        const RunText detail = failure.errorDetail ? RunText::verbatim(*failure.errorDetail) : failure.message;

        if (a == m) {
            const bool ignore = step.failurePolicy == FailurePolicy::ignore;
            RunText attemptsNote;
            // The note appears only when retries were allowed. With retryCount 2 and a delay of
            // 1.5 s it reports 3 attempts and 2 x 1.5 = 3 s of waiting.
            if (step.retryCount >= 1) {
                const auto waited = wholeOrOneDecimal(static_cast<double>(m - 1) * delay);
                attemptsNote = composite(" (%@)", {logText("%lld attempts, retry budget %@ sec", {m, waited})});
            }
            const auto label = ignore ? logText("SKIPPED (optional)") : logText("ERROR");
            appendRunLog(ignore ? Level::warn : Level::error, n, std::nullopt,
                         composite("%@%@ — %@%@", {label, attemptsNote, detail, caveatMarker}));
            // An ignored failure keeps success false and is marked skipped; its action is to
            // continue, so the run goes on to the next step.
            const auto action = applyFailurePolicy(step.failurePolicy, index);
            auto outcome = outcomeOf(step, index, false, detail, m, action);
            outcome.skipped = ignore;
            return outcome;
        }
        // A stop already asked for skips the retry wait; the next attempt's stop check ends the step.
        if (controlBridge && controlBridge->abortRequested.get()) continue;

        log_.info(fmt::format("[Script] Step {} failed, retrying in {}s (attempt {}/{})", n, shortestWithDecimal(delay),
                              a, m));
        status(fmt::format("Step {}/{}: {} — retry in {:.0f}s…", n, total, name, delay));
        try {
            clock_.sleepFor(secondsAsDuration(delay), stop_);
        } catch (const CancellationError&) {
            // The next stop check sees it.
        }
    }
    // Unreachable: the last attempt always ends with a verdict above.
    return outcomeOf(step, index, false, logText("Unexpected end of retries"), m, PostStepAction::finish);
}

// Runs one attempt on a thread of its own. The work owns a share of the box and a copy of the
// step, because it may outlive this call: an abandoned attempt then writes its late answer into a
// box that nobody reads.
std::optional<std::pair<BrickExecutionResult, BrickExecutionContext>> ScriptExecutionEngine::runAttemptUnderWatchdog(
    const ScriptStep& step, Duration budget) {
    auto box = std::make_shared<StepAttemptBox>();
    box->startingContext = context;
    auto& executor = executor_;
    const bool returned = race_.run(
        budget,
        [box, step, &executor](std::stop_token stop) {
            if (!box->startingContext) return;
            auto [result, returnedContext] = executor.execute(step, *box->startingContext, std::move(stop));
            box->result = std::move(result);
            box->context = std::move(returnedContext);
        },
        stop_);
    // The box may be read only when returned is true, since the work has then finished. Both
    // fields are still empty if the executor threw.
    if (returned && box->result && box->context) return std::pair(std::move(*box->result), std::move(*box->context));
    return std::nullopt;
}

// A second probe after a short wait, for a step on its last attempt whose first probe found the
// device missing. A cancellation during the wait gives false, and the caller checks for it next.
bool ScriptExecutionEngine::confirmDeviceGone() {
    try {
        clock_.sleepFor(goneConfirmDelay, stop_);
    } catch (const CancellationError&) {
        return false;
    }
    if (cancelled()) return false;
    if (!isDeviceGoneFromAdb()) {
        consecutiveGoneProbes = 0;
        return false;
    }
    ++consecutiveGoneProbes;
    return true;
}

// Answers true only on clear evidence. iOS, an empty adb path, a probe that throws or runs out of
// time, and a non-zero exit code all give false, so a broken probe cannot end a run.
bool ScriptExecutionEngine::isDeviceGoneFromAdb() {
    if (context.platform == Platform::iOS || context.adbPath.empty()) return false;
    ShellProcessRunner::ProcessResult result;
    try {
        result = context.runProcess(context.adbPath, {"devices"}, std::nullopt, probeTimeout, stop_);
    } catch (...) {
        return false;
    }
    if (result.exitCode != 0) return false;
    // With a known serial the device is gone only when the serial is absent from the output; a
    // device listed in some other state, such as offline, still counts as present. Without a
    // serial, it is gone when no online device is listed.
    if (context.serial && !context.serial->empty()) return result.stdout.find(*context.serial) == std::string::npos;
    return !ADBClient::listsOnlineDevice(result.stdout);
}

// Works on a copy, so the context stays as it was if the call throws. It runs on the engine's own
// thread, outside the watchdog budget.
void ScriptExecutionEngine::permissionPreStep(const ScriptStep& step) {
    auto copy = context;
    executor_.autoHandlePermissionPreStep(step, copy, stop_);
    context = std::move(copy);
}

// MARK: - Policy, memory and the run log

PostStepAction ScriptExecutionEngine::applyFailurePolicy(FailurePolicy policy, int stepIndex) {
    // Only logs the decision and translates the policy into the loop's next move; the pause itself
    // happens later, in run(), after the outcome has been stored.
    const int n = stepIndex + 1;
    switch (policy) {
    case FailurePolicy::finishSession:
        log_.warning(fmt::format("[Script] Step {} failed, policy=finishSession — stopping execution", n));
        return PostStepAction::finish;
    case FailurePolicy::pauseSession:
        log_.warning(fmt::format("[Script] Step {} failed, policy=pauseSession — pausing for operator", n));
        return PostStepAction::pause;
    case FailurePolicy::ignore: break;
    }
    log_.info(fmt::format("[Script] Step {} failed, policy=ignore — continuing", n));
    return PostStepAction::continue_;
}

// Without a reader, or when the reader has no figure, nothing is logged.
void ScriptExecutionEngine::logMemoryFootprint(const std::string& label) {
    const auto bytes = footprintReader ? footprintReader() : std::nullopt;
    if (!bytes) return;
    log_.info(fmt::format("[MEMORY] Script {} — footprint: {} MB", label, megabytesOneDecimal(*bytes)));
}

// Passes on the structured event together with its line of text, which uses the English wording
// whatever the current locale. Without a step number the line belongs to the run as a whole.
void ScriptExecutionEngine::appendRunLog(SessionLogService::LogLevel level, std::optional<int> stepNumber,
                                         std::optional<std::string> prefix, const RunText& text) {
    RunLogEvent event;
    event.ts = clock_.now();
    event.origin = SessionLogService::LogOrigin::script;
    event.level = level;
    if (stepNumber) event.step = *stepNumber;
    event.prefix = std::move(prefix);
    event.text = text;
    SessionLogService::appendToLog(event, event.linePrefix() + event.text.en(), context.logFileURL);
}

// MARK: - Closing screenshots

void ScriptExecutionEngine::captureScreenAtStop(int stepIndex) {
    // Uses the index chosen by finishRun, counted from 0: a stop at the fifth step gives
    // "4_post_mortem.png".
    const auto name = std::to_string(stepIndex) + "_post_mortem.png";
    captureClosing(name, logText("SCREEN AT STOP — file=%@", {name}), Level::warn,
                   logText("SCREEN AT STOP FAILED — device may be offline"));
}

void ScriptExecutionEngine::captureFinalScreenshot(bool succeeded) {
    // Here the number comes from the context, not from the loop: a stepIndex of 6 gives
    // "6_final.png" after a success and "6_post_mortem.png" after a failure.
    const auto name = std::to_string(context.stepIndex) + (succeeded ? "_final.png" : "_post_mortem.png");
    if (succeeded)
        captureClosing(name, logText("FINAL SCREENSHOT — file=%@", {name}), Level::ok,
                       logText("FINAL SCREENSHOT FAILED — device may be offline"));
    else
        captureClosing(name, logText("POST-MORTEM SCREENSHOT — file=%@", {name}), Level::warn,
                       logText("POST-MORTEM SCREENSHOT FAILED — device may be offline"));
}

// Takes the picture, stores its record, then writes the log line. A missing picture ends in the
// failed text and no record, so a record is stored only for a screenshot the driver reported as
// taken.
void ScriptExecutionEngine::captureClosing(const std::string& fileName, const RunText& captured,
                                           SessionLogService::LogLevel capturedLevel, const RunText& failed) {
    const auto destination = context.logFolderURL / fileName;
    if (!captureBoundedScreenshot(destination)) {
        appendRunLog(Level::warn, std::nullopt, std::nullopt, failed);
        return;
    }
    if (context.screenshotAnalysisRepository) {
        try {
            context.screenshotAnalysisRepository->insert(
                ScreenshotAnalysis::captured(context.sessionId, destination.string(), fileName, clock_));
        } catch (const std::exception& error) {
            // The picture and its line stay; only the record is missing.
            log_.warning(fmt::format("[Script] could not store the screenshot record: {}", error.what()));
        }
    }
    appendRunLog(capturedLevel, std::nullopt, std::nullopt, captured);
}

// Gives the driver a limited time, so that a dead device cannot hold up the end of the run. The
// box is shared with the work for the same reason as in runAttemptUnderWatchdog.
bool ScriptExecutionEngine::captureBoundedScreenshot(const std::filesystem::path& destination) {
    auto box = std::make_shared<ScreenshotAttemptBox>();
    auto driver = deviceDriver(context);
    // An override set for the step watchdog also replaces the 40 s here.
    const Duration budget = watchdogBudgetOverride.value_or(duration_cast<Duration>(screenshotBudget));
    const bool returned = race_.run(
        budget, [box, driver, destination](std::stop_token) { box->captured = driver && driver->captureScreenshot(destination); },
        stop_);
    // A driver that answers false, or no driver at all, returns false without the warning below;
    // that line is for a capture that gave no answer.
    if (returned && box->captured) return *box->captured;
    log_.warning(fmt::format("[Script] the run's last screenshot did not return within {}s — giving up on the frame",
                             BrickWatchdogBudget::format(budget)));
    return false;
}

} // namespace kelvora
