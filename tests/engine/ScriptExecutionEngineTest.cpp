/*
 * Runs small scripts through the engine with a scripted executor, a hand-moved clock and a
 * recording driver, then compares what the run leaves behind: outcomes, reported states, log lines
 * and screenshot files. Tests queue executor.replies in the order the steps will run, and a step
 * with no reply left succeeds. The onPause hook is called while a run is paused and plays the
 * operator, by asking for a resume, a stop or a cancellation. Step indexes count from 0 while the
 * labels in log and status texts count from 1, so index 1 is logged as [2].
 */
#include <algorithm>

#include "engine/EngineFixture.h"

namespace kelvora {
namespace {

using testing::makeStep;
using Kind = StepExecutionState::Kind;
using Level = SessionLogService::LogLevel;
using Reply = testing::ScriptedExecutor::Reply;
using std::chrono::milliseconds;
using std::chrono::seconds;

class ScriptExecutionEngineTest : public testing::EngineFixture {
protected:
    // Reduces the recorded states to their kinds, in reporting order, so a whole sequence can be
    // compared without the message that a failed state carries.
    std::vector<Kind> stateKinds() const {
        std::vector<Kind> out;
        for (const auto& s : states) out.push_back(s.state.kind());
        return out;
    }
};

// With no steps there is no status or state to report, yet the run still takes the final
// screenshot, logs it at level ok, and leaves isExecuting false.
TEST_F(ScriptExecutionEngineTest, EmptyScriptTakesTheFinalScreenshotOnly) {
    result = run({});
    EXPECT_TRUE(result.success);
    EXPECT_FALSE(result.stopped);
    EXPECT_TRUE(result.stepOutcomes.empty());
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(driver->destinations(), std::vector{log.dir.path() / "0_final.png"});
    EXPECT_EQ(lines(), std::vector<std::string>{"FINAL SCREENSHOT — file=0_final.png"});
    EXPECT_EQ(log.events()[0].level, Level::ok);
    EXPECT_FALSE(bridge->isExecuting.get());
    EXPECT_NE(log.appLog().find("[MEMORY] Script start — footprint: 150.0 MB"), std::string::npos);
}

TEST_F(ScriptExecutionEngineTest, LeadingPipelineBricksAreSkippedOnce) {
    engine->skipPipelineCompletedBricks = true;
    // Index 1 is marked as already logged, so its skip line must not appear a second time in the
    // session log.
    engine->pipelineLoggedIndices = {1};
    result = run({makeStep(BrickType::stopEmulator, 0), makeStep(BrickType::launchEmulator, 1),
                  makeStep(BrickType::installApp, 2), makeStep(BrickType::tapButton, 3),
                  makeStep(BrickType::launchApp, 4)});

    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(executor.executed(), (std::vector{BrickType::tapButton, BrickType::launchApp}));
    ASSERT_EQ(result.stepOutcomes.size(), 5u);
    for (int i = 0; i < 3; ++i) {
        const auto& o = result.stepOutcomes[static_cast<std::size_t>(i)];
        EXPECT_TRUE(o.success);
        // Zero attempts tells a skipped step from one that really ran, since both count as
        // successes.
        EXPECT_EQ(o.attempts, 0);
        EXPECT_EQ(o.action, PostStepAction::continue_);
        EXPECT_EQ(o.message.en(), "Skipped — completed by pipeline");
    }
    // Skipped steps go straight to succeeded without a running state: three single entries, then a
    // running and succeeded pair for the two steps that ran, seven in all.
    EXPECT_EQ(stateKinds(), (std::vector{Kind::succeeded, Kind::succeeded, Kind::succeeded, Kind::running,
                                         Kind::succeeded, Kind::running, Kind::succeeded}));
    const auto all = lines();
    // Three steps are skipped but index 1 was logged before, which leaves the lines for [1] and
    // [3].
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& l) { return l.find("SKIPPED") != std::string::npos; }), 2);
    EXPECT_TRUE(hasLine("[1] SKIPPED — already executed by the preparation pipeline (" +
                        displayName(BrickType::stopEmulator) + ")"));
    EXPECT_TRUE(hasLine("[3] SKIPPED — already executed by the preparation pipeline (" +
                        displayName(BrickType::installApp) + ")"));
    const auto appLog = log.appLog();
    // The app log still records the skip of step 2, although the session log leaves it out.
    EXPECT_NE(appLog.find("[Script] Step 2 (launchEmulator) skipped — pipeline already ran it"), std::string::npos);
    // Skipped steps put out no status but keep their place in the numbering, so the first status
    // is 4 of 5 and not 1 of 2.
    EXPECT_EQ(statuses.front(), "Step 4/5: " + displayName(BrickType::tapButton));
}

