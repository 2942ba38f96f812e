// The suite driver with fake closures, sessions and bridges on a ManualClock; device shutdowns
// are held until the test lets them end.
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "domain/script/StepProgressTracker.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "support/BackgroundTasks.h"
#include "support/Scheduler.h"
#include "support/UserDefaults.h"
#include "testing/CoordinatorFakes.h"
#include "testing/Eventually.h"
#include "testing/LogCapture.h"
#include "testing/RunQueueFakes.h"
#include "testing/SessionLogFile.h"
#include "testing/SuiteDriverBench.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using S = RunPlanCaseStatus;
using Status = TestSessionStatus;

using Bench = testing::SuiteDriverBench;

// Events are compared as one ordered list, so the sweep has to come before the case starts.
// takeEvents also empties the list: the second call sees just what the enqueue of C caused, and an
// empty result there means neither a sweep nor a start.
TEST(SuiteDriverTest, EnqueueIntoAnIdleDriverSweepsThenHandsTheFirstCaseOver) {
    Bench b;
    // The runner has to be there before the enqueue, because the enqueue itself tries to start the
    // case and installing a runner later starts nothing.
    b.installRunner();
    int pipelineChanges = 0;
    const auto connection = b.driver.pipelineChanged.connect([&] { ++pipelineChanges; });
    const auto id = b.enqueue({"A", "B"});
    EXPECT_EQ(b.takeEvents(), (std::vector<std::string>{"sweep", "run A"}));
    const auto state = b.driver.snapshot();
    ASSERT_TRUE(state.pipeline.current);
    EXPECT_EQ(state.pipeline.current->id, id);
    const auto& items = state.pipeline.current->queueItems;
    EXPECT_EQ(items[0].status, S::running);
    EXPECT_TRUE(items[0].sessionId);
    EXPECT_EQ(state.selectedQueueItemId, items[0].id);
    EXPECT_EQ(pipelineChanges, 2);  // the enqueue, then the start

    // Into a busy driver: only queued; the selection stays.
    const auto second = b.enqueue({"C"});
    EXPECT_TRUE(b.takeEvents().empty());
    const auto busy = b.driver.snapshot();
    // ASSERT rather than EXPECT, since the next lines index pending[0] and would read past the end
    // of an empty list.
    ASSERT_EQ(busy.pipeline.pending.size(), 1u);
    EXPECT_EQ(busy.pipeline.pending[0].id, second);
    EXPECT_EQ(busy.pipeline.pending[0].phase, ExecutionPhase::scheduled());
    EXPECT_EQ(busy.selectedQueueItemId, items[0].id);
}

// Two separate reasons for not starting, each on its own bench. In both, the enqueue itself still
// has to succeed: the execution becomes current with its first item pending and selected, so a
// later start can pick it up.
TEST(SuiteDriverTest, EnqueueStartsNothingWhileStoppingAllOrWithoutACaseRunner) {
    Bench b;
    b.driver.withState([](SuiteDriverViewModel::State& s) { s.isStoppingAll = true; });
    b.installRunner();
    b.enqueue({"A"});
    const auto state = b.driver.snapshot();
    EXPECT_TRUE(b.takeEvents().empty());  // no sweep, no case
    EXPECT_EQ(state.pipeline.current->queueItems[0].status, S::pending);
    EXPECT_EQ(state.selectedQueueItemId, state.pipeline.current->queueItems[0].id);
    // An explicit start is held back by the same flag, so the check belongs to the start path and
    // not just to enqueue.
    b.driver.startCurrentCaseIfReady();
    EXPECT_TRUE(b.takeEvents().empty());

    Bench c;
    // With several emulators allowed an idle enqueue sweeps nothing, so the empty event list below
    // speaks for the missing runner alone and the last list is just "run A".
    c.settings.allowMultipleEmulators.set(true);
    c.enqueue({"A"});
    EXPECT_TRUE(c.takeEvents().empty());  // neither a sweep nor a case runner
    c.installRunner();  // installing it starts nothing
    EXPECT_TRUE(c.takeEvents().empty());
    c.driver.startCurrentCaseIfReady();
    EXPECT_EQ(c.takeEvents(), std::vector<std::string>{"run A"});
}

