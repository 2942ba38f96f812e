/*
 * Follows one step through the engine: its attempts, the waits between them, the failure policy,
 * abandoned attempts, adb probes and stops, as seen in the outcome and the logs. Tests with a
 * hanging attempt run the step in the background, wait for it at the gate and advance the manual
 * clock by the budget. Two hung attempts in a row make the engine probe adb, and one answer
 * without the device then ends the run. After ordinary failures it takes two such answers in a
 * row. Indexes count from 0 in calls and from 1 in texts, so index 2 is "[3]" and "Step 3/5".
 */
#include "engine/EngineFixture.h"

namespace kelvora {
namespace {

using testing::makeStep;
using Level = SessionLogService::LogLevel;
using Reply = testing::ScriptedExecutor::Reply;
using std::chrono::milliseconds;
using std::chrono::seconds;

class ScriptExecutionEngineStepTest : public testing::EngineFixture {
protected:
    // The third step of a five-step script, as in the engine's own log lines.
    StepExecutionOutcome executeThird(const ScriptStep& step) {
        return engine->executeStep(step, 2, 5, "", [this](const std::string& s) { statuses.push_back(s); });
    }
    // Runs the third step on a thread of its own.
    void executeThirdInBackground(ScriptStep step) {
        // outcome is written by that thread, so a test must join the runner before it reads it.
        runner = std::jthread([this, step = std::move(step)] { outcome = executeThird(step); });
    }