TEST_F(ScriptExecutionEngineTest, ClockBricksAreSkippedOnAGooglePlayImage) {
    executor.rootAnswer = false;
    result = run({makeStep(BrickType::preflight, 0), makeStep(BrickType::setTimezone, 1),
                  makeStep(BrickType::setTimezone, 2)});
    // Two clock steps cost a single probe; its answer is kept in context.rootCompatible.
    EXPECT_EQ(executor.rootProbes, 1);
    EXPECT_EQ(engine->context.rootCompatible, false);
    EXPECT_EQ(executor.executed(), std::vector{BrickType::preflight});
    const std::string skipped = "Skipped — requires an AOSP / Google APIs emulator image (adb root is unavailable on "
                                "this Google Play image)";
    const auto all = lines();
    ASSERT_GE(all.size(), 4u);
    // The image warning comes first, ahead of the lines of the preflight step, and the clock steps
    // add their own skip lines later.
    EXPECT_EQ(all[0], "Clock bricks need an AOSP / Google APIs emulator image (adb root). This AVD is a Google Play "
                      "image — clock steps will be skipped.");
    EXPECT_TRUE(hasLine("[2] " + skipped));
    EXPECT_TRUE(hasLine("[3] " + skipped));
    EXPECT_EQ(result.stepOutcomes[2].message.en(), skipped);
    // A step the image can't support counts as passed, so it doesn't turn the run into a failure.
    EXPECT_TRUE(result.stepOutcomes[2].success);
    EXPECT_TRUE(result.success);
}

TEST_F(ScriptExecutionEngineTest, ClockBricksRunOnIosWithoutAProbe) {
    engine->context.platform = Platform::iOS;
    // A negative root answer would skip both steps if it were consulted; on iOS it must not be.
    executor.rootAnswer = false;
    result = run({makeStep(BrickType::setTimezone, 0), makeStep(BrickType::setTimezone, 1)});
    EXPECT_EQ(executor.rootProbes, 0);
    EXPECT_EQ(executor.executed().size(), 2u);
}

// A footnote number belongs to the brick type, not to the step. Here tapPinpadDigit takes 1 at
// index 1, pinchScreen takes 2, tapButton has no caveat, the second tapPinpadDigit reuses 1
// without a new caveat line, and toggleRowControl takes 3.
TEST_F(ScriptExecutionEngineTest, CaveatFootnotesAreNumberedByFirstAppearance) {
    result = run({makeStep(BrickType::preflight, 0), makeStep(BrickType::tapPinpadDigit, 1),
                  makeStep(BrickType::pinchScreen, 2), makeStep(BrickType::tapButton, 3),
                  makeStep(BrickType::tapPinpadDigit, 4), makeStep(BrickType::toggleRowControl, 5)});
    const auto events = log.events();
    std::vector<std::string> caveats;
    // In this run only the caveat events have a prefix. It is stored apart from the text, so the
    // two are joined to get the printed line.
    for (const auto& e : events)
        if (e.prefix) caveats.push_back(e.linePrefix() + e.text.en());
    ASSERT_EQ(caveats.size(), 3u);
    EXPECT_EQ(caveats[0], "[^1] VERDICT CAVEAT — " + displayName(BrickType::tapPinpadDigit) +
                              ": may produce a false refusal in rare edge cases");
    EXPECT_EQ(caveats[1], "[^2] VERDICT CAVEAT — " + displayName(BrickType::pinchScreen) +
                              ": may report success without the work happening, in rare edge cases");
    EXPECT_EQ(caveats[2], "[^3] VERDICT CAVEAT — " + displayName(BrickType::toggleRowControl) +
                              ": rare edge cases can produce a false verdict in either direction");
    EXPECT_TRUE(hasLine("[2] OK — done [^1]"));
    EXPECT_TRUE(hasLine("[5] OK — done [^1]"));
    EXPECT_TRUE(hasLine("[4] OK — done"));
    // The footnote line comes before the step's own lines.
    const auto all = lines();
    const auto note = std::find(all.begin(), all.end(), caveats[1]);
    const auto ok = std::find(all.begin(), all.end(), "[3] OK — done [^2]");
    EXPECT_LT(note, ok);
}

