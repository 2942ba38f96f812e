// The queue list the Test Driver window shows, the suite headers' status and the queries
// derived from the selection.
#include <gtest/gtest.h>

#include "testing/SuiteDriverBench.h"

namespace kelvora {
namespace {

using S = RunPlanCaseStatus;
using Item = SuiteDriverListItem;
using Aggregate = SuiteDriverListItem::AggregateStatus;

// queueExecution makes a plan whose kind is a single TestCase. Replacing the kind with a suite is
// what makes the list show a header above the items; the items themselves stay as they were built.
RunPlanExecution suiteExecution(const std::string& name, const std::vector<S>& statuses,
                                RunInitiator initiator = RunInitiator::user) {
    auto e = testing::queueExecution(statuses, initiator);
    TestSuite suite;
    suite.id = Uuid::generate();
    suite.name = name;
    e.plan.kind = suite;
    return e;
}

TEST(SuiteDriverQueueListTest, HistoryCurrentAndPendingMakeOneFlatList) {
    testing::SuiteDriverBench b;
    const auto finished = suiteExecution("Smoke", {S::done, S::failed});
    const auto adhoc = testing::queueExecution({S::running}, RunInitiator::mcp);
    const auto waiting = suiteExecution("Nightly", {S::pending});
    b.driver.withState([&](SuiteDriverViewModel::State& s) {
        s.changePipeline([&](SuiteDriverPipeline& p) {
            p.appendToHistory(finished);
            p.current = adhoc;
            p.pending.push_back(waiting);
        });
    });
    const auto& adhocCase = std::get<TestCase>(adhoc.plan.kind);
    // The order is history, current, pending. A suite gives a header and one row per item, the
    // ad-hoc execution just its row under the title of its case: 3 + 1 + 2 makes six entries. The
    // waiting suite is marked on its header, not on its row.
    const std::vector<Item> expected{
        Item::header(finished.id, "Smoke", Aggregate::failed, false),
        Item::row(finished.queueItems[0].id, finished.id, "case 0", S::done, false, false),
        Item::row(finished.queueItems[1].id, finished.id, "case 1", S::failed, false, false),
        Item::row(adhoc.queueItems[0].id, adhoc.id, adhocCase.title, S::running, true, false),
        Item::header(waiting.id, "Nightly", Aggregate::pending, true),
        Item::row(waiting.queueItems[0].id, waiting.id, "case 0", S::pending, false, false),
    };
    const auto items = b.driver.listItems();
    EXPECT_EQ(items, expected);
    EXPECT_EQ(items[0].id(), "suite:" + finished.id.toString());
    EXPECT_EQ(items[3].id(), "case:" + adhoc.queueItems[0].id.toString());
}

TEST(SuiteDriverQueueListTest, AnAdhocExecutionWithoutItemsIsOneStandaloneRow) {
    auto e = testing::queueExecution({});
    e.plan.kind = testing::queueCase("solo");
    const auto& adhocCase = std::get<TestCase>(e.plan.kind);
    // The second argument lists the executions that are waiting. With no queue item to take an id
    // and a status from, the row uses the id of the case itself and shows as pending.
    const auto items = Item::listOf({e}, {e.id});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], Item::row(adhocCase.id, e.id, adhocCase.title, S::pending, true, true));
    EXPECT_EQ(items[0].id(), "case:" + adhocCase.id.toString());

    // A header and a row on the same identifier still differ.
    EXPECT_NE(Item::header(adhocCase.id, "x", Aggregate::passed, false).id(), items[0].id());
}

TEST(SuiteDriverQueueListTest, TheHeaderSumsItsCasesUp) {
    // The rows fix the order of precedence. A failed case wins even while another runs; otherwise
    // a running case, or a mix of ended and pending ones, gives running. Pending needs every case
    // to be pending. What is left counts as passed, including stopped cases and an empty suite.
    const std::pair<std::vector<S>, Aggregate> rows[] = {
        {{S::failed, S::running}, Aggregate::failed}, {{S::done, S::running}, Aggregate::running},
        {{S::done, S::pending}, Aggregate::running},  {{S::pending, S::pending}, Aggregate::pending},
        {{S::done, S::skipped}, Aggregate::passed},   {{S::stopped, S::stopped}, Aggregate::passed},
        {{}, Aggregate::passed},
    };
    for (const auto& [statuses, aggregate] : rows) {
        std::vector<RunPlanQueueItem> items;
        for (const auto s : statuses) items.push_back({Uuid::generate(), {}, s, {}});
        EXPECT_EQ(Item::aggregateStatusOf(items), aggregate) << ::testing::PrintToString(static_cast<int>(aggregate));
    }
}