// The runner may decline by returning no session id. "run A" is still recorded because the runner
// was called, but the item must go back to pending without a session; if it stayed running, the
// watcher would wait for a session that does not exist.
TEST(SuiteDriverTest, ACaseRunnerAnsweringNoneLeavesTheCasePending) {
    Bench b;
    b.answer = false;
    b.installRunner();
    b.enqueue({"A"});
    // The watcher runs here to show that its ticks do not offer a declined case again. A retry
    // takes an outside call, as in the second half.
    b.driver.startCompletionWatcher();
    b.tick();
    b.tick();
    EXPECT_EQ(b.takeEvents(), (std::vector<std::string>{"sweep", "run A"}));  // not retried by itself
    const auto p = b.driver.pipeline();
    ASSERT_TRUE(p.current);
    EXPECT_EQ(p.current->queueItems[0].status, S::pending);
    EXPECT_FALSE(p.current->queueItems[0].sessionId);

    b.answer = true;
    // The same case is offered a second time. No sweep precedes it, because the sweep belongs to
    // the enqueue into an idle driver and not to the start of a case.
    b.driver.startCurrentCaseIfReady();
    EXPECT_EQ(b.takeEvents(), std::vector<std::string>{"run A"});
    EXPECT_EQ(b.statuses(), std::vector<S>{S::running});
}

// One tick once the first of two cases has ended.
struct OutcomeRow {
    const char* name;
    Status status;
    // Three-valued: true or false is the script's own verdict, while none makes the step states
    // decide for a completed session.
    std::optional<bool> scriptSucceeded;
    std::vector<StepExecutionState> steps;  // none: no tracker
    // Separate from false on purpose: none registers no bridge at all, false registers one whose
    // flag is off. Both leave a stopped queue waiting, but they reach that result by different
    // paths.
    std::optional<bool> advanceQueueOnStop;  // none: no bridge registered
    // Expected status of the first case; the second stays pending right after the tick in all
    // rows, whichever way the queue goes on.
    S becomes;
    bool caseEnd;  // else the device is kept as the leftover and the queue waits
};

