// Stop all, the settle wait and the shutdown of the queue devices, with real bridges whose
// flags the test sets, a recording bridge wait and sessions behind the resolver.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "control/SessionControlBridge.h"
#include "testing/LogCapture.h"
#include "testing/SessionLogFile.h"
#include "testing/SuiteDriverBench.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using S = RunPlanCaseStatus;
using Status = TestSessionStatus;

// A bench whose wait for a bridge to stop takes no time. The wait is only recorded, and then
// onWait runs in the middle of stopAll, which is where a test lets the run land, lets it hang or
// enqueues something new. The installed function holds a pointer to the bench, so a bench must
// stay where it was built.
struct StopBench : testing::SuiteDriverBench {
    StopBench() {
        installRunner();
        driver.setWaitUntilStopped([this](const std::shared_ptr<SessionControlBridge>&, double timeout) {
            // The cast cuts off the fraction, so the recorded text holds whole seconds only.
            record("wait " + std::to_string(static_cast<int>(timeout)));
            if (onWait) onWait(timeout);
        });
    }
    // A bridge for the current execution's item `i`.
    std::shared_ptr<SessionControlBridge> bridgeFor(std::size_t i) {
        auto bridge = std::make_shared<SessionControlBridge>(clock);
        // sessionOf needs an item that already has a session, so an execution must have been
        // enqueued and started before this is called.
        bridges.registerBridge(sessionOf(i), bridge);
        return bridge;
    }
    // Read at the time of the wait, so a test can set it after construction. While it is empty the
    // wait returns at once.
    std::function<void(double)> onWait;
};

TEST(SuiteDriverStopAllTest, OnAnEmptyDriverNothingWaitsAndTheIdleHandlingDoesNotRun) {
    StopBench b;
    // A finished case is needed in the history: without one the idle handling would have nothing
    // to select, and the check for an empty selection below would prove nothing.
    b.driver.withState([](SuiteDriverViewModel::State& s) {
        s.changePipeline([](SuiteDriverPipeline& p) { p.appendToHistory(testing::queueExecution({S::done})); });
    });
    // Collects each change of the flag. Even with nothing to stop, stopAll raises it and lowers it
    // again, once each.
    std::vector<bool> stopping;
    const auto connection = b.driver.isStoppingAllChanged.connect([&](bool v) { stopping.push_back(v); });
    b.driver.stopAll(StopInitiator::operator_);
    const auto state = b.driver.snapshot();
    EXPECT_TRUE(b.takeEvents().empty());  // no wait, no shutdown
    EXPECT_TRUE(state.pipeline.isEmpty());
    EXPECT_EQ(state.pipeline.history.size(), 1u);
    EXPECT_FALSE(state.selectedQueueItemId);  // the idle handling would have selected the last case
    EXPECT_EQ(stopping, (std::vector<bool>{true, false}));
    EXPECT_FALSE(state.completionWatcherRunning);  // not running before, not started after
}

