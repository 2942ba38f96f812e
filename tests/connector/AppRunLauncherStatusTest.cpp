/*
 * Checks how the status of a run is put together from the stored session, a progress tracker,
 * hooks into the execution and a metadata document in the session's folder. A run counts as
 * preparing until its session is found in the store; after that the session's status and result,
 * the tracker and a cancel reason decide the phase. Once the session is found, its link to the run
 * is recorded in a shared map, through which another launcher can answer later. The helpers tie
 * runs to sessions through a hook that reads a map, so a test can change the answer between two
 * status calls.
 */
#include <gtest/gtest.h>

#include "connector/ConnectorRunFixture.h"
#include "domain/script/BrickTraceEntry.h"
#include "report/ExecutionMetadataBuilder.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using Phase = ConnectorRunStatus::Phase;
using testing::writeTextFile;

class AppRunLauncherStatusTest : public testing::ConnectorRunTest {
protected:
    // A run this launcher started whose execution reports `session` (none: no session yet).
    Uuid runWithSession(std::optional<Uuid> session) {
        const Uuid run = startRun(storedCatalog());
        executionSessions[run] = session;
        // Looks the id up at call time, so later changes to the map take effect. An unknown id
        // gets an empty entry, which reads as having no session yet.
        launcher->hooks.sessionIdForExecution = [this](const Uuid& id) { return executionSessions[id]; };
        return run;
    }
    // Leaving out current means that no step is marked as the current one. The tests drop the
    // returned pointer, so the registry has to keep the tracker alive.
    std::shared_ptr<StepProgressTracker> tracker(const Uuid& session, std::vector<StepExecutionState> states,
                                                 std::vector<std::string> brickTypes,
                                                 std::optional<std::int64_t> current = std::nullopt) {
        auto t = std::make_shared<StepProgressTracker>();
        t->setStepStates(std::move(states));
        t->setBrickTypes(std::move(brickTypes));
        t->setCurrentStepIndex(current);
        registry.registerTracker(t, session);
        return t;
    }
    // A session whose folder holds an execution metadata document with `trace`.
    TestSession sessionWithMetadata(TestSessionStatus status, const std::vector<BrickTraceEntry>& trace,
                                    std::optional<bool> succeeded = true) {
        // The edit callback sets a log folder named after the session's id and writes the document
        // there, which keeps the documents of different sessions apart.
        return storedSession(status, succeeded, [&](TestSession& s) {
            s.logFolderPath = (folder.path() / s.id.toString()).string();
            writeTextFile(folder.path() / s.id.toString() / "execution_metadata.json",
                          ExecutionMetadataBuilder::encode(ExecutionMetadataBuilder::build(s.id, clock.now(), {}, trace)));
        });
    }
    // Fills in the three basic fields; a test sets messages, attempts and flags on the result
    // itself.
    static BrickTraceEntry entry(std::int64_t index, std::string brick, bool success) {
        BrickTraceEntry e;
        e.stepIndex = index;
        e.brickType = std::move(brick);
        e.success = success;
        return e;
    }

    std::map<Uuid, std::optional<Uuid>> executionSessions;
    TempDir folder{"kelvora-run-status"};
};

TEST_F(AppRunLauncherStatusTest, ARunWithoutItsSessionIsPreparing) {
    const Uuid run = runWithSession(std::nullopt);
    // Just the id and phase are set, so comparing the whole struct also proves that the other
    // fields keep their defaults.
    ConnectorRunStatus waiting;
    waiting.runId = run;
    waiting.phase = Phase::preparing;
    EXPECT_EQ(launcher->status(run), waiting);

    executionSessions[run] = Uuid::generate();  // named, not yet stored
    EXPECT_EQ(launcher->status(run), waiting);
    // A session that is named but not stored must not be recorded, or the map would point at
    // something that cannot be loaded.
    EXPECT_FALSE(runSessionMap.sessionId(run));

    // An unset hook is treated as having no session; calling an empty std::function would throw.
    launcher->hooks.sessionIdForExecution = nullptr;
    EXPECT_EQ(launcher->status(run), waiting);
}