TEST(SuiteDriverQueueListTest, TheSelectionAnswersWhatTheWindowShows) {
    testing::SuiteDriverBench b;
    b.installRunner();
    const auto first = b.enqueue({"A", "B"}, std::nullopt, RunInitiator::mcp);
    // This is a local copy of the pipeline, so the two references into it stay valid while the
    // driver's own state changes below.
    const auto p = b.driver.pipeline();
    const auto& a = p.current->queueItems[0];
    const auto& next = p.current->queueItems[1];

    // Enqueue selected the running case.
    EXPECT_EQ(b.driver.selectedQueueItem()->id, a.id);
    EXPECT_EQ(b.driver.selectedExecution()->id, first);
    EXPECT_EQ(b.driver.selectedSessionId(), a.sessionId);
    EXPECT_EQ(b.driver.displayedSession()->id, *a.sessionId);
    EXPECT_TRUE(b.driver.ownsLiveEmulator());
    // This follows the initiator of the selected execution, here mcp. Once the selection resolves
    // to no execution, further down, the answer is false although the same execution is still
    // running.
    EXPECT_TRUE(b.driver.isExternallyDriven());

    // A case not started yet, chosen by hand: no session to show, even with a resolver.
    b.driver.selectQueueItem(next.id);
    // The flag tells a choice made by hand from the selection that enqueue made above.
    EXPECT_TRUE(b.driver.snapshot().userOverrodeSelection);
    EXPECT_FALSE(b.driver.selectedSessionId());
    EXPECT_FALSE(b.driver.displayedSession());
    EXPECT_FALSE(b.driver.ownsLiveEmulator());

    // A selection no longer in any execution resolves to none, without being cleared.
    const auto stale = Uuid::generate();
    b.driver.selectQueueItem(stale);
    EXPECT_FALSE(b.driver.selectedQueueItem());
    EXPECT_FALSE(b.driver.selectedExecution());
    EXPECT_FALSE(b.driver.isExternallyDriven());
    // The stored id stays as it was set, so a caller that reads the snapshot can see an id for
    // which selectedQueueItem returns nothing.
    EXPECT_EQ(b.driver.snapshot().selectedQueueItemId, stale);
}

TEST(SuiteDriverQueueListTest, AFinishedCaseOwnsTheDeviceOnlyWhenItsSessionIsTheLeftovers) {
    testing::SuiteDriverBench b;
    auto e = testing::queueExecution({S::done, S::done});
    e.queueItems[0].sessionId = Uuid::generate();
    e.queueItems[1].sessionId = Uuid::generate();
    b.driver.withState([&](SuiteDriverViewModel::State& s) {
        s.changePipeline([&](SuiteDriverPipeline& p) { p.appendToHistory(e); });
        // The leftover names the session of the second item. Both items are done and both have a
        // session, so the match with this one is all that tells them apart.
        s.liveLeftoverFromLastExecution = SuiteDriverViewModel::Leftover{e.queueItems[1].sessionId, b.avd};
    });
    EXPECT_FALSE(b.driver.ownsLiveEmulator());  // nothing selected
    b.driver.selectQueueItem(e.queueItems[1].id);
    EXPECT_TRUE(b.driver.ownsLiveEmulator());
    b.driver.selectQueueItem(e.queueItems[0].id);
    EXPECT_FALSE(b.driver.ownsLiveEmulator());
    // The leftover keeps its device but loses its session.
    b.driver.withState([&](SuiteDriverViewModel::State& s) { s.liveLeftoverFromLastExecution->sessionId.reset(); });
    // The second item has to be selected again, because the first one would give false with or
    // without the leftover's session.
    b.driver.selectQueueItem(e.queueItems[1].id);
    EXPECT_FALSE(b.driver.ownsLiveEmulator());
}

TEST(SuiteDriverQueueListTest, QueuedNextLooksAtLaterCasesAndPendingExecutions) {
    struct Row {
        const char* name;
        std::vector<S> current;  // empty: no current execution
        std::int64_t index;
        bool pending;
        bool next;
    };
    // The index is that of the running case, and only cases after it count. In the first row index
    // 1 is the last of two, so the answer comes from the waiting execution; in the third, the
    // pending case at index 1 is enough. An index past the end is harmless and finds no later
    // case.
    const Row rows[] = {
        {"last case, another execution waits", {S::done, S::running}, 1, true, true},
        {"last case, nothing waits", {S::done, S::running}, 1, false, false},
        {"a later case is pending", {S::running, S::pending}, 0, false, true},
        {"later cases all ended", {S::running, S::skipped}, 0, false, false},
        {"index past the end", {S::done}, 1, false, false},
        {"nothing current", {}, 0, false, false},
        {"nothing current, one waits", {}, 0, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testing::SuiteDriverBench b;
        b.driver.withState([&](SuiteDriverViewModel::State& s) {
            s.changePipeline([&](SuiteDriverPipeline& p) {
                if (!row.current.empty()) {
                    p.current = testing::queueExecution(row.current);
                    // The phase is set by hand because the pipeline is filled directly here,
                    // without enqueue, which would have chosen the index itself.
                    p.current->phase = ExecutionPhase::running(row.index);
                }
                if (row.pending) p.pending.push_back(testing::queueExecution({S::pending}));
            });
        });
        EXPECT_EQ(b.driver.hasQueuedNext(), row.next);
    }
}

} // namespace
} // namespace kelvora
