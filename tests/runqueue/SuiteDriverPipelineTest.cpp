/*
 * Drives the pipeline directly, without a driver around it, and passes each call its time so that
 * start and finish stamps can be compared exactly. An execution moves from pending to current to
 * history: enqueue starts it at once if nothing is current, the mark calls close the item at the
 * running index and advance, and the last open item files the execution and starts the next.
 * stopAll and finish end an execution early and close its open items. The history is bounded, and
 * what falls out of it is counted.
 */
#include <gtest/gtest.h>

#include "runqueue/SuiteDriverPipeline.h"
#include "testing/RunQueueFakes.h"

namespace kelvora {
namespace {

using S = RunPlanCaseStatus;
using testing::queueExecution;

// A fixed base far from the default TimePoint, so a stamp that was never set cannot pass for one
// of these. Larger seconds give later times.
TimePoint suiteDriverPipelineAt(int seconds) { return TimePoint{} + std::chrono::hours(24 * 365 * 56) + std::chrono::seconds(seconds); }

std::vector<S> statuses(const RunPlanExecution& e) {
    std::vector<S> out;
    for (const auto& i : e.queueItems) out.push_back(i.status);
    return out;
}

TEST(SuiteDriverPipelineTest, ExecutionsRunOneAfterAnotherInTheOrderOfEnqueue) {
    SuiteDriverPipeline p;
    const auto first = queueExecution({S::done, S::pending});
    const auto second = queueExecution({S::pending});
    const auto third = queueExecution({S::pending});
    p.enqueue(first, suiteDriverPipelineAt(1));
    ASSERT_TRUE(p.current);
    EXPECT_EQ(p.current->phase, ExecutionPhase::running(1));  // its first pending item
    EXPECT_EQ(p.current->startedAt, suiteDriverPipelineAt(1));
    p.enqueue(second, suiteDriverPipelineAt(2));
    p.enqueue(third, suiteDriverPipelineAt(3));
    ASSERT_EQ(p.pending.size(), 2u);
    EXPECT_EQ(p.pending[0].phase, ExecutionPhase::scheduled());
    EXPECT_FALSE(p.pending[0].startedAt);

    // Item 0 was done from the start, so this mark closes the only open item. One call files the
    // first execution and starts the second, which is why the finish of one and the start of the
    // other both carry second 4.
    p.markCurrentCaseDone(suiteDriverPipelineAt(4));  // the last open case finishes the execution suiteDriverPipelineAt once
    ASSERT_EQ(p.history.size(), 1u);
    EXPECT_EQ(p.history[0].id, first.id);
    EXPECT_EQ(p.history[0].phase, ExecutionPhase::finished(FinishOutcome::allPassed));
    EXPECT_EQ(p.history[0].finishedAt, suiteDriverPipelineAt(4));
    ASSERT_TRUE(p.current);
    EXPECT_EQ(p.current->id, second.id);
    EXPECT_EQ(p.current->phase, ExecutionPhase::running(0));
    EXPECT_EQ(p.current->startedAt, suiteDriverPipelineAt(4));

    p.markCurrentCaseFailed(suiteDriverPipelineAt(5));
    EXPECT_EQ(p.history.back().phase, ExecutionPhase::finished(FinishOutcome::someFailed));
    EXPECT_EQ(p.current->id, third.id);
    p.markCurrentCaseStopped(suiteDriverPipelineAt(6));
    EXPECT_EQ(p.history.back().phase, ExecutionPhase::finished(FinishOutcome::interrupted));
    EXPECT_TRUE(p.isEmpty());
}

TEST(SuiteDriverPipelineTest, MarksSkipTerminalItemsAndKeepTheLastIndexPastTheEnd) {
    SuiteDriverPipeline p;
    p.enqueue(queueExecution({S::pending, S::done, S::pending}), suiteDriverPipelineAt(0));
    // Item 0 is marked and the index jumps over item 1, which is already done, straight to 2. The
    // execution stays current because item 2 is open.
    p.markCurrentCaseDone(suiteDriverPipelineAt(1));
    EXPECT_EQ(p.current->phase, ExecutionPhase::running(2));

    // A mark on an item already terminal overwrites it and may leave no open case ahead.
    SuiteDriverPipeline q;
    q.enqueue(queueExecution({S::pending, S::pending}), suiteDriverPipelineAt(0));
    // The index is moved by hand past item 0, which is still pending. The mark on item 1 then
    // finds nothing open behind it and sets the index to 2, the item count, but the execution is
    // not filed because item 0 has not ended.
    q.current->phase = ExecutionPhase::running(1);
    q.markCurrentCaseFailed(suiteDriverPipelineAt(1));
    EXPECT_EQ(q.current->phase, ExecutionPhase::running(2));
    EXPECT_EQ(statuses(*q.current), (std::vector<S>{S::pending, S::failed}));
    q.markCurrentCaseDone(suiteDriverPipelineAt(2));  // past the last item: nothing is marked
    EXPECT_EQ(statuses(*q.current), (std::vector<S>{S::pending, S::failed}));
    ASSERT_TRUE(q.current);

    SuiteDriverPipeline empty;
    empty.markCurrentCaseDone(suiteDriverPipelineAt(1));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.history.empty());
}

TEST(SuiteDriverPipelineTest, AnExecutionWithoutItemsIsOnlyEndedByStopAll) {
    SuiteDriverPipeline p;
    p.enqueue(queueExecution({}), suiteDriverPipelineAt(0));
    EXPECT_EQ(p.current->phase, ExecutionPhase::running(0));
    // Index 0 is already past the end of an empty item list, so neither mark has an item to close
    // and neither files the execution.
    p.markCurrentCaseDone(suiteDriverPipelineAt(1));
    p.markCurrentCaseStopped(suiteDriverPipelineAt(2));
    ASSERT_TRUE(p.current);
    EXPECT_TRUE(p.history.empty());
    p.stopAll(suiteDriverPipelineAt(3));
    ASSERT_EQ(p.history.size(), 1u);
    EXPECT_EQ(p.history[0].phase, ExecutionPhase::finished(FinishOutcome::interrupted));
}

TEST(SuiteDriverPipelineTest, StopAllFilesTheCurrentExecutionAndDropsThePendingOnes) {
    SuiteDriverPipeline p;
    p.stopAll(suiteDriverPipelineAt(0));
    EXPECT_TRUE(p.isEmpty());
    EXPECT_TRUE(p.history.empty());

    p.enqueue(queueExecution({S::running, S::pending}), suiteDriverPipelineAt(0));
    p.enqueue(queueExecution({S::pending}), suiteDriverPipelineAt(1));
    p.enqueue(queueExecution({S::pending}), suiteDriverPipelineAt(2));
    // Three executions were enqueued, but only the current one reaches the history; the two
    // pending ones leave no trace there.
    p.stopAll(suiteDriverPipelineAt(3));
    EXPECT_TRUE(p.isEmpty());
    ASSERT_EQ(p.history.size(), 1u);
    EXPECT_EQ(p.history[0].phase, ExecutionPhase::finished(FinishOutcome::interrupted));
    EXPECT_EQ(p.history[0].finishedAt, suiteDriverPipelineAt(3));
    // Its open items are closed, so every item of a filed execution has ended.
    EXPECT_EQ(statuses(p.history[0]), (std::vector<S>{S::stopped, S::skipped}));

    // Filed as interrupted by hand: the same; ended items keep their status.
    p.enqueue(queueExecution({S::done, S::running, S::pending, S::failed}), suiteDriverPipelineAt(4));
    // finish acts on the current execution. The running item becomes stopped and the pending one
    // skipped, as with stopAll.
    p.finish(FinishOutcome::interrupted, suiteDriverPipelineAt(5));
    EXPECT_EQ(statuses(p.history.back()), (std::vector<S>{S::done, S::stopped, S::skipped, S::failed}));
}

TEST(SuiteDriverPipelineTest, TheHistoryKeepsTheNewestTwoHundredAndCountsTheRest) {
    SuiteDriverPipeline p;
    std::vector<Uuid> ids;
    for (int i = 0; i < 202; ++i) {
        auto e = queueExecution({});
        // The id is saved before the execution is moved into the history, since e must not be read
        // after the move.
        ids.push_back(e.id);
        p.appendToHistory(std::move(e));
        if (i == 199) {
            EXPECT_EQ(p.evictedFromHistory, 0);
        }
        // The 200 executions up to index 199 fit exactly. The one at index 200 pushes out the
        // oldest, ids[0], so ids[1] is now at the front; the next one pushes out ids[1] as well.
        if (i == 200) {
            EXPECT_EQ(p.history.size(), 200u);
            EXPECT_EQ(p.evictedFromHistory, 1);
            EXPECT_EQ(p.history.front().id, ids[1]);
        }
    }
    EXPECT_EQ(p.history.size(), SuiteDriverPipeline::historyLimit);
    EXPECT_EQ(p.evictedFromHistory, 2);
    EXPECT_EQ(p.history.front().id, ids[2]);
    EXPECT_EQ(p.history.back().id, ids[201]);
}

} // namespace
} // namespace kelvora