TEST_F(AppRunLauncherStatusTest, TheSessionGivesPhaseAndResult) {
    struct Case {
        TestSessionStatus status;
        std::optional<bool> succeeded;
        Phase phase;
        std::optional<bool> passed;
    };
    using S = TestSessionStatus;
    // A finished session without a result counts as failed, with passed left unset. A result of
    // false turns stopped and interrupted into failed as well. While the phase is preparing, a
    // stored result is held back. The running case reads as preparing because no tracker is
    // registered for it.
    const std::vector<Case> cases{
        {S::created, true, Phase::preparing, std::nullopt},
        {S::running, std::nullopt, Phase::preparing, std::nullopt},
        {S::completed, true, Phase::completed, true},
        {S::completed, std::nullopt, Phase::failed, std::nullopt},
        {S::completed, false, Phase::failed, false},
        {S::stopped, std::nullopt, Phase::cancelled, std::nullopt},
        {S::stopped, true, Phase::cancelled, true},
        {S::stopped, false, Phase::failed, false},
        {S::interrupted, std::nullopt, Phase::interrupted, std::nullopt},
        {S::interrupted, false, Phase::failed, false},
    };
    for (const auto& c : cases) {
        // Names the status and result in the failure output, since the cases share the same
        // checks.
        SCOPED_TRACE(std::string(toRaw(c.status)) + " " + (c.succeeded ? std::to_string(*c.succeeded) : "none"));
        const auto session = storedSession(c.status, c.succeeded);
        const Uuid run = runWithSession(session.id);
        const auto status = launcher->status(run);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->phase, c.phase);
        EXPECT_EQ(status->passed, c.passed);
        EXPECT_EQ(status->sessionId, session.id);
        EXPECT_EQ(status->scenarioId, session.testCaseId);
        EXPECT_EQ(status->deviceId, "Pixel_7");
        EXPECT_FALSE(status->reason);
        EXPECT_EQ(runSessionMap.sessionId(run), session.id);
    }
}

TEST_F(AppRunLauncherStatusTest, ARunningSessionReportsItsProgressAndDevice) {
    const auto session = storedSession(TestSessionStatus::running, std::nullopt, [](TestSession& s) {
        // With the AVD name gone, the simulator's id is what remains to report as the device.
        s.avdName.reset();
        s.simulatorUdid = "SIM-1";
    });
    const Uuid run = runWithSession(session.id);
    // Three steps with the second one current: that gives index 1 of 3 and a running phase.
    tracker(session.id,
            {StepExecutionState::succeeded(), StepExecutionState::running(), StepExecutionState::pending()},
            {"preflight", "findLabel", "tapAtPoint"}, 1);
    launcher->hooks.deviceAliveForSession = [](const Uuid&) { return std::optional<bool>(true); };
    // logcatFinal is the opposite of this answer: while the log is still streaming, it is not
    // final.
    launcher->hooks.logcatStreamingForSession = [](const Uuid&) { return true; };

    const auto status = launcher->status(run);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->phase, Phase::running);
    EXPECT_EQ(status->currentStepIndex, 1);
    EXPECT_EQ(status->totalSteps, 3);
    EXPECT_EQ(status->deviceId, "SIM-1");
    EXPECT_EQ(status->deviceAlive, true);
    EXPECT_EQ(status->logcatFinal, false);
    // The pending step is left out of the trace, while the running one is in it and not yet marked
    // as successful.
    ASSERT_EQ(status->trace.size(), 2u);
    EXPECT_EQ(status->trace[1], (ConnectorStepTrace{1, "findLabel", false, std::nullopt, std::nullopt, false, false, std::nullopt, false}));
}