// How the rows decide: a completed session follows the script verdict, and without one a single
// failed step makes it failed, while skipped steps do no harm. A stopped session with verdict
// false counts as failed and moves on even with the advance flag off. Otherwise stopped moves on
// just when that flag is on. Interrupted waits even with verdict true. Example: {ok, failed, ok}
// without a verdict gives failed, then the shutdown, then B.
TEST(SuiteDriverTest, TheWatcherTurnsTheSessionOutcomeIntoTheCaseStatus) {
    const auto ok = StepExecutionState::succeeded();
    const OutcomeRow rows[] = {
        {"completed, succeeded", Status::completed, true, {}, std::nullopt, S::done, true},
        {"completed, not succeeded", Status::completed, false, {}, std::nullopt, S::failed, true},
        {"completed, no tracker", Status::completed, std::nullopt, {}, std::nullopt, S::done, true},
        {"completed, no failed step", Status::completed, std::nullopt, {ok, StepExecutionState::skipped(), ok},
         std::nullopt, S::done, true},
        {"completed, a failed step", Status::completed, std::nullopt, {ok, StepExecutionState::failed("x"), ok},
         std::nullopt, S::failed, true},
        {"stopped, not succeeded", Status::stopped, false, {}, false, S::failed, true},
        {"stopped, skipped on", Status::stopped, true, {}, true, S::stopped, true},
        {"stopped, no bridge", Status::stopped, std::nullopt, {}, std::nullopt, S::stopped, false},
        {"stopped, not advancing", Status::stopped, std::nullopt, {}, false, S::stopped, false},
        {"interrupted", Status::interrupted, true, {}, std::nullopt, S::stopped, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh bench per row, so no leftover, bridge or tracker of one outcome can influence
        // the next.
        Bench b;
        b.installRunner();
        // Two cases are needed: after the last case the device is kept in any event, which would
        // hide the difference that caseEnd checks.
        b.enqueue({"A", "B"}, b.sim);
        b.driver.startCompletionWatcher();
        // The session id exists once the runner has accepted the case. It is the key that ties the
        // bridge, the tracker and the stored session to this item, so all three are set up before
        // the session ends.
        const auto session = b.sessionOf(0);
        std::shared_ptr<SessionControlBridge> bridge;
        if (row.advanceQueueOnStop) {
            bridge = std::make_shared<SessionControlBridge>(b.clock);
            bridge->advanceQueueOnStop.set(*row.advanceQueueOnStop);
            b.bridges.registerBridge(session, bridge);
        }
        if (!row.steps.empty()) {
            auto tracker = std::make_shared<StepProgressTracker>();
            tracker->setStepStates(row.steps);
            b.trackers[session] = tracker;
        }
        // Drops the sweep and "run A", so that the lists below contain just what the end of the
        // session set off.
        b.takeEvents();
        b.tick();  // still running: nothing
        EXPECT_EQ(b.statuses(), (std::vector<S>{S::running, S::pending}));
        b.sessions.end(session, row.status, row.scriptSucceeded);
        b.tick();
        EXPECT_EQ(b.statuses(), (std::vector<S>{row.becomes, S::pending}));
        if (bridge) {
            // Holds for rows that set the flag to true and for those that set it to false. A flag
            // left on would make a later stop skip ahead unasked.
            EXPECT_FALSE(bridge->advanceQueueOnStop.get());  // used once
        }
        const auto state = b.driver.snapshot();
        if (row.caseEnd) {
            // The shutdown is queued but held, so the flag is already up while B is still pending.
            // Running the held task ends the shutdown, and that end starts B without another tick.
            EXPECT_TRUE(state.isShuttingDown);
            EXPECT_FALSE(state.liveLeftoverFromLastExecution);
            b.held.runAll();
            EXPECT_EQ(b.takeEvents(), (std::vector<std::string>{"shutdown sim:SIM-1 A", "run B"}));
            EXPECT_FALSE(b.driver.snapshot().isShuttingDown);
        } else {
            EXPECT_FALSE(state.isShuttingDown);
            // The leftover pairs the ended session with its device, so that a later enqueue or a
            // window close can shut down the right one.
            EXPECT_EQ(state.liveLeftoverFromLastExecution, (SuiteDriverViewModel::Leftover{session, b.sim}));
            // A further tick and an empty run of held tasks show that the waiting is lasting: no
            // shutdown was queued and B does not start late.
            b.tick();
            b.held.runAll();
            EXPECT_TRUE(b.takeEvents().empty());
            EXPECT_EQ(b.statuses(), (std::vector<S>{row.becomes, S::pending}));
        }
    }
}

// The shutdown flag is what keeps the second case back. Both ways of starting, a watcher tick and
// a direct call, are tried while it is up; a start at that moment would put B on a simulator that
// is about to go down.
TEST(SuiteDriverTest, BetweenTwoCasesOnOneSimulatorTheNextWaitsForTheShutdown) {
    Bench b;
    b.installRunner();
    b.enqueue({"A", "B"}, b.sim);
    b.driver.startCompletionWatcher();
    b.sessions.end(b.sessionOf(0), Status::completed, true);
    b.tick();
    EXPECT_TRUE(b.driver.snapshot().isShuttingDown);
    b.tick();  // ticks meanwhile find the next case pending and start nothing
    b.driver.startCurrentCaseIfReady();
    EXPECT_EQ(b.takeEvents(), (std::vector<std::string>{"sweep", "run A"}));
    // Still a single task after the extra tick and the extra start: a shutdown in progress must
    // not be queued again.
    EXPECT_EQ(b.held.size(), 1u);
    b.held.runAll();
    // Finishing the shutdown starts B by itself. No tick lies between runAll and this check.
    EXPECT_EQ(b.takeEvents(), (std::vector<std::string>{"shutdown sim:SIM-1 A", "run B"}));
    EXPECT_EQ(b.statuses(), (std::vector<S>{S::done, S::running}));
}

// Nothing follows the last case, so its device is kept and remembered instead of shut down. The
// second half shows when that debt is paid: at the next enqueue, before the new case starts.
TEST(SuiteDriverTest, TheLastCaseLeavesItsDeviceRunningAsTheLeftover) {
    Bench b;
    b.installRunner();
    b.enqueue({"A"});
    b.driver.startCompletionWatcher();
    const auto session = b.sessionOf(0);
    // The idle handling fills an empty selection but leaves an existing one alone, so the
    // selection from the enqueue has to be cleared for its effect to show.
    b.driver.withState([](SuiteDriverViewModel::State& s) { s.selectedQueueItemId.reset(); });
    b.sessions.end(session, Status::completed, true);
    b.tick();
    const auto state = b.driver.snapshot();
    EXPECT_FALSE(state.pipeline.current);
    ASSERT_EQ(state.pipeline.history.size(), 1u);
    EXPECT_EQ(state.pipeline.history[0].phase, ExecutionPhase::finished(FinishOutcome::allPassed));
    EXPECT_EQ(state.selectedQueueItemId, state.pipeline.history[0].queueItems.back().id);  // the idle handling
    EXPECT_EQ(state.liveLeftoverFromLastExecution, (SuiteDriverViewModel::Leftover{session, b.avd}));
    // No shutdown was queued, in contrast to the end of a case that has a successor.
    EXPECT_EQ(b.held.size(), 0u);

    // The next enqueue into the idle driver sweeps, then shuts the leftover down, then starts.
    b.takeEvents();
    // The new case runs on the simulator while the leftover is the emulator. The shutdown event
    // must therefore name the old device and its case A, not the device of the new execution.
    b.enqueue({"B"}, b.sim);
    EXPECT_EQ(b.takeEvents(), std::vector<std::string>{"sweep"});
    EXPECT_TRUE(b.driver.snapshot().isShuttingDown);
    // The leftover leaves the state as soon as its shutdown is queued, not when it ends, so a
    // second enqueue in between finds nothing to shut down again.
    EXPECT_FALSE(b.driver.snapshot().liveLeftoverFromLastExecution);
    b.held.runAll();
    EXPECT_EQ(b.takeEvents(), (std::vector<std::string>{"shutdown avd:Pixel A", "run B"}));
    EXPECT_FALSE(b.driver.snapshot().isShuttingDown);
}

// With the setting on, the leftover's device does not stand in the way of a new case, so B starts
// within the enqueue. The expected list has no sweep and no shutdown at all, counted from the
// first enqueue.
TEST(SuiteDriverTest, SeveralEmulatorsAllowedKeepTheLeftoverAndSweepNothing) {
    Bench b;
    b.settings.allowMultipleEmulators.set(true);
    b.installRunner();
    b.enqueue({"A"});
    b.driver.startCompletionWatcher();
    const auto session = b.sessionOf(0);
    b.sessions.end(session, Status::completed, true);
    b.tick();
    b.enqueue({"B"});
    EXPECT_EQ(b.takeEvents(), (std::vector<std::string>{"run A", "run B"}));
    // Starting B does not replace or clear the leftover: it still names the session of A.
    EXPECT_EQ(b.driver.snapshot().liveLeftoverFromLastExecution, (SuiteDriverViewModel::Leftover{session, b.avd}));
}

// The hold overrides the usual step between two cases. Without it this ending would queue a
// shutdown and then start B; with it the case still gets its status, but the device is kept and B
// waits.
TEST(SuiteDriverTest, AConnectorStopHoldKeepsTheDeviceAndTheQueueWaits) {
    Bench b;
    b.installRunner();
    b.enqueue({"A", "B"});
    b.driver.startCompletionWatcher();
    const auto session = b.sessionOf(0);
    b.driver.withState([](SuiteDriverViewModel::State& s) { s.connectorStopHold = true; });
    b.sessions.end(session, Status::completed, true);
    b.tick();
    const auto state = b.driver.snapshot();
    // Used up by one case end. If it stayed set, the next case would also leave the queue waiting.
    EXPECT_FALSE(state.connectorStopHold);
    EXPECT_EQ(state.liveLeftoverFromLastExecution, (SuiteDriverViewModel::Leftover{session, b.avd}));
    EXPECT_EQ(b.statuses(), (std::vector<S>{S::done, S::pending}));
    EXPECT_EQ(b.held.size(), 0u);
}

// An empty function means there is nothing to wait for, so the tick that ends A also starts B. A
// ends with verdict false here: a failed case does not stop the queue.
TEST(SuiteDriverTest, WithoutAShutdownFunctionTheNextCaseStartsAtOnce) {
    Bench b;
    b.driver.setOnShutdownDevice({});
    b.installRunner();
    b.enqueue({"A", "B"});
    b.driver.startCompletionWatcher();
    b.sessions.end(b.sessionOf(0), Status::completed, false);
    b.tick();
    EXPECT_EQ(b.takeEvents(), (std::vector<std::string>{"sweep", "run A", "run B"}));
    EXPECT_EQ(b.statuses(), (std::vector<S>{S::failed, S::running}));
    b.driver.stopCompletionWatcher();
    b.sessions.end(b.sessionOf(1), Status::completed, true);
    b.tick();  // the watcher is stopped
    EXPECT_EQ(b.statuses(), (std::vector<S>{S::failed, S::running}));
    // The direct call does the same work as a tick and does not need the watcher, so the end of B
    // that the stopped watcher missed is picked up here.
    b.driver.checkCompletion();
    EXPECT_EQ(b.statuses(), (std::vector<S>{S::failed, S::done}));
}

// Removing an execution must not leave the selection pointing at an item that is gone. The
// override flag goes with it, since it described a choice that no longer exists.
TEST(SuiteDriverTest, RemovingAPendingExecutionClearsItsSelectionAndMayMakeTheDriverIdle) {
    Bench b;
    b.installRunner();
    b.enqueue({"A"});
    const auto pendingId = b.enqueue({"B"});
    const auto pendingItem = b.driver.pipeline().pending[0].queueItems[0].id;
    b.driver.withState([&](SuiteDriverViewModel::State& s) {
        s.selectedQueueItemId = pendingItem;
        s.userOverrodeSelection = true;
    });
    b.driver.removePendingExecution(pendingId);
    auto state = b.driver.snapshot();
    EXPECT_TRUE(state.pipeline.pending.empty());
    // The selection is emptied, not moved to A, although A is still current: the driver is not
    // idle, so the idle handling does not run.
    EXPECT_FALSE(state.selectedQueueItemId);
    EXPECT_FALSE(state.userOverrodeSelection);

    // Nothing current, one finished execution: removing the last pending one selects its last item.
    Bench c;
    c.installRunner();
    c.enqueue({"A", "B"});
    // Builds by hand a state with history and a pending execution but no current one: finish moves
    // the current execution into the history, and the push puts a new one behind it without
    // starting anything. The selection is cleared because the idle handling fills just an empty
    // one.
    c.driver.withState([&](SuiteDriverViewModel::State& s) {
        s.changePipeline([&](SuiteDriverPipeline& p) {
            p.finish(FinishOutcome::interrupted, c.clock.now());
            p.pending.push_back(testing::queueExecution({S::pending}));
        });
        s.selectedQueueItemId.reset();
    });
    const auto last = c.driver.pipeline().history[0].queueItems.back().id;
    c.driver.removePendingExecution(c.driver.pipeline().pending[0].id);
    EXPECT_EQ(c.driver.snapshot().selectedQueueItemId, last);
}

// Goes through the idle selection in order: no history gives no selection, an existing selection
// is kept, and an empty one takes the last item of the finished execution, here the second of two.
TEST(SuiteDriverTest, SelectionQueries) {
    Bench b;
    b.driver.autoSelectIfNeeded();  // idle, no history
    EXPECT_FALSE(b.driver.snapshot().selectedQueueItemId);
    b.driver.handleBecameIdle();
    EXPECT_FALSE(b.driver.snapshot().selectedQueueItemId);

    b.driver.withState([&](SuiteDriverViewModel::State& s) {
        s.changePipeline([&](SuiteDriverPipeline& p) { p.appendToHistory(testing::queueExecution({S::done, S::done})); });
    });
    const auto last = b.driver.pipeline().history[0].queueItems[1].id;
    // An id that belongs to no item. It shows that the idle handling tests whether a selection
    // exists, not whether it can still be found.
    const auto stale = Uuid::generate();
    b.driver.withState([&](SuiteDriverViewModel::State& s) { s.selectedQueueItemId = stale; });
    b.driver.handleBecameIdle();  // a selection stays, also a stale one
    EXPECT_EQ(b.driver.snapshot().selectedQueueItemId, stale);
    b.driver.withState([&](SuiteDriverViewModel::State& s) { s.selectedQueueItemId.reset(); });
    b.driver.handleBecameIdle();
    EXPECT_EQ(b.driver.snapshot().selectedQueueItemId, last);

    // The selection follows the running case unless the user chose a row.
    b.installRunner();
    b.driver.withState([&](SuiteDriverViewModel::State& s) { s.userOverrodeSelection = true; });
    b.enqueue({"A", "B"});  // an idle enqueue selects the first item and clears the override
    const auto first = b.driver.pipeline().current->queueItems[0].id;
    EXPECT_EQ(b.driver.snapshot().selectedQueueItemId, first);
    EXPECT_FALSE(b.driver.snapshot().userOverrodeSelection);
}

// The answer depends on the initiator of the execution that holds the session, not on whether the
// session still runs. Ending the case moves the execution into the history, and the answer has to
// stay the same.
TEST(SuiteDriverTest, ConnectorSessionsAreExternallyDrivenAlsoFromTheHistory) {
    Bench b;
    b.installRunner();
    b.enqueue({"A"}, std::nullopt, RunInitiator::mcp);
    b.driver.startCompletionWatcher();
    const auto connector = b.sessionOf(0);
    EXPECT_TRUE(b.driver.isExternallyDrivenSession(connector));
    b.sessions.end(connector, Status::completed, true);
    b.tick();
    EXPECT_TRUE(b.driver.isExternallyDrivenSession(connector));

    // Otherwise the leftover of A would be shut down first; that task is held, B would have no
    // session yet, and sessionOf(0) below would have nothing to return.
    b.settings.allowMultipleEmulators.set(true);
    b.enqueue({"B"});
    EXPECT_FALSE(b.driver.isExternallyDrivenSession(b.sessionOf(0)));
    // A session that no execution knows counts as not externally driven.
    EXPECT_FALSE(b.driver.isExternallyDrivenSession(Uuid::generate()));
    // One execution from the history and one that is current, so both places are covered.
    EXPECT_EQ(b.driver.allExecutions().size(), 2u);
}

// Sets the fields below to values a fresh driver would not have, so that a field the reset forgot
// would show. Afterwards the connector executions must still be answerable by id from the memory,
// while the user's execution leaves no trace there.
TEST(SuiteDriverTest, ResetEmptiesTheDriverAndRemembersConnectorSessions) {
    Bench b;
    const auto second = Uuid::generate();
    const auto leftoverSession = Uuid::generate();
    auto connector = testing::queueExecution({S::stopped, S::done}, RunInitiator::mcp);
    // The expected memory for this execution names the session of its second item.
    connector.queueItems[1].sessionId = second;
    auto user = testing::queueExecution({S::done}, RunInitiator::user);
    user.queueItems[0].sessionId = Uuid::generate();
    auto remembered = testing::queueExecution({S::done}, RunInitiator::mcp);
    remembered.queueItems[0].sessionId = Uuid::generate();
    const auto keptSession = Uuid::generate();
    b.bridges.registerBridge(leftoverSession, std::make_shared<SessionControlBridge>(b.clock));
    b.driver.startCompletionWatcher();
    b.driver.withState([&](SuiteDriverViewModel::State& s) {
        s.changePipeline([&](SuiteDriverPipeline& p) {
            p.appendToHistory(connector);
            p.appendToHistory(user);
            // Enqueued instead of appended to the history, so that the reset also has to look at
            // executions that have not finished.
            p.enqueue(remembered, b.clock.now());
            p.evictedFromHistory = 7;
        });
        // This execution already has a memory entry and also an item with a different session. The
        // entry must win: the reset adds what is missing and does not overwrite.
        s.connectorRunMemory[remembered.id] = {keptSession, "closed"};
        s.liveLeftoverFromLastExecution = SuiteDriverViewModel::Leftover{leftoverSession, b.avd};
        s.isShuttingDown = true;
        s.connectorStopHold = true;
        s.userOverrodeSelection = true;
        s.selectedQueueItemId = Uuid::generate();
        s.isStoppingAll = true;
    });

    b.driver.reset();
    auto state = b.driver.snapshot();
    EXPECT_TRUE(state.pipeline.isEmpty());
    EXPECT_TRUE(state.pipeline.history.empty());
    EXPECT_EQ(state.pipeline.evictedFromHistory, 0);
    EXPECT_FALSE(state.selectedQueueItemId || state.liveLeftoverFromLastExecution);
    EXPECT_FALSE(state.isShuttingDown || state.connectorStopHold || state.userOverrodeSelection);
    EXPECT_TRUE(state.isStoppingAll);  // not the reset's
    // The watcher outlives a reset; stopping it is left to stopCompletionWatcher.
    EXPECT_TRUE(state.completionWatcherRunning);
    EXPECT_FALSE(b.bridges.bridge(leftoverSession));  // its run control ended; the device is not touched
    EXPECT_TRUE(b.takeEvents().empty());
    EXPECT_EQ(state.connectorRunMemory,
              (std::map<Uuid, SuiteDriverViewModel::ConnectorRunMemory>{
                  {connector.id, {second, std::nullopt}}, {remembered.id, {keptSession, "closed"}}}));

    // Signing out goes one step further and drops the connector memory that the plain reset has
    // just kept.
    b.driver.resetForSignOut();
    EXPECT_TRUE(b.driver.snapshot().connectorRunMemory.empty());
}

// Shutting the leftover down on close takes two steps: take the context out of the state, then
// shut down with that context. The split lets a reset run in between, as the middle of this test
// does.
TEST(SuiteDriverTest, ClosingTheWindowWithTheSettingOnStopsTheLeftover) {
    Bench b;
    b.installRunner();
    b.enqueue({"A"});
    b.driver.startCompletionWatcher();
    const auto session = b.sessionOf(0);
    testing::SessionLogFile log;
    // Works on a copy, which is put back before the session ends, so that the context taken later
    // carries the log path and the closing line reaches the session's own log.
    auto stored = *b.sessions.get(session);
    stored.logFilePath = log.path().string();
    b.sessions.put(stored);
    b.sessions.end(session, Status::completed, true);
    b.tick();
    b.takeEvents();

    // The setting off: nothing is taken.
    EXPECT_FALSE(b.driver.takeLeftoverShutdownContext());
    EXPECT_TRUE(b.driver.snapshot().liveLeftoverFromLastExecution);

    b.settings.stopEmulatorOnDriverWindowClose.set(true);
    testing::LogCapture appLog;
    const auto context = b.driver.takeLeftoverShutdownContext();
    ASSERT_TRUE(context && context->session && context->device);
    EXPECT_EQ(context->session->id, session);
    b.driver.reset();  // finds no leftover: unregisters nothing
    // Works after the reset because session and device come from the context and are no longer
    // looked up in the driver.
    b.driver.shutdownLeftoverDevice(context->session, *context->device);
    EXPECT_EQ(b.takeEvents(), std::vector<std::string>{"shutdown avd:Pixel A"});
    EXPECT_TRUE(appLog.contains("INFO", "SuiteDriverViewModel",
                             "🪟 Test Driver closed with the setting on — stopping the leftover device"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"{WARN} EMULATOR STOPPED — Test Driver window closed"});
}

// Watcher ticks, shutdown ends and enqueues on different threads: every case reaches the case
// runner exactly once and every execution finishes.
TEST(SuiteDriverTest, RacingTicksShutdownsAndEnqueuesStartEachCaseOnce) {
    std::mutex mutex;
    std::map<Uuid, int> handedOver;
    // Declared before the bench, like the mutex and the map, and so destroyed after it: the bench
    // and its closures refer to all three.
    ThreadBackgroundTasks shutdowns;
    Bench b(shutdowns);
    // Does nothing but must be set: with an empty function the next case would start at once and
    // no shutdown end would take part in the race.
    b.driver.setOnShutdownDevice([](const std::optional<TestSession>&, const RunQueueDevice&, bool, std::stop_token) {});
    b.driver.setOnSweepEmulators({});
    b.driver.setOnRunCase([&](const TestCase& c, const RunPlanExecution& e) -> std::optional<Uuid> {
        // Counts per queue item, not per case, so a repeated hand-over shows even though all
        // executions use the same three names.
        Uuid item;
        for (const auto& i : e.queueItems)
            if (i.testCase.id == c.id) item = i.id;
        {
            // The runner can be called from the ticker, the starter, the enqueuer or the end of a
            // shutdown, so the map needs the lock.
            std::lock_guard lock(mutex);
            ++handedOver[item];
        }
        TestSession s;
        s.id = Uuid::generate();
        s.statusRaw = "completed";  // ends at once, so the next tick moves on
        s.scriptSucceeded = true;
        // Stored before the id is returned: once the driver knows the id, a tick on another thread
        // may look the session up at once.
        b.sessions.put(s);
        return s.id;
    });

    constexpr int executions = 20;
    std::atomic<bool> done{false};
    std::jthread ticker([&] {
        while (!done) b.driver.checkCompletion();
    });
    std::jthread starter([&] {
        while (!done) b.driver.startCurrentCaseIfReady();
    });
    std::jthread enqueuer([&] {
        for (int i = 0; i < executions; ++i) b.enqueue({"x", "y", "z"});
    });
    // All executions are in before the waiting starts. The ticker and starter have to go on
    // meanwhile, since the remaining cases need their calls to finish.
    enqueuer.join();
    const bool finished = testing::eventually([&] {
        const auto p = b.driver.pipeline();
        // Needs a history that keeps at least 20 executions; if older ones were evicted before
        // that, the size would not be reached and the wait would fail.
        return p.isEmpty() && p.history.size() == executions;
    });
    done = true;
    ticker.join();
    starter.join();
    // Asserted after done is set and the threads are joined. The two loops look at done alone, so
    // leaving the test earlier would hang in the jthread destructors.
    ASSERT_TRUE(finished);
    // 20 executions of 3 cases make 60 items. The size shows that none was missed, the counts
    // below that none was handed over twice.
    EXPECT_EQ(handedOver.size(), 3u * executions);
    for (const auto& [item, count] : handedOver) EXPECT_EQ(count, 1);
    for (const auto& e : b.driver.pipeline().history)
        EXPECT_EQ(e.phase, ExecutionPhase::finished(FinishOutcome::allPassed));
}

} // namespace
} // namespace kelvora
