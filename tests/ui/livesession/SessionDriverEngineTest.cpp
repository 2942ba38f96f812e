/*
 * Runs a four-step script to its end and then opens the live view model on the result, to show
 * that step rows and log entries agree with the run. The tracker is registered under the session
 * id, where the model finds it, and the stored record leads the model to the script and the log.
 * Order matters: the run is over, the record saved, the tracker registered and the log queue
 * synced before start().
 */
#include <gtest/gtest.h>

#include "domain/TestCase.h"
#include "domain/script/StepProgressRegistry.h"
#include "domain/script/StepProgressTracker.h"
#include "engine/EngineFixture.h"
#include "persistence/ModelStore.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/livesession/LiveLogEntryListModel.h"
#include "ui/livesession/SessionDriverViewModel.h"

namespace kelvora::ui {
namespace {

// The engine runs a script with a scripted executor, writing a real log and its sidecar; the
// run's step reports go to a tracker as the session runner's do. The live model then shows
// what the run left behind.
class SessionDriverEngineTest : public testing::EngineFixture {
protected:
    testing::TestUiContext desk;
    // The store lives in the home folder of desk, so desk must be declared first.
    ModelStore store{desk.home.path() / "default.store"};
    TestCaseRepository testCases{store};
    TestSessionRepository sessions{store, desk.clock};
};

TEST_F(SessionDriverEngineTest, RowsReachTheirFinalStatesAndEntriesAreTheSidecarEvents) {
    std::vector<ScriptStep> script;
    // This script brings its own preflight step, so the model adds none and shows four rows, not
    // five.
    for (int i = 0; i < 4; ++i) script.push_back(testing::makeStep(i == 0 ? BrickType::preflight : BrickType::findLabel, i));
    const auto tracker = std::make_shared<StepProgressTracker>();
    tracker->setStepStates(std::vector<StepExecutionState>(script.size(), StepExecutionState::pending()));
    // One reply for each step, in order. The third also asks for a pause, which the engine honours
    // before the fourth step; hence the "[4] PAUSE" line expected at the end.
    executor.replies = {testing::ScriptedExecutor::Reply::ok(), testing::ScriptedExecutor::Reply::ok(),
                        testing::ScriptedExecutor::Reply::ok().then(
                            [this](BrickExecutionContext&) { bridge->pauseRequested.set(true); }),
                        testing::ScriptedExecutor::Reply::fail("not found")};
    // Nothing else in this test resumes the run, so without this callback run() would not get past
    // the pause.
    onPause = [this](int) { bridge->requestResume(); };
    result = engine->run(
        script, [](const std::string&) {},
        [&](int i, const StepExecutionState& state, const std::optional<std::string>&) {
            switch (state.kind()) {
            case StepExecutionState::Kind::running:
                tracker->markRunning(i);
                break;
            case StepExecutionState::Kind::succeeded:
                tracker->markSucceeded(i);
                break;
            case StepExecutionState::Kind::failed:
                tracker->markFailed(i, state.message());
                break;
            case StepExecutionState::Kind::skipped:
                tracker->markSkipped(i);
                break;
            case StepExecutionState::Kind::stopped:
                tracker->markStopped(i);
                break;
            case StepExecutionState::Kind::pending:
                break;
            }
        },
        [this](int i) { onPause(i); });
    tracker->finishRemainingSteps();

    TestCase testCase(Uuid::generate(), "Case", "", ScriptStep::encodeSteps(script), std::nullopt, "Demo", desk.clock.now());
    testCases.insert(testCase);
    // Taking the id from the engine's context ties the record and the tracker to the run that
    // wrote the log.
    TestSession session(engine->context.sessionId, Platform::android, "Demo", "demo.apk", Uuid::generate(), Uuid::generate(),
                        TestSessionStatus::stopped, desk.clock.now());
    session.testCaseId = testCase.id;
    session.logFilePath = log.logFile.string();
    session.scriptSucceeded = false;
    sessions.insert(session);
    StepProgressRegistry::shared().registerTracker(tracker, session.id);

    SessionLogService::writeQueue().sync(); // every line the run wrote is on disk
    SessionDriverViewModel model(session, desk.context, &testCases, &sessions);
    model.start();
    // One round of events can queue work for the next, so a single pass might stop before the
    // results have arrived.
    for (int i = 0; i < 4; ++i) testing::processEvents();
    desk.clock.advance(std::chrono::milliseconds(250));
    testing::processEvents();
    model.stop();

    ASSERT_EQ(model.steps().size(), 4u);
    EXPECT_EQ(model.steps()[1].state, StepExecutionState::succeeded());
    EXPECT_EQ(model.steps()[2].state, StepExecutionState::succeeded());
    EXPECT_EQ(model.steps()[3].state.kind(), StepExecutionState::Kind::failed);
    // Step numbers start at 1, so the failed row 3 is step 4.
    EXPECT_EQ(model.lastFailedStepNumber(), 4);

    EXPECT_TRUE(model.isLogRenderable());
    const auto expected = log.lines();
    std::vector<std::string> shown;
    for (const auto& entry : model.logEntries()->entries()) shown.push_back(entry.message);
    // Comparing whole lists catches lost, doubled and reordered lines alike, not just a wrong
    // count.
    EXPECT_EQ(shown, expected);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "[4] PAUSE — operator requested pause"), shown.end());
}

} // namespace
} // namespace kelvora::ui