TEST(SuiteDriverStopAllTest, StopsTheRunningCaseEmptiesTheQueueAndShutsItsDeviceDown) {
    // Both initiators have to give the same steps; only the initiator stored in the bridge
    // differs.
    for (const auto initiator : {StopInitiator::operator_, StopInitiator::signOut}) {
        SCOPED_TRACE(std::string(toRaw(initiator)));
        StopBench b;
        const auto first = b.enqueue({"A", "B"});
        b.enqueue({"C"});
        b.enqueue({"D"});
        // Started here so that the check at the end can show that the watcher is running again
        // after the stop, and not merely that it was left off.
        b.driver.startCompletionWatcher();
        const auto session = b.sessionOf(0);
        testing::SessionLogFile log;
        // The stored session is copied, given the path of the log file and put back. The line that
        // stopAll writes for this session can then be read from that file.
        auto stored = *b.sessions.get(session);
        stored.logFilePath = log.path().string();
        b.sessions.put(stored);
        const auto bridge = b.bridgeFor(0);
        bridge->isExecuting.set(true);
        // Plays the part of the run: during the wait it stops executing and its session ends. The
        // settle wait that follows then finds an ended session.
        b.onWait = [&](double) {
            bridge->isExecuting.set(false);
            b.sessions.end(session, Status::stopped);
        };
        // Enqueue selected the running case. Clearing that selection makes sure that the one found
        // after the stop was made by the idle handling.
        b.driver.withState([](SuiteDriverViewModel::State& s) { s.selectedQueueItemId.reset(); });
        // Drains what the enqueues recorded, so that the comparison below sees the events of the
        // stop alone.
        b.takeEvents();

        b.driver.stopAll(initiator);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"{WARN} DRIVER WINDOW CLOSED — user closed the session driver window"});
        EXPECT_TRUE(bridge->stopRequested.get());
        // The opposite of skipping one execution: the queue must not go on to the next case, and
        // the device is to stop as well.
        EXPECT_FALSE(bridge->advanceQueueOnStop.get());
        EXPECT_TRUE(bridge->deviceStopsAfterStop.get());
        EXPECT_EQ(bridge->stopInitiator.get(), initiator);
        // The order matters here: the device is shut down only after the wait for the run, which
        // uses the default of 20 seconds.
        EXPECT_EQ(b.takeEvents(), (std::vector<std::string>{"wait 20", "shutdown avd:Pixel A"}));

        const auto state = b.driver.snapshot();
        EXPECT_TRUE(state.pipeline.isEmpty());
        ASSERT_EQ(state.pipeline.history.size(), 1u);
        const auto& filed = state.pipeline.history[0];
        EXPECT_EQ(filed.id, first);
        EXPECT_EQ(filed.phase, ExecutionPhase::finished(FinishOutcome::interrupted));
        EXPECT_EQ(filed.finishedAt, b.clock.now());
        // The case that was running is stopped, while the one that never started is skipped and
        // has no session.
        EXPECT_EQ(filed.queueItems[0].status, S::stopped);
        EXPECT_EQ(filed.queueItems[1].status, S::skipped);
        EXPECT_EQ(filed.queueItems[0].sessionId, session);
        EXPECT_FALSE(filed.cancellationReason);  // a user execution gets no reason
        // The idle handling selects the last case of the newest execution in the history, here the
        // skipped one at index 1.
        EXPECT_EQ(state.selectedQueueItemId, filed.queueItems[1].id);  // the idle handling
        EXPECT_FALSE(state.isStoppingAll);
        EXPECT_TRUE(state.completionWatcherRunning);  // it ran before
        EXPECT_TRUE(b.driver.executionIsTerminal(first));  // the connector's run can end
    }
}