// Under the ignore policy a failing step ends as skipped rather than failed, the next step still
// runs, and the run closes with the usual final screenshot instead of a post-mortem one.
TEST_F(ScriptExecutionEngineTest, IgnoredFailureIsReportedSkippedAndTheRunGoesOn) {
    auto optional = makeStep(BrickType::tapButton, 0);
    optional.failurePolicy = FailurePolicy::ignore;
    executor.replies = {Reply::fail("no button")};
    result = run({optional, makeStep(BrickType::findLabel, 1)});
    EXPECT_EQ(stateKinds(), (std::vector{Kind::running, Kind::skipped, Kind::running, Kind::succeeded}));
    EXPECT_TRUE(result.success);
    EXPECT_TRUE(result.stepOutcomes[0].skipped);
    EXPECT_EQ(driver->destinations(), std::vector{log.dir.path() / "0_final.png"});
}

TEST_F(ScriptExecutionEngineTest, FailedStepReportsItsMessageAndFinishTakesThePostMortem) {
    executor.replies = {Reply::fail("no button")};
    result = run({makeStep(BrickType::tapButton, 0), makeStep(BrickType::findLabel, 1)});
    // Running and failed are the only states: with the default policy a failure ends the run, and
    // the second step never starts.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1].state, StepExecutionState::failed("no button"));
    EXPECT_EQ(states[0].subtitle, displayName(BrickType::tapButton));
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.stepOutcomes.size(), 1u);
    EXPECT_TRUE(hasLine("POST-MORTEM SCREENSHOT — file=0_post_mortem.png"));
}

TEST_F(ScriptExecutionEngineTest, PauseActionOnTheLastStepEndsNormallyAfterResume) {
    auto last = makeStep(BrickType::tapButton, 1);
    last.failurePolicy = FailurePolicy::pauseSession;
    executor.replies = {Reply::ok(), Reply::fail("gone")};
    // The run stays paused until something is requested, so the hook has to ask for the resume
    // itself. Moving the clock first is what gives the pause its length of 10 seconds.
    onPause = [this](int) {
        EXPECT_TRUE(bridge->isPaused.get());
        clock.advance(seconds(10));
        bridge->requestResume();
    };
    result = run({makeStep(BrickType::findLabel, 0), last});
    EXPECT_EQ(pauses, std::vector{1});
    EXPECT_FALSE(result.success);
    // No step is left after the resume, so the run ends as failed and not as stopped.
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.pausedAtStep, 1);
    EXPECT_EQ(result.stepOutcomes[1].pausedSeconds, 10.0);
    // The resume request is used up by the pause it ends; left set, it could end a later one at
    // once.
    EXPECT_FALSE(bridge->resumeRequested.get());
    EXPECT_FALSE(bridge->isPaused.get());
    EXPECT_TRUE(hasLine("[2] PAUSE — waiting for operator"));
    EXPECT_TRUE(hasLine("[2] RESUMED — after pause"));
    // The file number is 0 although the failing step has index 1. Screenshots taken at a stop
    // carry the step's index instead.
    EXPECT_TRUE(hasLine("POST-MORTEM SCREENSHOT — file=0_post_mortem.png"));
}