TEST_F(AppRunLauncherStatusTest, ACancelledRunIsCancellingUntilItsExecutionEnds) {
    const Uuid run = runWithSession(std::nullopt);
    // The hooks below capture these locals by reference, so the test can change their answers
    // between calls; the hooks must not be called once the test body has ended.
    bool terminal = false;
    std::optional<std::string> reason;
    launcher->hooks.cancellationReasonForExecution = [&](const Uuid&) { return reason; };
    launcher->hooks.executionIsTerminal = [&](const Uuid&) { return terminal; };
    // Plays the part of the execution: the reason passed on by cancel() is stored and handed back
    // by the reason hook at the next status call.
    launcher->hooks.cancelExecution = [&](const Uuid&, const std::string& r) {
        reason = r;
        return true;
    };

    reason = "";  // an empty reason counts as none
    EXPECT_EQ(launcher->status(run)->phase, Phase::preparing);

    ASSERT_TRUE(launcher->cancel(run));
    auto status = launcher->status(run);
    EXPECT_EQ(status->phase, Phase::cancelling);
    EXPECT_EQ(status->reason, "cancelled via MCP");
    terminal = true;
    status = launcher->status(run);
    EXPECT_EQ(status->phase, Phase::cancelled);
    EXPECT_EQ(status->reason, "cancelled via MCP");
    // Without a session there is no result, so a cancelled run leaves passed unset instead of
    // false.
    EXPECT_FALSE(status->passed);
    EXPECT_FALSE(status->sessionId);

    // Nobody can be asked whether the execution has ended, so the cancelled run without a session
    // is taken as over and does not stay in cancelling.
    launcher->hooks.executionIsTerminal = nullptr;
    EXPECT_EQ(launcher->status(run)->phase, Phase::cancelled);

    // With a session: cancelling while it runs, then the finished session's phase with the reason.
    auto session = storedSession(TestSessionStatus::running);
    // The same run gets its session late; the cancel reason from before still applies to it.
    executionSessions[run] = session.id;
    terminal = false;
    // Has to be set again because the hook was cleared above; otherwise nothing would report the
    // execution as still going.
    launcher->hooks.executionIsTerminal = [&](const Uuid&) { return terminal; };
    tracker(session.id, {StepExecutionState::running()}, {"wait"}, 0);
    status = launcher->status(run);
    EXPECT_EQ(status->phase, Phase::cancelling);
    EXPECT_EQ(status->currentStepIndex, 0);
    EXPECT_EQ(status->totalSteps, 1);
    EXPECT_EQ(runSessionMap.sessionId(run), session.id);

    session.statusRaw = std::string(toRaw(TestSessionStatus::stopped));
    // The launcher reads the stored copy, so changing the local session has no effect until it is
    // saved.
    sessions.save(session);
    status = launcher->status(run);
    EXPECT_EQ(status->phase, Phase::cancelled);
    EXPECT_EQ(status->reason, "cancelled via MCP");
}

TEST_F(AppRunLauncherStatusTest, AFreshLauncherAnswersFromTheStoredSession) {
    const auto session = storedSession(TestSessionStatus::running);
    const Uuid run = runWithSession(session.id);
    tracker(session.id, {StepExecutionState::running()}, {"wait"}, 0);
    // This call is more than a check: it records the run's session in runSessionMap, without which
    // the second launcher could not resolve a run it did not start.
    ASSERT_EQ(launcher->status(run)->phase, Phase::running);

    // Shares the stores, the session map and the tracker registry with the first launcher, but
    // starts without hooks and without knowledge of the run.
    AppRunLauncher later(testCases, testFiles, applications, sessions, runSessionMap, {}, &registry);
    later.hooks.deviceAliveForSession = [](const Uuid&) { return std::optional<bool>(false); };
    later.hooks.logcatStreamingForSession = [](const Uuid&) { return false; };
    auto status = later.status(run);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->runId, run);
    EXPECT_EQ(status->sessionId, session.id);
    EXPECT_EQ(status->phase, Phase::running);
    // The tracker has step 0 of 1, yet a launcher that did not start the run gives no step
    // numbers. The trace below still comes from that tracker and has one entry.
    EXPECT_FALSE(status->currentStepIndex);
    EXPECT_FALSE(status->totalSteps);
    EXPECT_FALSE(status->reason);
    EXPECT_EQ(status->trace.size(), 1u);
    // False is an answer from the hook and differs from an unset value, which would mean that
    // nothing is known.
    EXPECT_EQ(status->deviceAlive, false);
    EXPECT_EQ(status->logcatFinal, true);

    // Any session's id works as a run id; an id of nothing gives nothing.
    const auto manual = storedSession(TestSessionStatus::completed, false);
    status = later.status(manual.id);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->sessionId, manual.id);
    EXPECT_EQ(status->phase, Phase::failed);
    EXPECT_EQ(status->passed, false);
    // The generated id matches neither a recorded run nor a stored session, so there is no status
    // at all, not a failed one.
    EXPECT_FALSE(later.status(Uuid::generate()));
}