TEST(SuiteDriverStopAllTest, ConnectorExecutionsGetTheReasonAlsoFromTheHistory) {
    StopBench b;
    auto finished = testing::queueExecution({S::done, S::done}, RunInitiator::mcp);
    const auto firstSession = Uuid::generate();
    // Only the second item has a session. The entry expected below still holds it, so the search
    // goes on past an item without one.
    finished.queueItems[1].sessionId = firstSession;
    auto remembered = testing::queueExecution({S::done}, RunInitiator::mcp);
    remembered.queueItems[0].sessionId = Uuid::generate();
    // This differs from the session of the remembered execution's own item. The entry must keep
    // it, which shows that a remembered session is not replaced by one found in the queue.
    const auto keptSession = Uuid::generate();
    // A user execution in the same history: it must get neither a reason nor a memory entry.
    const auto user = testing::queueExecution({S::done});
    b.driver.withState([&](SuiteDriverViewModel::State& s) {
        s.changePipeline([&](SuiteDriverPipeline& p) {
            p.appendToHistory(finished);
            p.appendToHistory(remembered);
            p.appendToHistory(user);
        });
        s.connectorRunMemory[remembered.id].sessionId = keptSession;
    });
    const auto current = b.enqueue({"A"}, std::nullopt, RunInitiator::mcp);
    const auto waiting = b.enqueue({"B"}, std::nullopt, RunInitiator::mcp);
    const auto currentSession = b.sessionOf(0);  // no bridge: not a live run

    b.driver.stopAll(StopInitiator::operator_);
    const auto state = b.driver.snapshot();
    const std::string reason = SuiteDriverViewModel::testDriverClosedReason;
    using Memory = SuiteDriverViewModel::ConnectorRunMemory;
    // Four connector executions, four entries: two from the history, the current one and the
    // pending one, which has a reason but no session because it never started.
    EXPECT_EQ(state.connectorRunMemory, (std::map<Uuid, Memory>{{finished.id, {firstSession, reason}},
                                                                {remembered.id, {keptSession, reason}},
                                                                {current, {currentSession, reason}},
                                                                {waiting, {std::nullopt, reason}}}));
    for (const auto& e : state.pipeline.history)
        EXPECT_EQ(e.cancellationReason, e.initiator == RunInitiator::mcp ? std::optional(reason) : std::nullopt);

    // Dropped before it started: the connector still learns why, and that it ended.
    EXPECT_FALSE(b.driver.sessionIdForExecution(waiting));
    EXPECT_EQ(b.driver.cancellationReasonForExecution(waiting), reason);
    EXPECT_TRUE(b.driver.executionIsTerminal(waiting));
    EXPECT_TRUE(b.driver.executionIsTerminal(current));
    // These two events come from the first enqueue and were not drained. That nothing follows them
    // shows that an execution without a bridge is neither waited for nor shut down.
    EXPECT_EQ(b.takeEvents(), (std::vector<std::string>{"sweep", "run A"}));  // no wait, no shutdown
}

// One landing timeout, the way the log line writes it, and the length of the second wait that has
// to follow.
struct LandingRow {
    double timeout;
    const char* seconds;
    double secondChance;
};

TEST(SuiteDriverStopAllTest, AStopThatDoesNotLandIsLoggedOnceAndGivenASecondChance) {
    // The second chance is the landing timeout, but at most 5 seconds: 20 gives 5, 3 gives 3 and
    // 7.9 gives 5. The log line shows whole seconds with the fraction cut off, so 7.9 reads 7.
    const LandingRow rows[] = {{20, "20", 5}, {3, "3", 3}, {7.9, "7", 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.timeout);
        StopBench b;
        b.enqueue({"A"});
        b.driver.withState([&](SuiteDriverViewModel::State& s) { s.stopLandingTimeout = row.timeout; });
        const auto session = b.sessionOf(0);
        const auto bridge = b.bridgeFor(0);
        // Nothing clears this flag and nothing ends the session, so the stop never lands in this
        // test.
        bridge->isRunInFlight.set(true);
        std::vector<double> waits;
        b.onWait = [&](double timeout) {
            waits.push_back(timeout);
            // Moves the bench clock by the length of the wait, as a real wait would. Without this
            // the first settle wait would still have time left and would poll, and the slept time
            // checked below would be longer.
            b.clock.advance(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(timeout)));
        };
        b.takeEvents();
        // Has to exist before stopAll, so that the warning written during the stop is captured.
        testing::LogCapture appLog;
        b.driver.stopAll(StopInitiator::operator_);
        EXPECT_EQ(waits, (std::vector<double>{row.timeout, row.secondChance}));
        // The first settle wait finds its time used up; the second polls its whole chance.
        EXPECT_EQ(b.clock.slept(), std::chrono::duration_cast<Duration>(std::chrono::duration<double>(row.secondChance)));
        EXPECT_EQ(appLog.messages("WARN", "SuiteDriverViewModel"),
                  std::vector<std::string>{"🪟 Stop all — run " + session.toString() + " did not land its stop in " +
                                           row.seconds + " s; the armed force is cancelling its task"});
        EXPECT_EQ(b.takeEvents().back(), "shutdown avd:Pixel A");  // stop all went on
        EXPECT_TRUE(b.driver.pipeline().isEmpty());
    }
}