TEST_F(ScriptExecutionEngineTest, StoppedOutcomeWithoutCancellationTakesTheStopScreenshot) {
    auto step = makeStep(BrickType::tapButton, 1);
    // One retry allows two attempts. The stop is asked while the first one fails, and the outcome
    // still counts 2 attempts, with no time slept between them.
    step.retryCount = 1;
    executor.replies = {Reply::ok(), Reply::fail().then([this](BrickExecutionContext&) {
                            bridge->requestStop(false, false, StopInitiator::operator_);
                        })};
    result = run({makeStep(BrickType::findLabel, 0), step});
    ASSERT_EQ(result.stepOutcomes.size(), 2u);
    const auto& stopped = result.stepOutcomes[1];
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.attempts, 2);
    EXPECT_EQ(stopped.stoppedBy, StopInitiator::operator_);
    EXPECT_EQ(stopped.message.en(), "Stopped by the operator");
    EXPECT_TRUE(result.stopped);
    // A stopped step isn't a failed one: the run is both stopped and successful, because nothing
    // before the stop failed.
    EXPECT_TRUE(result.success);
    // The run clears the request when it honours it. A flag left set would stop the next run at
    // its first step.
    EXPECT_FALSE(bridge->abortRequested.get());
    EXPECT_EQ(clock.slept(), Duration::zero()); // no retry wait
    EXPECT_TRUE(hasLine("[2] STOPPED BY OPERATOR"));
    EXPECT_EQ(driver->destinations(), std::vector{log.dir.path() / "1_post_mortem.png"});
    EXPECT_TRUE(hasLine("SCREEN AT STOP — file=1_post_mortem.png"));
    EXPECT_EQ(states.back().state, StepExecutionState::stopped());
}

// Stop pressed while step 2 runs, honoured once it ends: the run stops at step 2, the step the
// user saw; step 3 never started and stays pending.
TEST_F(ScriptExecutionEngineTest, AStopAskedDuringAStepStopsTheRunAtThatStep) {
    executor.replies = {Reply::ok(), Reply::ok().then([this](BrickExecutionContext&) {
                            bridge->requestStop(false, false, StopInitiator::operator_);
                        })};
    result = run({makeStep(BrickType::findLabel, 0), makeStep(BrickType::tapButton, 1), makeStep(BrickType::findLabel, 2)});
    EXPECT_TRUE(result.stopped);
    // Two steps started but there are three outcomes: the stop adds its own entry, which repeats
    // index 1 and has 0 attempts. A position in stepOutcomes is therefore not always a step index.
    ASSERT_EQ(result.stepOutcomes.size(), 3u);
    EXPECT_TRUE(result.stepOutcomes[1].success);
    const auto& stop = result.stepOutcomes[2];
    EXPECT_TRUE(stop.stopped);
    EXPECT_EQ(stop.stepIndex, 1);
    EXPECT_EQ(stop.attempts, 0);
    EXPECT_TRUE(hasLine("[2] STOPPED BY OPERATOR"));
    EXPECT_FALSE(hasLine("[3] STOPPED BY OPERATOR"));
    EXPECT_TRUE(hasLine("SCREEN AT STOP — file=1_post_mortem.png"));
    // No stopped state is reported, since step 2 had already succeeded when the stop was honoured.
    EXPECT_EQ(stateKinds(), (std::vector<Kind>{Kind::running, Kind::succeeded, Kind::running, Kind::succeeded}));

    // Asked before the first step: the run stops at it.
    bridge->abortRequested.set(true);
    // A request made before the run starts is kept and honoured. With no earlier step to point at,
    // the stop is recorded at index 0.
    result = run({makeStep(BrickType::findLabel, 0)});
    ASSERT_EQ(result.stepOutcomes.size(), 1u);
    EXPECT_EQ(result.stepOutcomes[0].stepIndex, 0);
    EXPECT_TRUE(hasLine("[1] STOPPED BY OPERATOR"));
}