    StepExecutionOutcome outcome;
};

TEST_F(ScriptExecutionEngineStepTest, SingleAttemptFailureHasNoAttemptsNote) {
    // A negative retry count acts like zero: the step is still attempted once.
    for (const std::int64_t retries : {0, -3}) {
        SCOPED_TRACE(retries);
        auto step = makeStep(BrickType::tapButton, 2);
        step.retryCount = retries;
        executor.replies = {Reply::fail("no button")};
        outcome = executeThird(step);
        EXPECT_EQ(outcome.attempts, 1);
        EXPECT_EQ(outcome.action, PostStepAction::finish);
        EXPECT_EQ(outcome.message.en(), "no button");
    }
    // The log is shared by both rounds, so the same line stands there twice.
    EXPECT_EQ(lines(), (std::vector<std::string>{"[3] ERROR — no button", "[3] ERROR — no button"}));
    EXPECT_EQ(log.events()[0].level, Level::error);
    EXPECT_EQ(log.appLog().find("retrying in"), std::string::npos);
    EXPECT_NE(log.appLog().find("[Script] Step 3 failed, policy=finishSession — stopping execution"),
              std::string::npos);
}

// Two retries make three attempts with two waits of 2 s between them. The fake attempts take no
// clock time, so the 4 s in the log line and in slept() are the waits alone.
TEST_F(ScriptExecutionEngineStepTest, RetriesUntilSuccessWithStatusesAndTheRetryNote) {
    auto step = makeStep(BrickType::tapButton, 2);
    step.retryCount = 2;
    step.retryDelay = 2;
    executor.replies = {Reply::fail(), Reply::fail(), Reply::ok("tapped")};
    outcome = executeThird(step);

    const auto name = displayName(BrickType::tapButton);
    // Each wait is announced before it begins and the next attempt after it. The first attempt has
    // no status of its own.
    EXPECT_EQ(statuses, (std::vector<std::string>{
                            "Step 3/5: " + name + " — retry in 2s…", "Step 3/5: " + name + " — attempt 2/3",
                            "Step 3/5: " + name + " — retry in 2s…", "Step 3/5: " + name + " — attempt 3/3"}));
    EXPECT_EQ(lines(), std::vector<std::string>{"[3] OK (after 4 sec) — tapped"});
    EXPECT_EQ(outcome.attempts, 3);
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(clock.slept(), seconds(4));
    const auto appLog = log.appLog();
    // The application log counts the attempt that has just failed (1/3), while the status names
    // the one to come (2/3). It also writes the delay with a decimal, 2.0s against 2s.
    EXPECT_NE(appLog.find("[Script] Step 3 failed, retrying in 2.0s (attempt 1/3)"), std::string::npos);
    EXPECT_NE(appLog.find("[Script] Step 3 failed, retrying in 2.0s (attempt 2/3)"), std::string::npos);
    // The permission pre-step ran before the first attempt and again after each 2 s wait.
    EXPECT_EQ(executor.preSteps, 3);
    // The pre-step sets this in the context it is handed, and the change has to arrive in the
    // engine's own context.
    EXPECT_TRUE(engine->context.gestureAgentInstalled);
}

TEST_F(ScriptExecutionEngineStepTest, FinalFailureNamesAttemptsRetryBudgetAndErrorDetail) {
    struct Case {
        double delay;
        std::string budget;
    };
    // The retry budget is the number of retries times the delay: 2 × 1.5 gives "3" and 2 × 1.25
    // gives "2.5".
    for (const auto& c : {Case{1.5, "3"}, Case{1.25, "2.5"}}) {
        SCOPED_TRACE(c.delay);
        auto step = makeStep(BrickType::tapButton, 2);
        step.retryCount = 2;
        step.retryDelay = c.delay;
        // Only the last reply carries an error detail, and that detail takes the place of its
        // message "generic" in the outcome.
        executor.replies = {Reply::fail(), Reply::fail(),
                            Reply::fail("generic", "button is disabled")};
        // The status callback may be empty even though retries would report to it. The suffix "
        // [^1]" ends up in the log line but not in outcome.message.
        outcome = engine->executeStep(step, 2, 5, " [^1]", {});
        EXPECT_EQ(outcome.message.en(), "button is disabled");
        EXPECT_EQ(outcome.attempts, 3);
        EXPECT_EQ(lines().back(), "[3] ERROR (3 attempts, retry budget " + c.budget + " sec) — button is disabled [^1]");
    }
}

// An ignored failure is still a failure: success stays false, while skipped is set and the action
// lets the script go on. It is logged as a warning and not as an error.
TEST_F(ScriptExecutionEngineStepTest, IgnoredFailureIsLoggedAsOptional) {
    auto step = makeStep(BrickType::tapButton, 2);
    step.failurePolicy = FailurePolicy::ignore;
    executor.replies = {Reply::fail("no button")};
    outcome = executeThird(step);
    EXPECT_EQ(lines(), std::vector<std::string>{"[3] SKIPPED (optional) — no button"});
    EXPECT_EQ(log.events()[0].level, Level::warn);
    EXPECT_TRUE(outcome.skipped);
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.action, PostStepAction::continue_);
    EXPECT_NE(log.appLog().find("[Script] Step 3 failed, policy=ignore — continuing"), std::string::npos);
}

TEST_F(ScriptExecutionEngineStepTest, LateResultAfterTheBudgetIsDiscarded) {
    auto step = makeStep(BrickType::findLabel, 2);
    // A known value that the late attempt tries to overwrite with 999 in its own copy of the
    // context.
    engine->context.lastScreenshotWidth = 100;
    executor.replies = {Reply::ok().blocking().then([](BrickExecutionContext& c) { c.lastScreenshotWidth = 999; })};
    executeThirdInBackground(step);
    // The budget has to be running before the clock moves, so the test waits for the attempt
    // first.
    executor.gate.waitForArrivals(1);
    clock.advance(seconds(85));
    // Joined while the gate is still closed, which shows that the step ends without its attempt
    // coming back.
    runner.join();
    executor.gate.open(); // the abandoned attempt now returns into its own box

    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.message.en(), "step hung for 85 s — device unreachable?");
    EXPECT_EQ(engine->context.lastScreenshotWidth, 100);
    EXPECT_EQ(engine->consecutiveHungAttempts, 1);
    EXPECT_TRUE(probes.empty()); // a single abandoned attempt never probes
    // Two lines with the same text: the first reports the abandoned attempt, the second is the
    // step's verdict.
    EXPECT_EQ(lines(), (std::vector<std::string>{"[3] step hung for 85 s — device unreachable?",
                                                 "[3] ERROR — step hung for 85 s — device unreachable?"}));
    EXPECT_NE(log.appLog().find(
                  "[Script] Step 3 did not return within its 85s budget — attempt abandoned (trip 1)"),
              std::string::npos);
}