TEST_F(AppRunLauncherStatusTest, TheTraceComesFromTheMetadataDocument) {
    auto first = entry(0, "preflight", true);
    // The message is chosen in a fixed order: the "en" text of the structured result, then
    // messageEN, then resultMessage. The "not this" texts would show up in the trace if that order
    // changed.
    first.result = R"({"table":"LogStrings","key":"Ready","en":"Ready to go"})";
    first.messageEN = "not this";
    first.attempts = 2;
    auto second = entry(1, "findLabel", false);
    second.messageEN = "Label 'Pay' not found";
    second.resultMessage = "not this either";
    // Ends up as the last field of the trace entry, which is true for this step alone.
    second.deviceLost = true;
    auto third = entry(2, "tapAtPoint", false);
    third.resultMessage = "Skipped";
    // Skipped and stopped are separate flags and may both be set; in the trace entry stopped comes
    // before skipped, followed by who stopped it.
    third.skipped = true;
    third.stopped = true;
    third.stoppedBy = "connector";
    const auto session = sessionWithMetadata(TestSessionStatus::completed, {first, second, third}, false);
    const Uuid run = runWithSession(session.id);

    const auto status = launcher->status(run);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->currentStepIndex, 2);  // the last traced step of a finished run without progress
    ASSERT_EQ(status->trace.size(), 3u);
    EXPECT_EQ(status->trace[0], (ConnectorStepTrace{0, "preflight", true, 2, "Ready to go", false, false, std::nullopt, false}));
    EXPECT_EQ(status->trace[1],
              (ConnectorStepTrace{1, "findLabel", false, std::nullopt, "Label 'Pay' not found", false, false,
                                  std::nullopt, true}));
    EXPECT_EQ(status->trace[2],
              (ConnectorStepTrace{2, "tapAtPoint", false, std::nullopt, "Skipped", true, true, "connector", false}));

    // A rewritten document is read again.
    writeTextFile(fs::path(*session.logFolderPath) / "execution_metadata.json",
                  ExecutionMetadataBuilder::encode(
                      ExecutionMetadataBuilder::build(session.id, clock.now(), {}, {entry(0, "wait", true)})));
    // The path is unchanged, so a cache that looked at the path alone would still return the three
    // old entries.
    EXPECT_EQ(launcher->status(run)->trace.size(), 1u);
}

TEST_F(AppRunLauncherStatusTest, WithoutAMetadataTraceTheTrackerGivesIt) {
    // The document exists but its trace is empty, and that alone must send the launcher to the
    // tracker.
    const auto session = sessionWithMetadata(TestSessionStatus::running, {});
    const Uuid run = runWithSession(session.id);
    // Six states but four brick types: step 4 is pending and drops out, and step 5 has no type and
    // gets an empty name. The original indexes are kept, so the trace runs 0, 1, 2, 3, 5.
    tracker(session.id,
            {StepExecutionState::succeeded(), StepExecutionState::skipped(), StepExecutionState::stopped(),
             StepExecutionState::failed("Label 'Pay' not found"), StepExecutionState::pending(),
             StepExecutionState::running()},
            {"preflight", "wait", "tapAtPoint", "findLabel"});

    // Only the succeeded state counts as success; a skipped step does not. The text of a failed
    // state becomes the message of its entry.
    const std::vector<ConnectorStepTrace> expected{
        {0, "preflight", true, std::nullopt, std::nullopt, false, false, std::nullopt, false},
        {1, "wait", false, std::nullopt, std::nullopt, false, true, std::nullopt, false},
        {2, "tapAtPoint", false, std::nullopt, std::nullopt, true, false, std::nullopt, false},
        {3, "findLabel", false, std::nullopt, "Label 'Pay' not found", false, false, std::nullopt, false},
        {5, "", false, std::nullopt, std::nullopt, false, false, std::nullopt, false},
    };
    EXPECT_EQ(launcher->status(run)->trace, expected);

    // An unreadable document counts as none.
    writeTextFile(fs::path(*session.logFolderPath) / "execution_metadata.json", "{not json");
    // The parse error must not escape from status(); the answer has to equal the one given for an
    // empty trace.
    EXPECT_EQ(launcher->status(run)->trace, expected);
}

} // namespace
} // namespace kelvora