// Cancelling through the stop token differs from a stop asked on the bridge: the step is still
// recorded as stopped, but no screenshot is taken.
TEST_F(ScriptExecutionEngineTest, StoppedOutcomeUnderCancellationReturnsWithoutScreenshot) {
    std::stop_source stop;
    executor.replies = {Reply::ok().blocking()};
    runInBackground({makeStep(BrickType::tapButton, 0), makeStep(BrickType::findLabel, 1)}, stop.get_token());
    // Waits until the step is inside the executor. A cancellation that came sooner could be seen
    // before the step started, and its attempt would not be counted.
    executor.gate.waitForArrivals(1);
    stop.request_stop();
    // The background run fills in the result, so it must be joined before anything is read.
    joinRun();
    ASSERT_EQ(result.stepOutcomes.size(), 1u);
    EXPECT_TRUE(result.stepOutcomes[0].stopped);
    EXPECT_EQ(result.stepOutcomes[0].attempts, 1);
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(driver->destinations().empty());
    EXPECT_FALSE(bridge->isExecuting.get());
}

// The pause is asked during index 2 but takes effect at the boundary after it, so its 12.5 seconds
// go to index 3. Index 2 has no value at all, rather than zero.
TEST_F(ScriptExecutionEngineTest, ManualPauseSecondsAreRecordedOnTheNextStep) {
    executor.replies = {Reply::ok(), Reply::ok(),
                        Reply::ok().then([this](BrickExecutionContext&) { bridge->pauseRequested.set(true); })};
    onPause = [this](int) {
        clock.advance(milliseconds(12500));
        bridge->requestResume();
    };
    result = run({makeStep(BrickType::findLabel, 0), makeStep(BrickType::findLabel, 1),
                  makeStep(BrickType::findLabel, 2), makeStep(BrickType::findLabel, 3)});
    ASSERT_EQ(result.stepOutcomes.size(), 4u);
    EXPECT_EQ(pauses, std::vector{3});
    EXPECT_EQ(result.stepOutcomes[3].pausedSeconds, 12.5);
    EXPECT_FALSE(result.stepOutcomes[2].pausedSeconds.has_value());
    EXPECT_FALSE(bridge->pauseRequested.get());
    EXPECT_TRUE(hasLine("[4] PAUSE — operator requested pause"));
    EXPECT_TRUE(hasLine("[4] RESUMED — after manual pause"));
    EXPECT_TRUE(result.success);
}

// Index 2 is paused twice: 4 seconds at the boundary before it, asked by hand during index 1, then
// 10 seconds by its own policy after it fails. The outcome adds them up to 14.
TEST_F(ScriptExecutionEngineTest, ManualAndPolicyPausesAddUpAndAStopDuringThePolicyPauseEndsTheRun) {
    auto failing = makeStep(BrickType::tapButton, 2);
    failing.failurePolicy = FailurePolicy::pauseSession;
    executor.replies = {Reply::ok(), Reply::ok().then([this](BrickExecutionContext&) { bridge->pauseRequested.set(true); }),
                        Reply::fail("no")};
    int pauseCount = 0;
    onPause = [&](int) {
        if (++pauseCount == 1) {
            clock.advance(seconds(4));
            bridge->requestResume();
        } else {
            clock.advance(seconds(10));
            bridge->requestResume();
            bridge->requestStop(false, false, StopInitiator::connector); // the same poll: the stop wins
        }
    };
    result = run({makeStep(BrickType::findLabel, 0), makeStep(BrickType::findLabel, 1), failing,
                  makeStep(BrickType::findLabel, 3)});
    ASSERT_EQ(result.stepOutcomes.size(), 4u);
    EXPECT_EQ(result.stepOutcomes[2].stepIndex, 2);
    EXPECT_EQ(result.stepOutcomes[2].pausedSeconds, 14.0);
    // The stop entry follows the failed outcome of the same step, so both have index 2, and index
    // 3 never runs.
    EXPECT_EQ(result.stepOutcomes[3].stepIndex, 2);
    EXPECT_TRUE(result.stepOutcomes[3].stopped);
    EXPECT_EQ(result.stepOutcomes[3].stoppedBy, StopInitiator::connector);
    EXPECT_EQ(result.stepOutcomes[3].message.en(), "Run stopped from the connector");
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(bridge->isPaused.get());
    EXPECT_FALSE(bridge->isExecuting.get());
    EXPECT_FALSE(bridge->abortRequested.get());
    EXPECT_TRUE(hasLine("[3] STOPPED FROM THE CONNECTOR"));
    // The pause ended through the stop, so no resume is logged even though one was requested too.
    EXPECT_FALSE(hasLine("[3] RESUMED — after pause"));
    EXPECT_EQ(driver->destinations(), std::vector{log.dir.path() / "2_post_mortem.png"});
}