TEST_F(ScriptExecutionEngineStepTest, SecondAbandonedAttemptInARowProbesAndEndsWithDeviceLost) {
    setAndroidDevice("emulator-5554", "List of devices attached\n");
    auto first = makeStep(BrickType::findLabel, 1);
    // The first step may fail without ending anything, which shows that the hung count carries
    // over from one step to the next.
    first.failurePolicy = FailurePolicy::ignore;
    executor.replies = {Reply::ok().blocking(), Reply::ok().blocking()};
    runner = std::jthread([&] {
        engine->executeStep(first, 1, 5, "", {});
        outcome = executeThird(makeStep(BrickType::findLabel, 2));
    });
    // Each advance waits for its own attempt. Moving the clock by 170 s at once would end the
    // first attempt and leave the second without the time it needs to run out.
    executor.gate.waitForArrivals(1);
    clock.advance(seconds(85));
    executor.gate.waitForArrivals(2);
    clock.advance(seconds(85));
    runner.join();

    // The first trip does not probe, so one entry is expected from two hung attempts.
    EXPECT_EQ(probes, std::vector<std::string>{"/sdk/platform-tools/adb devices"});
    EXPECT_TRUE(outcome.stopped);
    // A lost device ends the run without anybody having asked for it, so no initiator is named.
    EXPECT_FALSE(outcome.stoppedBy.has_value());
    EXPECT_EQ(outcome.action, PostStepAction::finish);
    EXPECT_EQ(outcome.attempts, 1);
    EXPECT_TRUE(bridge->deviceLostDuringRun.get());
    EXPECT_EQ(lines().back(), "[3] DEVICE LOST — the device stopped answering and is gone from adb; ending the run");
}

TEST_F(ScriptExecutionEngineStepTest, AttemptThatComesBackResetsTheHungCount) {
    setAndroidDevice("emulator-5554", "List of devices attached\n");
    // Starts as if the step before had hung once. An attempt that returns clears the count, even
    // when it returns as a failure.
    engine->consecutiveHungAttempts = 1;
    auto step = makeStep(BrickType::findLabel, 2);
    step.retryCount = 1;
    executor.replies = {Reply::fail(), Reply::ok()};
    outcome = executeThird(step);
    EXPECT_EQ(engine->consecutiveHungAttempts, 0);
    // A failed attempt probes; one gone probe alone does not end the run.
    EXPECT_EQ(probes.size(), 1u);
    // The failed attempt's probe found the device gone, and the success after it clears that count
    // as well.
    EXPECT_EQ(engine->consecutiveGoneProbes, 0);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_TRUE(outcome.success);
}

