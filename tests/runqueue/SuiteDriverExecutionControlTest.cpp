// Cancelling, pausing and resuming one execution, and the connector run memory that answers
// for executions no longer in the queue.
#include <gtest/gtest.h>

#include "control/SessionControlBridge.h"
#include "testing/SuiteDriverBench.h"

namespace kelvora {
namespace {

using S = RunPlanCaseStatus;
using Memory = SuiteDriverViewModel::ConnectorRunMemory;

// The memory map starts empty and is filled by the first lookup: sessionIdForExecution finds the
// session in the queue and stores it under the execution's id. The check for an empty map
// therefore has to come before that call.
TEST(SuiteDriverExecutionControlTest, TheSessionIsRememberedAndOutlivesTheQueue) {
    testing::SuiteDriverBench b;
    b.installRunner();
    const auto execution = b.enqueue({"A"}, std::nullopt, RunInitiator::mcp);
    const auto session = b.sessionOf(0);
    EXPECT_TRUE(b.driver.snapshot().connectorRunMemory.empty());
    EXPECT_EQ(b.driver.sessionIdForExecution(execution), session);
    EXPECT_EQ(b.driver.snapshot().connectorRunMemory, (std::map<Uuid, Memory>{{execution, {session, std::nullopt}}}));

    // From here on the queue no longer holds the execution, so its session comes from the stored
    // entry. An execution that is gone counts as terminal, and its reason stays empty because none
    // was recorded.
    b.driver.reset();
    EXPECT_EQ(b.driver.sessionIdForExecution(execution), session);
    EXPECT_FALSE(b.driver.cancellationReasonForExecution(execution));
    EXPECT_TRUE(b.driver.executionIsTerminal(execution));
    EXPECT_FALSE(b.driver.sessionIdForExecution(Uuid::generate()));
}

// Whether an execution has ended is decided by its items and not by its phase: one pending or
// running item keeps it open. An execution without items has nothing open and so counts as ended.
TEST(SuiteDriverExecutionControlTest, AnExecutionEndsWhenNoneOfItsItemsIsOpen) {
    struct Row {
        std::vector<S> statuses;
        bool inHistory;
        bool terminal;
    };
    const Row rows[] = {
        {{S::skipped, S::stopped}, false, true}, {{S::done, S::failed}, false, true}, {{}, false, true},
        {{S::done, S::pending}, false, false},   {{S::running}, false, false},
        {{S::stopped, S::running}, true, false},  // filed as interrupted, yet an item still runs
    };
    for (const auto& row : rows) {
        testing::SuiteDriverBench b;
        auto e = testing::queueExecution(row.statuses);
        // The phase says finished while an item is still running, so this row would come out wrong
        // if the phase alone were believed.
        if (row.inHistory) e.phase = ExecutionPhase::finished(FinishOutcome::interrupted);
        b.driver.withState([&](SuiteDriverViewModel::State& s) {
            s.changePipeline([&](SuiteDriverPipeline& p) {
                if (row.inHistory)
                    p.appendToHistory(e);
                else
                    p.pending.push_back(e);
            });
        });
        // Inside kelvora the name testing means kelvora::testing, so GoogleTest's own namespace
        // needs the leading colons. The message gives the number of statuses in the row, which
        // several rows share.
        EXPECT_EQ(b.driver.executionIsTerminal(e.id), row.terminal) << ::testing::PrintToString(row.statuses.size());
    }
}

TEST(SuiteDriverExecutionControlTest, CancellingStopsTheSessionAndRecordsTheReason) {
    testing::SuiteDriverBench b;
    b.installRunner();
    const auto running = b.enqueue({"A"}, std::nullopt, RunInitiator::mcp);
    const auto waiting = b.enqueue({"B"}, std::nullopt, RunInitiator::mcp);
    // The bridge has to be registered under the running item's session before the cancel, because
    // that is how cancelExecution reaches the flags checked below.
    auto bridge = std::make_shared<SessionControlBridge>(b.clock);
    b.bridges.registerBridge(b.sessionOf(0), bridge);

    // Skip from the Test Driver window.
    EXPECT_TRUE(b.driver.cancelExecution(running, "skipped by user", true, StopInitiator::skip));
    EXPECT_TRUE(bridge->stopRequested.get());
    // The third argument of cancelExecution shows up here: with true the queue may move on after
    // the stop, and the device is not asked to stop with it.
    EXPECT_TRUE(bridge->advanceQueueOnStop.get());
    EXPECT_FALSE(bridge->deviceStopsAfterStop.get());
    EXPECT_EQ(bridge->stopInitiator.get(), StopInitiator::skip);
    EXPECT_EQ(b.driver.pipeline().current->cancellationReason, "skipped by user");
    EXPECT_EQ(b.driver.cancellationReasonForExecution(running), "skipped by user");

    // A pending execution only carries the reason and still runs when its turn comes.
    EXPECT_TRUE(b.driver.cancelExecution(waiting, "cancelled via MCP", false, StopInitiator::connector));
    // The second execution is at index 0 because the first one is current and not in this list. It
    // has no session yet, so its memory entry below holds a reason without a session.
    EXPECT_EQ(b.driver.pipeline().pending.at(0).cancellationReason, "cancelled via MCP");
    EXPECT_FALSE(b.driver.executionIsTerminal(waiting));
    EXPECT_EQ(b.driver.snapshot().connectorRunMemory.at(waiting), (Memory{std::nullopt, "cancelled via MCP"}));

    // Unknown to the queue and to the memory: nothing changes.
    const auto before = b.driver.snapshot().connectorRunMemory;
    EXPECT_FALSE(b.driver.cancelExecution(Uuid::generate(), "cancelled via MCP", false, StopInitiator::connector));
    EXPECT_EQ(b.driver.snapshot().connectorRunMemory, before);
}

TEST(SuiteDriverExecutionControlTest, AnEvictedExecutionIsCancelledThroughItsMemoryEntry) {
    testing::SuiteDriverBench b;
    const auto evicted = Uuid::generate();
    const auto session = Uuid::generate();
    auto bridge = std::make_shared<SessionControlBridge>(b.clock);
    b.bridges.registerBridge(session, bridge);
    // The id goes into the memory alone and never into the pipeline, which gives the state after
    // an eviction without filling the history. cancelExecution then has to take the session from
    // this entry to reach the bridge.
    b.driver.withState([&](SuiteDriverViewModel::State& s) { s.connectorRunMemory[evicted] = {session, "old"}; });
    EXPECT_TRUE(b.driver.cancelExecution(evicted, "cancelled via MCP", false, StopInitiator::connector));
    EXPECT_TRUE(bridge->stopRequested.get());
    EXPECT_EQ(bridge->stopInitiator.get(), StopInitiator::connector);
    EXPECT_EQ(b.driver.cancellationReasonForExecution(evicted), "cancelled via MCP");

    // A later reason overwrites the first, in the execution and in its memory entry.
    const auto e = testing::queueExecution({S::done});
    b.driver.withState([&](SuiteDriverViewModel::State& s) {
        s.changePipeline([&](SuiteDriverPipeline& p) { p.appendToHistory(e); });
    });
    // An execution already in the history can still be given a reason, and the call makes a memory
    // entry where there was none.
    b.driver.recordCancellationReason("first", e.id);
    b.driver.recordCancellationReason("second", e.id);
    EXPECT_EQ(b.driver.pipeline().history.at(0).cancellationReason, "second");
    EXPECT_EQ(b.driver.snapshot().connectorRunMemory.at(e.id).cancellationReason, "second");
}

TEST(SuiteDriverExecutionControlTest, PauseAndResumeNeedALiveBridge) {
    testing::SuiteDriverBench b;
    b.installRunner();
    const auto execution = b.enqueue({"A"}, std::nullopt, RunInitiator::mcp);
    const auto session = b.sessionOf(0);
    EXPECT_FALSE(b.driver.pauseExecution(execution));  // no bridge registered
    EXPECT_FALSE(b.driver.resumeExecution(execution));
    EXPECT_FALSE(b.driver.pauseExecution(Uuid::generate()));  // no session at all

    auto bridge = std::make_shared<SessionControlBridge>(b.clock);
    b.bridges.registerBridge(session, bridge);
    EXPECT_TRUE(b.driver.pauseExecution(execution));
    EXPECT_TRUE(bridge->pauseRequested.get());
    // Set by hand, so that the clearing of the flag by resumeExecution can be seen below.
    bridge->isPaused.set(true);
    EXPECT_TRUE(b.driver.resumeExecution(execution));
    EXPECT_TRUE(bridge->resumeRequested.get());
    EXPECT_FALSE(bridge->isPaused.get());

    // The execution is still in the queue with its session, so the refusal below is due to the
    // missing bridge alone.
    b.bridges.unregister(session);  // the session ended
    EXPECT_FALSE(b.driver.pauseExecution(execution));
}

} // namespace
} // namespace kelvora
