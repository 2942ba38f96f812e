// Queued cases through the suite driver on the simulated emulator, and a simulator session
// against the fake xcrun and osascript.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SessionRunTest.h"
#include "control/SessionControlRegistry.h"
#include "persistence/TestSessionRepository.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "sessions/SessionHandlerCoordinator.h"

namespace kelvora {
namespace {

using testing::SessionRunBed;
using testing::StepSpec;
using testing::dump;
using testing::inOrder;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using S = RunPlanCaseStatus;

namespace fs = std::filesystem;

using SuiteRunE2ETest = testing::SessionRunTest;
using IosSessionE2ETest = testing::SessionRunTest;

// The middle case is made to fail, so the third shows that the queue goes on after a failure, on
// an emulator that was stopped and had to be launched again. The checks run once the queue is
// idle, on one snapshot of the driver and on the sessions as stored.
TEST_F(SuiteRunE2ETest, ThreeQueuedCasesRunInOrderWithTheDeviceStoppedBetweenThem) {
    auto& bed = make();
    // The third step sets its own timeout of 1.0 and zero retries, which bounds the search for a
    // label the app doesn't show, so this case fails fast and on its findLabel step.
    const std::vector<StepSpec> missingLabel{{BrickType::preflight, {}, {}, {}, {}},
                                             {BrickType::launchApp, {}, {}, {}, {}},
                                             {BrickType::findLabel, "Checkout", {}, 1.0, 0}};
    // The order here is the order the run must keep: `cases[i]` is compared with the session of
    // queue item `i` further down.
    const std::vector<TestCase> cases{bed.addTestCase("Sign in", SessionRunBed::loginScript()),
                                      bed.addTestCase("Checkout", missingLabel),
                                      bed.addTestCase("Sign in again", SessionRunBed::loginScript())};
    TestSuite suite;
    // This id must reach each session as its `originSuiteId`, which is how a stored session can be
    // traced back to the suite that queued it.
    suite.id = Uuid::generate();
    suite.name = "Smoke";
    suite.applicationId = bed.application.id;
    RunPlan plan;
    plan.id = Uuid::generate();
    plan.kind = suite;
    plan.cases = cases;
    plan.applicationId = bed.application.id;
    plan.availablePlatforms = {Platform::android};

    // The watcher runs before anything is queued, so no session can end ahead of it.
    bed.driver->startCompletionWatcher();
    const auto executionId = bed.driver->enqueue(plan, Platform::android, bed.device(Platform::android), bed.apkFile,
                                                 RunInitiator::user, RunSessionOptions{false, false, 300, false});
    // One wait covers all three cases, with the emulator stops and launches between them, under
    // the default limit of 240 seconds. It has to be an ASSERT, as the history read below is only
    // complete once nothing is current or pending.
    ASSERT_TRUE(bed.waitUntilQueueIdle());

    const auto state = bed.driver->snapshot();
    ASSERT_EQ(state.pipeline.history.size(), 1u);
    const auto& execution = state.pipeline.history[0];
    EXPECT_EQ(execution.id, executionId);
    // One failed case out of three is enough for `someFailed`, though the last case passed.
    EXPECT_EQ(execution.phase, ExecutionPhase::finished(FinishOutcome::someFailed));
    ASSERT_EQ(execution.queueItems.size(), 3u);
    std::vector<S> statuses;
    std::vector<TestSession> sessions;
    for (const auto& item : execution.queueItems) {
        statuses.push_back(item.status);
        // An item gets a session only when its case is started, so the id is checked before it is
        // dereferenced. A case that was skipped would end the test here.
        ASSERT_TRUE(item.sessionId);
        sessions.push_back(*bed.stored(*item.sessionId));
    }
    EXPECT_EQ(statuses, (std::vector<S>{S::done, S::failed, S::done}));
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        EXPECT_EQ(sessions[i].testCaseId, cases[i].id);
        // The session of the failed case is `completed` too: this status says that the run reached
        // its end, while `scriptSucceeded` holds the verdict. The queue item joins the two, so the
        // second case is `S::failed` with a completed session.
        EXPECT_EQ(sessions[i].status(), TestSessionStatus::completed);
        EXPECT_EQ(sessions[i].originSuiteId, suite.id);
        if (i == 0) continue;
        ASSERT_TRUE(sessions[i - 1].finishedAt && sessions[i].startedAt);
        // Each session is compared with the one before it: for i = 1, the "Sign in" run must have
        // finished no later than "Checkout" started. Equal times are accepted, and an overlap of
        // two sessions on the one device is not.
        EXPECT_LE(*sessions[i - 1].finishedAt, *sessions[i].startedAt);
    }
    EXPECT_EQ(sessions[0].scriptSucceeded, true);
    EXPECT_EQ(sessions[1].scriptSucceeded, false);
    EXPECT_EQ(sessions[2].scriptSucceeded, true) << dump(SessionRunBed::lines(sessions[2]));

    // The device was stopped after each of the first two cases; the last one keeps it.
    for (std::size_t i = 0; i < 2; ++i) {
        const auto lines = SessionRunBed::lines(sessions[i]);
        EXPECT_THAT(lines, Contains(HasSubstr("EMULATOR STOPPED — serial=emulator-5554"))) << dump(lines);
        // A finished session must also be gone from the control registry, or a later stop request
        // could still find a bridge to a run that is over.
        EXPECT_EQ(bed.bridges->bridge(sessions[i].id), nullptr);
    }
    EXPECT_THAT(SessionRunBed::lines(sessions[2]), Not(Contains(HasSubstr("EMULATOR STOPPED"))));
    // Since nothing follows the third case, its emulator stays up and the driver reports it as a
    // leftover that belongs to that session. The device listing then confirms that the emulator is
    // really there, not just remembered.
    ASSERT_TRUE(state.liveLeftoverFromLastExecution);
    EXPECT_EQ(state.liveLeftoverFromLastExecution->sessionId, sessions[2].id);
    EXPECT_TRUE(bed.emulatorListed());