// With a single attempt there is no retry whose failure could give the second probe. The engine
// therefore waits a second and asks adb again before it decides between a lost device and an
// ordinary failure.
TEST_F(ScriptExecutionEngineStepTest, ALastAttemptWithTheDeviceGoneIsConfirmedBeforeTheVerdict) {
    const std::string gone = "List of devices attached\n";
    const std::string back = "List of devices attached\nemulator-5554\tdevice\n";
    const struct {
        const char* name;
        std::string confirmation;
        bool lost;
    } cases[] = {{"still gone", gone, true}, {"back again", back, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Engine and bridge are shared by the cases, so what the first one left behind is cleared.
        engine->consecutiveGoneProbes = 0;
        engine->controlBridge->deviceLostDuringRun.set(false);
        setAndroidDevice("emulator-5554", gone);
        std::vector<TimePoint> probedAt;
        // Replaces the fixture's answer: the first probe finds no device, and later ones give the
        // case's confirmation.
        engine->context.runProcess = [&](const std::string&, const std::vector<std::string>&,
                                         const std::optional<ShellProcessRunner::Environment>&, Duration,
                                         std::stop_token) -> ShellProcessRunner::ProcessResult {
            probedAt.push_back(clock.now());
            return {probedAt.size() == 1 ? gone : c.confirmation, "", 0};
        };
        executor.replies = {Reply::fail("no label")};
        outcome = executeThird(makeStep(BrickType::findLabel, 2));

        // Stops the test before the two times below are indexed.
        ASSERT_EQ(probedAt.size(), 2u);
        EXPECT_EQ(probedAt[1] - probedAt[0], seconds(1));
        EXPECT_EQ(outcome.stopped, c.lost);
        // The same in both cases: a lost device finishes the run, and so does the step's own
        // failure policy.
        EXPECT_EQ(outcome.action, PostStepAction::finish);
        EXPECT_EQ(bridge->deviceLostDuringRun.get(), c.lost);
        // Two answers without the device leave the count at 2; one that lists it again sets it
        // back to 0.
        EXPECT_EQ(engine->consecutiveGoneProbes, c.lost ? 2 : 0);
        EXPECT_EQ(lines().back(), c.lost ? "[3] DEVICE LOST — the device stopped answering and is gone from adb; ending the run"
                                         : "[3] ERROR — no label");
    }
}

TEST_F(ScriptExecutionEngineStepTest, AStopDuringTheConfirmationEndsTheStepStopped) {
    setAndroidDevice("emulator-5554", "List of devices attached\n");
    std::stop_source source;
    engine->context.runProcess = [&](const std::string&, const std::vector<std::string>&,
                                     const std::optional<ShellProcessRunner::Environment>&, Duration,
                                     std::stop_token) -> ShellProcessRunner::ProcessResult {
        probes.push_back("devices");
        // Arrives inside the first probe, so the engine meets it before it can ask adb a second
        // time.
        source.request_stop();  // the operator stops the run while the loss is being confirmed
        return devicesAnswer;
    };
    executor.replies = {Reply::fail("no label")};
    // Goes through run() because the stop token is passed in there; the helper for the third step
    // takes none.
    result = run({makeStep(BrickType::findLabel, 0)}, source.get_token());

    // A second probe would mean that the confirmation went on in spite of the stop.
    EXPECT_EQ(probes.size(), 1u);
    EXPECT_FALSE(bridge->deviceLostDuringRun.get());
    ASSERT_FALSE(result.stepOutcomes.empty());
    EXPECT_TRUE(result.stepOutcomes.front().stopped);
    EXPECT_TRUE(result.stopped);
}

TEST_F(ScriptExecutionEngineStepTest, TwoFailedAttemptsWithTheDeviceGoneEndWithDeviceLost) {
    // Without a serial only a device in the state "device" counts as attached, so one listed as
    // offline leaves it gone.
    setAndroidDevice(std::nullopt, "List of devices attached\nemulator-5554\toffline\n");
    auto step = makeStep(BrickType::findLabel, 2);
    step.retryCount = 3;
    // Three retries would allow four attempts. A third would get the executor's default success,
    // so ending stopped after two shows that the second probe decided.
    executor.replies = {Reply::fail(), Reply::fail()};
    outcome = executeThird(step);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.attempts, 2);
    EXPECT_EQ(engine->consecutiveGoneProbes, 2);
}