TEST(SuiteDriverStopAllTest, AnExecutionEnqueuedDuringTheWaitIsToldApart) {
    // While the driver stood idle (another stop had just filed its execution): the new
    // execution stays current, the one queued after it stays, and its case starts at the end.
    StopBench b;
    b.enqueue({"A"});
    const auto known = b.enqueue({"B"});
    b.bridgeFor(0);
    // A copy of B's execution, taken while it is pending. The callback needs it to put B back
    // after the pipeline's own stopAll has dropped it.
    const auto knownPending = b.driver.pipeline().pending.at(0);
    const auto stopped = b.sessionOf(0);
    Uuid fresh;
    Uuid after;
    b.onWait = [&](double) {
        b.sessions.end(stopped, Status::stopped);
        b.driver.withState([&](SuiteDriverViewModel::State& s) {
            // Builds a queue with no current execution but with B still pending. C then becomes
            // current at once, although B was there first, and D goes behind B. Of these, stopAll
            // must remove B alone, since it knew B when it began.
            s.changePipeline([&](SuiteDriverPipeline& p) {
                p.stopAll(b.clock.now());
                p.pending.push_back(knownPending);
            });
        });
        fresh = b.enqueue({"C"});
        after = b.enqueue({"D"});
    };
    b.takeEvents();
    b.driver.stopAll(StopInitiator::operator_);
    auto p = b.driver.pipeline();
    ASSERT_TRUE(p.current);
    EXPECT_EQ(p.current->id, fresh);
    ASSERT_EQ(p.pending.size(), 1u);
    EXPECT_EQ(p.pending[0].id, after);
    EXPECT_EQ(b.statuses(), std::vector<S>{S::running});
    // C is current from the moment it is enqueued, but its case starts only after the shutdown.
    // Started earlier, it would run on a device that is about to go down.
    EXPECT_EQ(b.takeEvents(), (std::vector<std::string>{"wait 20", "shutdown avd:Pixel A", "run C"}));
    EXPECT_TRUE(b.driver.executionIsTerminal(known));  // removed

    // While a known execution was current: the new one is dropped with the others.
    StopBench c;
    c.enqueue({"A"});
    c.bridgeFor(0);
    // Here A is still current during the wait, so the late execution lands in pending and is
    // dropped with the rest. The history holds A alone.
    c.onWait = [&](double) { c.enqueue({"late"}); };
    c.driver.stopAll(StopInitiator::operator_);
    p = c.driver.pipeline();
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(p.history.size(), 1u);
}

TEST(SuiteDriverStopAllTest, TwoConcurrentStopsEachDoEveryStepAndTheQueueEndsEmpty) {
    StopBench b;
    b.enqueue({"A"});
    const auto bridge = b.bridgeFor(0);
    b.driver.startCompletionWatcher();
    std::mutex mutex;
    std::condition_variable cv;
    int waiting = 0;
    bool released = false;
    // Runs on the two stopping threads and holds each of them in its wait until the test releases
    // them, so both stops are certain to overlap.
    b.onWait = [&](double) {
        std::unique_lock lock(mutex);
        ++waiting;
        cv.notify_all();
        // The condition is checked again on each wakeup, because the notification meant for the
        // test's thread can also wake a stop that is already waiting here.
        cv.wait(lock, [&] { return released; });
    };
    b.takeEvents();
    std::jthread one([&] { b.driver.stopAll(StopInitiator::operator_); });
    std::jthread two([&] { b.driver.stopAll(StopInitiator::signOut); });
    {
        std::unique_lock lock(mutex);
        // Goes on only when both stops have reached their wait; from here on the test can change
        // the queue while both are under way.
        cv.wait(lock, [&] { return waiting == 2; });
    }
    EXPECT_TRUE(b.driver.snapshot().isStoppingAll);
    b.enqueue({"late"});  // during both waits: dropped with the others
    // Ended before the release, so that neither stop spends time polling for the session to
    // settle.
    b.sessions.end(b.sessionOf(0), Status::stopped);
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    cv.notify_all();
    // Both joins come before the snapshot, because the state is only final once the second stop
    // has returned as well.
    one.join();
    two.join();
    const auto state = b.driver.snapshot();
    EXPECT_TRUE(state.pipeline.isEmpty());
    // Both stops go through the filing step, but the execution is filed once: the later one finds
    // nothing current.
    ASSERT_EQ(state.pipeline.history.size(), 1u);
    EXPECT_EQ(state.pipeline.history[0].phase, ExecutionPhase::finished(FinishOutcome::interrupted));
    EXPECT_FALSE(state.isStoppingAll);
    EXPECT_TRUE(state.completionWatcherRunning);
    auto events = b.takeEvents();
    // The two threads record their events in an order that can change from run to run. Sorting
    // leaves just the count of each event to compare, two waits and two shutdowns.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"shutdown avd:Pixel A", "shutdown avd:Pixel A", "wait 20", "wait 20"}));
    EXPECT_TRUE(bridge->stopRequested.get());
}