    for (const auto& s : sessions) {
        const fs::path folder = *s.logFolderPath;
        // The failed case is held to the same files as the passing ones, so a failure must not cut
        // the writing of the folder short.
        for (const char* file : {"report.html", "execution_metadata.json", "avd_logcat.log"})
            EXPECT_TRUE(fs::exists(folder / file)) << folder / file;
    }
    EXPECT_THAT(readFile(fs::path(*sessions[1].logFolderPath) / "report.html").value_or(""), HasSubstr("❌ FAILED"));
    EXPECT_THAT(readFile(fs::path(*sessions[2].logFolderPath) / "report.html").value_or(""), HasSubstr("✅ PASSED"));
}

// The simulator session goes through the same coordinator call as an emulator session, and the
// platform given to `newSession` leads it to the simulator's preparation.
TEST_F(IosSessionE2ETest, ASimulatorSessionPreparesRunsItsScriptAndReports) {
    auto& bed = make();
    // These are the steps of `loginScript()` without the closing `assertLogcat`, as logcat exists
    // on Android only.
    const auto testCase = bed.addTestCase("Sign in", {{BrickType::preflight, {}, {}, {}, {}},
                                                      {BrickType::launchApp, {}, {}, {}, {}},
                                                      {BrickType::findLabel, "Sign in", {}, {}, {}},
                                                      {BrickType::fillField, "Email", "ada@example.com", {}, {}},
                                                      {BrickType::tapButton, "Continue", {}, {}, {}},
                                                      {BrickType::findLabel, "Welcome, ada", {}, {}, {}}});
    const auto session = bed.newSession(testCase, Platform::iOS);
    bed.coordinator->startSession(session);
    ASSERT_TRUE(bed.waitUntilEnded(session.id));

    const auto stored = *bed.stored(session.id);
    const auto lines = SessionRunBed::lines(stored);
    // The preparation's lines up to the ready line, then the script's steps.
    const std::vector<std::string> expected{"[1] PREFLIGHT OK",
                                            "[1] STOP SKIPPED — not running (state=Shutdown)",
                                            "[1] STOP WAIT SKIPPED — not running",
                                            "[2] ERASE SKIPPED — disabled",
                                            "[3] SIMULATOR BOOTED — " + bed.simulatorUdid,
                                            "[3] SIMULATOR READY — " + bed.simulatorUdid,
                                            "[4] APP INSTALLED — " + *bed.appBundleFile.localFilePath,
                                            "[2] APP LAUNCHED — bundle=com.example.shop, pid=",
                                            "[5] SCREENSHOT SKIPPED — script handles screenshots",
                                            "SESSION READY — simulator running",
                                            "[3] OK — Found label 'Sign in'",
                                            "[4] OK — Filled field 'Email' with value 'ada@example.com'",
                                            "[5] OK — Button tapped 'Continue'",
                                            "[6] OK — Found label 'Welcome, ada'",
                                            "FINAL SCREENSHOT — file=5_final.png",
                                            "SESSION COMPLETED — script completed"};
    // The bracketed numbers don't rise steadily because two counts meet here. The preparation
    // numbers its own stages 1 to 5, but the launch line carries 2, the place of `launchApp` in
    // the script, and the script's own lines go on from 3. Equal sizes are required first, so the
    // loop can't index past `expected`, and an extra line fails the test.
    ASSERT_EQ(lines.size(), expected.size()) << dump(lines);
    // Only the start of each line is compared, because some endings change from run to run, such
    // as the process id after `pid=`.
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].starts_with(expected[i])) << dump(lines);
    EXPECT_EQ(stored.status(), TestSessionStatus::completed) << dump(lines);
    EXPECT_EQ(stored.scriptSucceeded, true);
    const auto report = readFile(fs::path(*stored.logFolderPath) / "report.html").value_or("");
    EXPECT_THAT(report, HasSubstr("✅ PASSED"));
}

// A host without the simulator tools must end the session at the first stage with a clear line,
// rather than leave it running until the wait gives up.
TEST_F(IosSessionE2ETest, WithoutSimctlThePreflightFailsBeforeAnyStep) {
    auto& bed = make({.withoutSimctl = true});
    // The full login script will do here, even with its `assertLogcat` step, as no step of it is
    // reached.
    const auto testCase = bed.addTestCase("Sign in", SessionRunBed::loginScript());
    const auto session = bed.newSession(testCase, Platform::iOS);
    bed.coordinator->startSession(session);
    ASSERT_TRUE(bed.waitUntilEnded(session.id));

    const auto stored = *bed.stored(session.id);
    const auto lines = SessionRunBed::lines(stored);
    // A failed preparation still ends as `completed` with `scriptSucceeded` false, the same pair
    // that a failing script step leaves.
    EXPECT_EQ(stored.status(), TestSessionStatus::completed) << dump(lines);
    EXPECT_EQ(stored.scriptSucceeded, false);
    EXPECT_THAT(lines, Contains("[1] PREFLIGHT FAILED — simctl unavailable")) << dump(lines);
    // These prefixes cover both counts, the preparation's stages and the script's steps, so
    // neither an erase or boot nor a findLabel may have left a line.
    for (const char* step : {"[2] ", "[3] ", "[4] "})
        EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(step); }))
            << dump(lines);
    // The fake xcrun records its calls, and an empty record shows that the preflight ended without
    // running it.
    EXPECT_TRUE(bed.bed->callsTo("xcrun").empty());
}

} // namespace
} // namespace kelvora