TEST_F(ScriptExecutionEngineStepTest, DeviceProbeReadsTheAdbListing) {
    struct Case {
        const char* name;
        std::optional<std::string> serial;
        std::string output;
        int exitCode;
        bool gone;
    };
    // With a serial it is enough to be listed, in whatever state; without one, or with an empty
    // one, some device has to be in the state "device". A failed adb call proves nothing, so the
    // device does not count as gone.
    const std::vector<Case> cases{
        {"serial listed offline", "emulator-5554", "List of devices attached\nemulator-5554\toffline\n", 0, false},
        {"serial missing", "emulator-5554", "List of devices attached\nemulator-5556\tdevice\n", 0, true},
        {"no serial, attached", std::nullopt, "List of devices attached\nemulator-5554\tdevice\n", 0, false},
        {"no serial, only offline", std::nullopt, "List of devices attached\nemulator-5554\toffline\n", 0, true},
        {"empty serial counts as none", "", "List of devices attached\n\n", 0, true},
        {"adb failed", "emulator-5554", "", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setAndroidDevice(c.serial, c.output);
        // Set in each round because setAndroidDevice() leaves the exit code alone.
        devicesAnswer.exitCode = c.exitCode;
        EXPECT_EQ(engine->isDeviceGoneFromAdb(), c.gone);
    }
    engine->context.platform = Platform::iOS;
    setAndroidDevice(std::nullopt, "List of devices attached\n");
    // The last case left exit code 1, which alone gives false. Back at 0, the platform is what
    // decides.
    devicesAnswer.exitCode = 0;
    EXPECT_FALSE(engine->isDeviceGoneFromAdb());
    engine->context.platform = Platform::android;
    engine->context.runProcess = [](const std::string&, const std::vector<std::string>&,
                                    const std::optional<ShellProcessRunner::Environment>&,
                                    Duration, std::stop_token) -> ShellProcessRunner::ProcessResult {
        // A cancelled probe says nothing about the device, so the answer is false and the
        // exception stays inside.
        throw CancellationError();
    };
    EXPECT_FALSE(engine->isDeviceGoneFromAdb());
}

TEST_F(ScriptExecutionEngineStepTest, StopAlreadyRequestedSkipsTheRetryWait) {
    auto step = makeStep(BrickType::findLabel, 2);
    step.retryCount = 3;
    step.retryDelay = 5;
    // The stop is requested during the first attempt, so it is already there when the 5 s wait
    // would begin.
    executor.replies = {Reply::fail().then(
        [this](BrickExecutionContext&) { bridge->requestStop(false, false, StopInitiator::signOut); })};
    outcome = executeThird(step);
    EXPECT_TRUE(outcome.stopped);
    // The count stands at 2 when the stop ends the step, although no wait and no second attempt
    // were announced.
    EXPECT_EQ(outcome.attempts, 2);
    // The initiator also chooses the wording: the message and the log line both speak of signing
    // out.
    EXPECT_EQ(outcome.stoppedBy, StopInitiator::signOut);
    EXPECT_EQ(outcome.message.en(), "Run stopped — the account was signing out");
    EXPECT_EQ(clock.slept(), Duration::zero());
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(log.appLog().find("retrying in"), std::string::npos);
    EXPECT_EQ(lines().back(), "[3] STOPPED — ACCOUNT SIGNING OUT");
}

TEST_F(ScriptExecutionEngineStepTest, IosNeverEndsWithDeviceLost) {
    engine->context.platform = Platform::iOS;
    // An adb path is set, so the empty probe list is due to the platform and not to a missing
    // tool.
    engine->context.adbPath = "/sdk/platform-tools/adb";
    auto step = makeStep(BrickType::findLabel, 2);
    step.retryCount = 2;
    executor.replies = {Reply::fail(), Reply::fail(), Reply::fail()};
    outcome = executeThird(step);
    EXPECT_FALSE(outcome.stopped);
    // All three attempts are used. On Android, two failures with the device gone would have ended
    // the step earlier.
    EXPECT_EQ(outcome.attempts, 3);
    EXPECT_TRUE(probes.empty());
}

TEST(ScriptExecutionEngineMemoryTest, FootprintLineIsInMegabytesWithOneDecimal) {
    // Taken before the engine logs anything, so since() covers both calls below.
    const testing::AppLogMark mark;
    testing::ScriptedExecutor executor;
    ScriptExecutionEngine engine(BrickExecutionContext{}, executor);
    // 157286400 / (1024 × 1024) is exactly 150, written with one decimal as 150.0 MB.
    engine.footprintReader = [] { return std::optional<std::uint64_t>(157286400); };
    engine.logMemoryFootprint("before step 7 (tapButton)");
    // Without a reading no line is written at all, so the label "unreadable" must not appear in
    // the log.
    engine.footprintReader = [] { return std::optional<std::uint64_t>(); };
    engine.logMemoryFootprint("unreadable");
    const auto appLog = mark.since();
    EXPECT_NE(appLog.find("[MEMORY] Script before step 7 (tapButton) — footprint: 150.0 MB"), std::string::npos);
    EXPECT_EQ(appLog.find("unreadable"), std::string::npos);
}

} // namespace
} // namespace kelvora
