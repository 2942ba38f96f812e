/*
 * Launches runs of AvdPreparationService on an AvdRunBed and checks what they leave behind. The
 * fixture's makeService() wires the service to the bed's stores and records its signals in fixture
 * members. A test then launches, steers the run from a step label callback where timing matters,
 * and calls waitForPreparations() before it reads the results. Those come from the stored session,
 * the session log, the app log and the recorded signals. The last test needs no bed and checks how
 * script outcomes turn into trace entries.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "control/SessionControlBridge.h"
#include "domain/script/StepProgressRegistry.h"
#include "domain/script/StepProgressTracker.h"
#include "preparation/android/AvdPreparationService.h"
#include "preparation/android/AvdRunBed.h"
#include "sessions/SessionCompletionService.h"
#include "testing/Eventually.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using testing::AvdRunBed;

class AvdPreparationServiceTest : public ::testing::Test {
protected:
    // The service gets raw pointers into the bed through run.services(), so the bed has to outlive
    // it. The tests declare the bed first, which makes it the later of the two to be destroyed.
    std::unique_ptr<AvdPreparationService> makeService(AvdRunBed& run, std::vector<AvdInfo> avds = {}) {
        AvdPreparationService::Dependencies deps;
        // These are the bed's own shared objects, so what the service writes to a session can be
        // read back through run.stored() or run.sessions.
        deps.repository = run.sessions;
        deps.testCaseRepository = run.testCases;
        deps.screenshotAnalysisRepository = run.analyses;
        deps.logcatManager = run.logcat;
        auto service = std::make_unique<AvdPreparationService>(
            std::move(deps), [avds] { return avds; }, run.services());
        // Signals can arrive on a run's thread while the test thread goes on, hence the lock. The
        // tests read the vector after waitForPreparations().
        service->onSessionCompleted.set([this](const Uuid& id, const std::vector<BrickTraceEntry>& trace) {
            std::lock_guard lock(mutex);
            completed.emplace_back(id, trace);
        });
        service->onSessionsChanged.set([this] { ++sessionsChanged; });
        // Connecting does not deliver the current value: a service that prepares nothing leaves
        // this vector empty, and a full run leaves true, false.
        connections.push_back(service->isPreparingAvdChanged.connect([this](bool v) {
            std::lock_guard lock(mutex);
            preparing.push_back(v);
        }));
        return service;
    }
    // The session log's lines of a session that is not the bed's own.
    static std::vector<std::string> linesOf(const TestSession& session) {
        // Log lines are written through a queue. Draining it first lets the read below see what
        // the run has queued.
        SessionLogService::writeQueue().sync();
        std::vector<std::string> out;
        // A sidecar that cannot be read counts as empty text and gives no lines. The session must
        // have a log file path, as it is dereferenced here.
        const auto text = readFile(RunLogEvent::sidecarURL(*session.logFilePath)).value_or("");
        std::size_t start = 0;
        // Takes newline-terminated lines and skips those that do not decode. For "a\nb\nc" it
        // tries a and b; c has no newline after it and is left out.
        for (auto end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
            if (const auto e = RunLogEvent::decode(text.substr(start, end - start)))
                out.push_back(e->linePrefix() + e->text.en());
        return out;
    }

    // Guards completed and preparing; sessionsChanged is atomic instead, because its callback
    // takes no lock.
    std::mutex mutex;
    std::vector<std::pair<Uuid, std::vector<BrickTraceEntry>>> completed;
    std::vector<bool> preparing;
    std::atomic<int> sessionsChanged{0};
    std::vector<Connection> connections;
    testing::LogCapture appLog;
};

// A launch without an AVD name must end before it creates anything: no log folder, tracker,
// control bridge or slot, and no completion signal.
TEST_F(AvdPreparationServiceTest, ASessionWithoutAvdNameIsNotPrepared) {
    AvdRunBed run;
    auto service = makeService(run);
    const auto id = Uuid::generate();
    service->launchAvdPreparation(id, std::nullopt, false, std::nullopt);
    service->waitForPreparations();

    EXPECT_TRUE(appLog.contains("WARN", "AvdPreparationService",
                                "launchAvdPreparation() -- skipped, avdName is nil for session " + id.toString()));
    EXPECT_FALSE(std::filesystem::exists(SessionLogService::sessionLogsRoot() / id.toString()));
    EXPECT_EQ(StepProgressRegistry::shared().tracker(id), nullptr);
    EXPECT_EQ(run.controls.bridge(id), nullptr);
    EXPECT_EQ(service->slot(), PreparationSlot{});
    EXPECT_FALSE(service->isPreparingAvd());
    EXPECT_TRUE(preparing.empty());
    EXPECT_TRUE(completed.empty());
}

// The failure has to settle the session as completed with scriptSucceeded false, then give back
// the slot and the published state. The control bridge stays registered, which the last part of
// the test relies on.
TEST_F(AvdPreparationServiceTest, AToolingFailureCompletesTheRunningSessionAsFailed) {
    AvdRunBed run;
    // The script is not valid JSON, and the tracker is then expected to hold the preflight step
    // alone.
    const auto& session = run.addSession({std::string("{not json")});
    AvdInfo listed;
    listed.name = run.avd;
    // The path is relative to the SDK root and ends in a slash. The expected message shows it
    // joined to the root with that slash removed.
    listed.systemImageDir = "system-images/android-99/google_apis/x86_64/";
    auto service = makeService(run, {listed});
    std::vector<std::optional<std::string>> labels;
    connections.push_back(service->preparationStepLabelChanged.connect(
        [&](const std::optional<std::string>& l) { labels.push_back(l); }));

    service->launchAvdPreparation(session.id, run.avd, false, std::nullopt);
    // Fetched before the wait so that the test itself holds the tracker; the service's own
    // stepProgressTracker() is null once the run has ended.
    const auto tracker = StepProgressRegistry::shared().tracker(session.id);
    service->waitForPreparations();

    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->brickTypes(), std::vector<std::string>{"preflight"});
    EXPECT_EQ(tracker->stepStates(), std::vector<StepExecutionState>{StepExecutionState::failed("Preflight failed")});
    EXPECT_NE(run.controls.bridge(session.id), nullptr);

    // Read again from the store, because the session reference above is the bed's own copy, and
    // the run's changes go to the stored one.
    const auto stored = run.stored();
    EXPECT_EQ(stored->status(), TestSessionStatus::completed);
    EXPECT_EQ(stored->scriptSucceeded, false);
    EXPECT_EQ(stored->logFolderPath, (SessionLogService::sessionLogsRoot() / session.id.toString()).string());
    const auto lines = linesOf(*stored);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "SESSION COMPLETED — preparation failed before any script step (no steps run)");
    const auto detail = "the AVD's system image is not in this SDK — expected it at " +
                        run.bed->androidSdkRoot().string() + "/system-images/android-99/google_apis/x86_64";
    EXPECT_EQ(lines.front(), "[1] PREFLIGHT FAILED — " + detail);
    EXPECT_TRUE(appLog.contains("WARN", "AvdPreparationService",
                                "Pipeline completed with error for session " + session.id.toString() + ": " +
                                    PipelineError::toolingUnavailable(detail).debugDescription()));

    // One completion is signalled even though no script step ran, so its trace is empty.
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed.at(0).first, session.id);
    EXPECT_TRUE(completed.at(0).second.empty());
    EXPECT_EQ(preparing, (std::vector<bool>{true, false}));
    EXPECT_FALSE(service->isPreparingAvd());
    EXPECT_EQ(service->preparationStepLabel(), std::nullopt);
    EXPECT_EQ(service->slot(), PreparationSlot{});
    EXPECT_EQ(service->stepProgressTracker(), nullptr);
    EXPECT_EQ(service->controlBridge(), nullptr);
    EXPECT_EQ(service->preparationTask(), std::nullopt);
    EXPECT_EQ(labels.front(), "Preparing AVD…");
    EXPECT_EQ(labels.back(), std::nullopt);
    EXPECT_EQ(sessionsChanged, 2);  // the log paths, then the settled status

    // A stop request arms the forced-stop watcher: a run that does not yield is forced to end.
    const auto bridge = run.controls.bridge(session.id);
    // The run is already over. Setting the flag by hand plays one that ignores the stop request,
    // which is what the watcher needs before it applies the forced stop.
    bridge->isRunInFlight.set(true);
    bridge->requestStop(false, false, StopInitiator::operator_);
    EXPECT_TRUE(testing::eventually([&] { return bridge->forcedStopApplied.get(); }));
    // With the flag cleared the watcher can finish. Waiting for its task to go keeps it from still
    // running when the bed and its control registry are destroyed.
    bridge->isRunInFlight.set(false);
    EXPECT_TRUE(testing::eventually([&] { return !bridge->forceTask.get(); }));
}

// Both passes end with the session stopped and one completion. The difference is the log: if the
// session was stopped before the cancel, the run adds no SESSION STOPPED line of its own.
TEST_F(AvdPreparationServiceTest, ACancelledRunStopsTheSessionUnlessItWasAlreadyClosed) {
    for (const bool closedMeanwhile : {false, true}) {
        SCOPED_TRACE(closedMeanwhile ? "already stopped" : "running");
        // The fixture is shared by both passes, so without this the second would count two
        // completions.
        completed.clear();
        AvdRunBed run;
        const auto& session = run.addSession({});
        auto service = makeService(run);
        // Lets the first matching label through and ignores repeats, so the session is cancelled
        // once.
        std::atomic<bool> once{false};
        connections.push_back(service->preparationStepLabelChanged.connect([&](const std::optional<std::string>& l) {
            // An absent label also compares unequal to the text and returns here.
            if (l != "Stopping emulator…" || once.exchange(true)) return;
            if (closedMeanwhile) run.sessions->updateStatus(session.id, TestSessionStatus::stopped);
            // Cancelling inside the label callback places the cancel at a known step of the run
            // instead of leaving it to timing.
            service->cancelPreparation(session.id);
        }));

        service->launchAvdPreparation(session.id, run.avd, false, std::nullopt);
        service->waitForPreparations();

        const auto stored = run.stored();
        EXPECT_EQ(stored->status(), TestSessionStatus::stopped);
        EXPECT_EQ(stored->scriptSucceeded, std::nullopt);
        const auto lines = linesOf(*stored);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "SESSION STOPPED — stopped before the first step"),
                  closedMeanwhile ? 0 : 1);
        EXPECT_FALSE(run.stored()->reportPath);
        EXPECT_TRUE(appLog.contains("INFO", "AvdPreparationService",
                                    "Pipeline cancelled for session " + session.id.toString()));
        ASSERT_EQ(completed.size(), 1u);
        EXPECT_TRUE(completed.at(0).second.empty());
        EXPECT_FALSE(service->isPreparingAvd());
    }
}

// The slot and the published task follow the latest launch, while cancelling goes by session id
// and so still reaches the earlier run.
TEST_F(AvdPreparationServiceTest, ASecondLaunchTakesTheSlotAndTheFirstRunCanStillBeCancelled) {
    AvdRunBed run;
    // A copy, not a reference: addSession() returns the bed's one session member, and the second
    // call below overwrites it. The log setup is copied for the same reason.
    const auto first = run.addSession({});
    const auto firstLog = run.logSetup;
    auto service = makeService(run);
    testing::TestGate gate;
    // Makes the gate hold the first arrival alone; the second run reaches the same label and must
    // pass freely.
    std::atomic<bool> held{false};
    connections.push_back(service->preparationStepLabelChanged.connect([&](const std::optional<std::string>& l) {
        if (l == "Stopping emulator…" && !held.exchange(true)) gate.arriveAndWait();
    }));

    service->launchAvdPreparation(first.id, run.avd, false, std::nullopt);
    // Without this wait the second run could reach the gate first and be held in place of the
    // first.
    gate.waitForArrivals(1);
    const auto second = run.addSession({});
    service->launchAvdPreparation(second.id, run.avd, false, std::nullopt);
    EXPECT_EQ(service->slot(), (PreparationSlot{second.id, true}));
    const auto task = service->preparationTask();
    EXPECT_EQ(task, 2u);

    // Cancelled while the first run is still held, so it finds the request as soon as the gate
    // opens.
    service->cancelPreparation(first.id);
    EXPECT_EQ(service->preparationTask(), task);  // the published task is the second run's
    gate.open();
    service->waitForPreparations();

    EXPECT_EQ(run.sessions->fetch(first.id)->status(), TestSessionStatus::stopped);
    EXPECT_EQ(run.sessions->fetch(second.id)->status(), TestSessionStatus::completed);
    EXPECT_EQ(completed.size(), 2u);
    EXPECT_FALSE(service->isPreparingAvd());
    EXPECT_EQ(service->slot(), PreparationSlot{});
    // The bed's destructor removes the folder of its latest session, so the first one's is removed
    // here.
    std::filesystem::remove_all(firstLog.folderURL);
}

// Outcomes map to entries one to one and in order, with stepIndex carried over unchanged: 2 stays
// 2, whatever the position in the list.
TEST(AvdPreparationServiceTraceTest, EachOutcomeOfTheScriptBecomesOneTraceEntry) {
    StepExecutionOutcome passed;
    passed.stepIndex = 2;
    passed.brickType = BrickType::tapButton;
    passed.success = true;
    passed.message = RunText::verbatim("Tapped");
    passed.attempts = 2;
    StepExecutionOutcome stopped;
    stopped.stepIndex = 3;
    stopped.brickType = BrickType::wait;
    stopped.stopped = true;
    stopped.pausedSeconds = 4.5;
    stopped.stoppedBy = StopInitiator::connector;

    const auto trace = SessionCompletionService::brickTrace({passed, stopped});
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].stepIndex, 2);
    EXPECT_EQ(trace[0].brickType, "tapButton");
    EXPECT_TRUE(trace[0].success);
    EXPECT_EQ(trace[0].attempts, 2);
    EXPECT_EQ(trace[0].resultMessage, "Tapped");
    // The result field holds the message as JSON keyed by language, while resultMessage holds the
    // plain English text.
    EXPECT_TRUE(trace[0].result && trace[0].result->find("\"en\":\"Tapped\"") != std::string::npos);
    EXPECT_EQ(trace[0].stoppedBy, std::nullopt);
    // Outcomes built without times leave the entry's times unset, and messageEN stays unset even
    // though there is a message.
    EXPECT_FALSE(trace[0].startedAt || trace[0].endedAt || trace[0].messageEN);
    EXPECT_TRUE(trace[1].stopped);
    EXPECT_EQ(trace[1].pausedSeconds, 4.5);
    EXPECT_EQ(trace[1].stoppedBy, "connector");
    EXPECT_FALSE(trace[1].deviceLost);
}

} // namespace
} // namespace kelvora