// With both requests pending, the stop is looked at first and the pause never begins. The skip
// initiator changes the message and the log label, while the reported state is still stopped.
TEST_F(ScriptExecutionEngineTest, StopBeatsPauseAtABoundary) {
    bridge->pauseRequested.set(true);
    bridge->requestStop(false, false, StopInitiator::skip);
    result = run({makeStep(BrickType::findLabel, 0)});
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(executor.executed().empty());
    ASSERT_EQ(result.stepOutcomes.size(), 1u);
    EXPECT_EQ(result.stepOutcomes[0].message.en(), "Skipped by the operator");
    EXPECT_EQ(result.stepOutcomes[0].attempts, 0);
    const auto all = lines();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& l) { return l.find("PAUSE") != std::string::npos; }), 0);
    EXPECT_TRUE(hasLine("[1] SKIPPED BY OPERATOR"));
    EXPECT_TRUE(hasLine("SCREEN AT STOP — file=0_post_mortem.png"));
    EXPECT_EQ(stateKinds(), std::vector{Kind::stopped});
}

// A token cancelled beforehand still yields one outcome, but neither a log line nor a screenshot.
TEST_F(ScriptExecutionEngineTest, CancellationAtABoundaryWritesNothing) {
    std::stop_source stop;
    stop.request_stop();
    result = run({makeStep(BrickType::findLabel, 0)}, stop.get_token());
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.stepOutcomes.size(), 1u);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(driver->destinations().empty());
}

TEST_F(ScriptExecutionEngineTest, CancellationWhilePausedLogsTheStopButTakesNoScreenshot) {
    std::stop_source stop;
    bridge->pauseRequested.set(true);
    onPause = [&](int) { stop.request_stop(); };
    result = run({makeStep(BrickType::findLabel, 0)}, stop.get_token());
    EXPECT_TRUE(result.stopped);
    // Unlike a cancellation at a boundary, one that ends a pause is logged. The token names no
    // initiator, and the line credits the operator.
    EXPECT_TRUE(hasLine("[1] STOPPED BY OPERATOR"));
    EXPECT_TRUE(driver->destinations().empty());
    EXPECT_FALSE(bridge->isPaused.get());
}

TEST_F(ScriptExecutionEngineTest, PolicyPauseWithoutBridgeWaitsForCancellation) {
    // Without a bridge no resume or stop request can arrive, so the token is the only way out of
    // the pause.
    engine->controlBridge = nullptr;
    std::stop_source stop;
    auto step = makeStep(BrickType::tapButton, 0);
    step.failurePolicy = FailurePolicy::pauseSession;
    executor.replies = {Reply::fail()};
    onPause = [&](int) { stop.request_stop(); };
    result = run({step}, stop.get_token());
    // One outcome for the failed step and one for the stop, which is put down to the operator by
    // default.
    ASSERT_EQ(result.stepOutcomes.size(), 2u);
    EXPECT_EQ(result.stepOutcomes[1].stoppedBy, StopInitiator::operator_);
    EXPECT_TRUE(driver->destinations().empty());
}

} // namespace
} // namespace kelvora
