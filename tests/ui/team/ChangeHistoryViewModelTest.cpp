/*
 * Checks how the change history model pages through a fake backend, which records each request and
 * answers only when the held executor is run. A test calls reload() or loadMore(), can look at the
 * model while the page is in flight, and then calls completePages() to deliver it. The recorded
 * offsets show what was asked, and the model's records and offset show what was kept.
 */
#include <gtest/gtest.h>

#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/team/ChangeHistoryTestSupport.h"
#include "ui/team/ChangeHistoryViewModel.h"

namespace kelvora::ui {
namespace {

using testing::FakeHistory;

// Runs every held page and delivers its result.
void completePages(FakeHistory& history) {
    // The order matters: the pages must run first, as the events processed next carry their
    // results to the model.
    history.executor.runAll();
    testing::processEvents();
}

TEST(ChangeHistoryViewModelTest, PagesOfTwentyUntilAShortOrEmptyPage) {
    struct Case {
        int total;
        std::vector<std::int64_t> offsets;
    };
    // The end is known only from a page with fewer than 20 records. 45 gives 20, 20, 5 and stops.
    // 40 gives two full pages, so a third request at offset 40 is needed to find nothing. 0 and 7
    // end with the first page.
    for (const Case& c : {Case{45, {0, 20, 40}}, Case{40, {0, 20, 40}}, Case{0, {0}}, Case{7, {0}}}) {
        SCOPED_TRACE(c.total);
        FakeHistory history(c.total);
        ChangeHistoryViewModel model("TEST_FILE_INFO", history.entityId, history.fetch(), history.executor);
        model.reload();
        completePages(history);
        while (model.hasMore()) {
            model.loadMore();
            completePages(history);
        }
        EXPECT_EQ(history.offsets(), c.offsets);
        for (const auto& r : history.requests) EXPECT_EQ(r.limit, 20);
        EXPECT_EQ(history.lastType, "TEST_FILE_INFO");
        EXPECT_EQ(history.lastId, history.entityId);
        EXPECT_EQ(model.currentOffset(), c.total);
        EXPECT_EQ(model.records(), history.records);
        EXPECT_FALSE(model.isLoading());
        // Nothing after the short page.
        model.loadMore();
        EXPECT_TRUE(history.executor.held.empty());
    }
}

TEST(ChangeHistoryViewModelTest, LoadMoreWhileAPageLoadsDoesNothing) {
    FakeHistory history(45);
    ChangeHistoryViewModel model("SCRIPT_PRESET", history.entityId, history.fetch(), history.executor);
    model.reload();
    EXPECT_TRUE(model.isLoading());
    model.loadMore();
    // Further calls are dropped, not queued: one request is held, and after it completes only
    // offset 0 has been asked.
    model.loadMore();
    EXPECT_EQ(history.executor.held.size(), 1u);
    completePages(history);
    EXPECT_EQ(history.offsets(), (std::vector<std::int64_t>{0}));
    EXPECT_EQ(model.records().size(), 20u);
}

TEST(ChangeHistoryViewModelTest, AFailedSecondPageKeepsTheFirstAndRetriesItsOffset) {
    testing::LogCapture log;
    FakeHistory history(45);
    // The fake removes this entry when it fails, so the same offset works on the next try.
    history.failAt[20] = true;
    ChangeHistoryViewModel model("TESTED_APPLICATION", history.entityId, history.fetch(), history.executor);
    model.reload();
    completePages(history);
    model.loadMore();
    completePages(history);

    EXPECT_EQ(model.records().size(), 20u);
    // The offset moves only when a page arrives. Moving it on failure would skip records 20 to 39
    // on the retry.
    EXPECT_EQ(model.currentOffset(), 20);
    EXPECT_TRUE(model.hasMore());
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(model.errorMessage(), "The request timed out.");
    EXPECT_FALSE(log.messages("ERROR", "ChangeHistoryViewModel").empty()) << log.dump();

    // The next request clears the message as it starts and asks the same offset.
    model.loadMore();
    EXPECT_FALSE(model.errorMessage());
    completePages(history);
    EXPECT_EQ(history.offsets(), (std::vector<std::int64_t>{0, 20, 20}));
    EXPECT_EQ(model.records().size(), 40u);
}

TEST(ChangeHistoryViewModelTest, AReloadDuringAPageDropsThatPageAndAsksTheFirstAtOnce) {
    FakeHistory history(45);
    ChangeHistoryViewModel model("TEST_FILE_INFO", history.entityId, history.fetch(), history.executor);
    model.reload();
    completePages(history);
    model.loadMore(); // offset 20, held in flight
    ASSERT_EQ(history.executor.held.size(), 1u);

    model.reload();
    EXPECT_TRUE(model.records().empty());
    EXPECT_TRUE(model.isLoading());
    // The held page at offset 20 and the new one at offset 0. The reload does not wait for the
    // older page, nor is it blocked by isLoading() as loadMore() is.
    ASSERT_EQ(history.executor.held.size(), 2u); // the reload's own request went out at once

    // The older page finishes after the reload and is dropped; its request was told to stop.
    completePages(history);
    ASSERT_EQ(history.requests.size(), 3u);
    EXPECT_EQ(history.offsets(), (std::vector<std::int64_t>{0, 20, 0}));
    EXPECT_TRUE(history.requests[1].stop.stop_requested());
    EXPECT_FALSE(history.requests[2].stop.stop_requested());
    // Both pages run, offset 20 first, but only the reload's result is kept. Without the drop,
    // records 20 to 39 would land in a list that was just emptied.
    EXPECT_EQ(model.records(), std::vector<ChangeRecord>(history.records.begin(), history.records.begin() + 20));
    EXPECT_EQ(model.currentOffset(), 20);
    EXPECT_FALSE(model.isLoading());
}

TEST(ChangeHistoryViewModelTest, SelectionAndErrorAreCleared) {
    FakeHistory history(3);
    // Makes the first page fail once, which gives clearError() a message to clear; the second
    // reload then succeeds.
    history.failAt[0] = true;
    ChangeHistoryViewModel model("TEST_FILE_INFO", history.entityId, history.fetch(), history.executor);
    int changes = 0;
    auto connection = model.changed.connect([&] { ++changes; });
    model.reload();
    completePages(history);
    ASSERT_TRUE(model.errorMessage());
    model.clearError();
    EXPECT_FALSE(model.errorMessage());

    model.reload();
    completePages(history);
    model.setSelectedRecord(model.records().front());
    EXPECT_EQ(model.selectedRecord(), history.records.front());
    model.setSelectedRecord(std::nullopt);
    EXPECT_FALSE(model.selectedRecord());
    // Clearing the selection leaves the loaded records alone.
    EXPECT_EQ(model.records().size(), 3u);
    EXPECT_GT(changes, 0);
}

TEST(ChangeHistoryViewModelTest, EachModelHasItsOwnIdentity) {
    FakeHistory history(0);
    ChangeHistoryViewModel a("TEST_FILE_INFO", history.entityId, history.fetch(), history.executor);
    ChangeHistoryViewModel b("TEST_FILE_INFO", history.entityId, history.fetch(), history.executor);
    // Two models of the same entity still differ, so the id stands for the model and not for the
    // entity.
    EXPECT_NE(a.id(), b.id());
    // True before the first load even though this history is empty, as only an answered page can
    // show the end.
    EXPECT_TRUE(a.hasMore());
    EXPECT_FALSE(a.isLoading());
}

} // namespace
} // namespace kelvora::ui