TEST(SuiteDriverStopAllTest, OnlyTheLeftoverOfAStoppedRunIsForgotten) {
    enum class Owner { liveRun, otherSession, noSession };
    // The leftover is on the same device in all three cases, and that is not the device of the
    // stopped run. Only its session changes, so the session alone decides whether it is forgotten.
    for (const auto owner : {Owner::liveRun, Owner::otherSession, Owner::noSession}) {
        StopBench b;
        b.enqueue({"A"});
        const auto live = b.sessionOf(0);
        b.bridgeFor(0);
        std::optional<Uuid> session;
        if (owner == Owner::liveRun) session = live;
        if (owner == Owner::otherSession) session = Uuid::generate();
        b.driver.withState([&](SuiteDriverViewModel::State& s) {
            s.liveLeftoverFromLastExecution = SuiteDriverViewModel::Leftover{session, b.sim};
        });
        b.driver.stopAll(StopInitiator::operator_);
        EXPECT_EQ(b.driver.snapshot().liveLeftoverFromLastExecution.has_value(), owner != Owner::liveRun);
    }
}

TEST(SuiteDriverStopAllTest, TheSettleWaitPollsTheSessionUntilItEnds) {
    struct Row {
        const char* name;
        std::optional<std::string> statusRaw;  // none: no such session
        double timeout;
        bool settled;
        Duration slept;
    };
    // Only a session known to be open is waited for. A status that cannot be read and a session
    // that does not exist both count as settled, so they cannot hold up a stop. With a timeout of
    // 0 the session is still looked at once, but nothing is slept.
    const Row rows[] = {
        {"stopped", "stopped", 5, true, 0s},
        {"unknown raw status", "sideways", 5, true, 0s},
        {"no such session", std::nullopt, 5, true, 0s},
        {"still running", "running", 2, false, 2s},
        {"still created, no time", "created", 0, false, 0s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testing::SuiteDriverBench b;
        const auto id = Uuid::generate();
        if (row.statusRaw) {
            TestSession s;
            s.id = id;
            s.statusRaw = *row.statusRaw;
            b.sessions.put(s);
        }
        EXPECT_EQ(b.driver.waitForSessionToSettle(id, row.timeout), row.settled);
        EXPECT_EQ(b.clock.slept(), row.slept);
    }

    // A session that ends while polled: found after the 0.1 s poll that sees it.
    testing::SuiteDriverBench b;
    const auto id = Uuid::generate();
    // Despite its name, end here stores a session with the status it is given, so this makes one
    // that is running.
    b.sessions.end(id, Status::running);
    // Called when the bench clock moves, which the polling itself causes. Three polls of 0.1 s
    // bring the slept time to 300 ms; the handler then ends the session and the next look finds it
    // ended.
    const auto connection = b.clock.moved.connect([&](TimePoint) {
        if (b.clock.slept() >= 300ms) b.sessions.end(id, Status::stopped);
    });
    EXPECT_TRUE(b.driver.waitForSessionToSettle(id, 5));
    EXPECT_EQ(b.clock.slept(), 300ms);

    // Without a resolver no session can be looked up, and the wait reports it as settled straight
    // away.
    b.driver.setSessionResolver({});
    EXPECT_TRUE(b.driver.waitForSessionToSettle(Uuid::generate(), 5));
}

TEST(SuiteDriverStopAllTest, ShuttingTheQueueDevicesDownTakesEachSessionOnceAndTheLeftover) {
    testing::SuiteDriverBench b;
    const auto shared = Uuid::generate();
    // A session with neither a bridge nor a leftover. It must not appear in any of the expected
    // shutdowns.
    const auto unregistered = Uuid::generate();
    const auto ended = Uuid::generate();  // the leftover's session, whose bridge is gone
    auto twoItems = testing::queueExecution({S::done, S::running});
    // Both items share one session, as the device must be shut down once for the session and not
    // once per item.
    twoItems.queueItems[0].sessionId = shared;
    twoItems.queueItems[1].sessionId = shared;
    auto onSim = testing::queueExecution({S::done, S::done});
    onSim.device = b.sim;
    onSim.queueItems[0].sessionId = unregistered;
    onSim.queueItems[1].sessionId = ended;
    // Only this session gets a bridge, and that is what makes it count as one whose device can be
    // shut down. The ended session is reached through the leftover instead.
    b.bridges.registerBridge(shared, std::make_shared<SessionControlBridge>(b.clock));
    // These names appear in the recorded shutdown events, which shows which session was passed
    // along with the device.
    b.names[shared] = "shared";
    b.names[ended] = "ended";
    b.sessions.end(shared, Status::running);
    b.sessions.end(ended, Status::completed);
    const auto withLeftover = [&](std::optional<Uuid> session) {
        b.driver.withState([&](SuiteDriverViewModel::State& s) {
            s.changePipeline([&](SuiteDriverPipeline& p) {
                // The pipeline is replaced for each round, so that the history does not grow and
                // the leftover, which a shutdown clears, can be set anew.
                p = SuiteDriverPipeline{};
                p.appendToHistory(twoItems);
                p.appendToHistory(onSim);
            });
            s.liveLeftoverFromLastExecution = SuiteDriverViewModel::Leftover{session, b.sim};
        });
    };

    withLeftover(ended);
    b.driver.shutdownQueueDevices();
    // Sessions found in the queue come first, then the leftover on its own device, and the sweep
    // comes last.
    EXPECT_EQ(b.takeEvents(), (std::vector<std::string>{"shutdown avd:Pixel shared", "shutdown sim:SIM-1 ended", "sweep"}));
    EXPECT_FALSE(b.driver.snapshot().liveLeftoverFromLastExecution);

    withLeftover(shared);  // already shut down with its session: not twice
    // With several emulators allowed the sweep is left out, in this round and in the next.
    b.settings.allowMultipleEmulators.set(true);
    b.driver.shutdownQueueDevices();
    EXPECT_EQ(b.takeEvents(), std::vector<std::string>{"shutdown avd:Pixel shared"});

    // A leftover without a session cannot match one already handled, so its device is shut down
    // too, and the event shows nil in place of a name.
    withLeftover(std::nullopt);
    b.driver.shutdownQueueDevices();
    EXPECT_EQ(b.takeEvents(), (std::vector<std::string>{"shutdown avd:Pixel shared", "shutdown sim:SIM-1 nil"}));

    // Without a shutdown function nothing happens, and the leftover stays recorded.
    b.settings.allowMultipleEmulators.set(false);
    withLeftover(std::nullopt);
    b.driver.setOnShutdownDevice({});
    b.driver.shutdownQueueDevices();
    EXPECT_TRUE(b.takeEvents().empty());
    EXPECT_TRUE(b.driver.snapshot().liveLeftoverFromLastExecution);

    // An empty driver still sweeps.
    testing::SuiteDriverBench empty;
    empty.driver.shutdownQueueDevices();
    EXPECT_EQ(empty.takeEvents(), std::vector<std::string>{"sweep"});
}

} // namespace
} // namespace kelvora
