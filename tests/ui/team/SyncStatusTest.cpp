/*
 * Checks how the state of team sync becomes one status row, first through the pure functions that
 * pick the row and word the relative time, then through the model and view together. The pure
 * tests pass a fixed "now"; the others use a manual clock and a scheduler, so time moves when a
 * test advances it. Input goes into the model with setInput, and the label, the ticking flag and
 * the scheduler's pending count show what came of it.
 */
#include <chrono>

#include <QLabel>

#include <gtest/gtest.h>

#include "support/Clock.h"
#include "support/Scheduler.h"
#include "ui/UiTestSupport.h"
#include "ui/team/SyncStatusModel.h"
#include "ui/team/SyncStatusView.h"
#include "ui/team/TeamFormatting.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;

TEST(SyncStatusTest, TheFirstRowWhoseConditionHoldsDecides) {
    const TimePoint now = TimePoint{} + std::chrono::seconds(1'800'000'000);
    // The error as a pointer (none: null), made the input's optional per case.
    struct Input {
        bool isSyncing = false;
        std::optional<TimePoint> lastSyncTimestamp;
        const char* syncError = nullptr;
        bool teamAccessRevoked = false;
    };
    struct Case {
        const char* name;
        Input input;
        SyncStatusRow row;
        QString text;
        QString toolTip;
    };
    // Several conditions hold at once in the first cases, which fixes the order: lost access, then
    // syncing, then an error, then the last sync time. An empty error is still an error, because
    // it is present. A sync one hour ahead of the clock reads "now" and not as a future time.
    const Case cases[] = {
        {"access lost over syncing", {true, now, nullptr, true}, SyncStatusRow::accessLost,
         "You no longer have access to this team",
         "Your account is still signed in, but it is no longer a member of this organization. Team sync has been "
         "stopped. Your local work is untouched."},
        {"access lost over an error", {false, std::nullopt, "boom", true}, SyncStatusRow::accessLost,
         "You no longer have access to this team", {}},
        {"syncing over an error", {true, std::nullopt, "boom", false}, SyncStatusRow::syncing, "Syncing…", {}},
        {"an error verbatim", {false, now, "Server <b>down</b>", false}, SyncStatusRow::syncError, "Sync error",
         "Server <b>down</b>"},
        {"an empty error", {false, now, "", false}, SyncStatusRow::syncError, "Sync error", ""},
        {"never synced", {}, SyncStatusRow::notSyncedYet, "Not synced yet", {}},
        {"synced a while ago", {false, now - 5min, nullptr, false}, SyncStatusRow::synced, "Synced 5 minutes ago",
         {}},
        {"a future sync reads as now", {false, now + 1h, nullptr, false}, SyncStatusRow::synced, "Synced now", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyncStatusInput input{c.input.isSyncing, c.input.lastSyncTimestamp, {}, c.input.teamAccessRevoked};
        // Null leaves the optional empty, while "" makes it hold an empty string; the two lead to
        // different rows.
        if (c.input.syncError) input.syncError = std::string(c.input.syncError);
        const auto look = describeSyncStatus(input, now);
        EXPECT_EQ(look.row, c.row);
        EXPECT_EQ(look.text, c.text);
        // For lost access, an empty tooltip in the table means "not compared". For the other rows
        // it is a real expectation: the tooltip must be empty.
        if (c.row != SyncStatusRow::accessLost || !c.toolTip.isEmpty()) {
            EXPECT_EQ(look.toolTip, c.toolTip);
        }
        EXPECT_EQ(look.twoLines, c.row == SyncStatusRow::accessLost || c.row == SyncStatusRow::synced);
    }
}

TEST(SyncStatusTest, RelativeTimesInTheNamedFullForm) {
    const TimePoint now = TimePoint{} + std::chrono::seconds(1'800'000'000);
    struct Case {
        Duration ago;
        const char* text;
    };
    // The pairs sit on the edges of units: 59 seconds still counts seconds and 60 starts minutes,
    // while 24 hours reads "yesterday" and not "1 day ago".
    for (const auto& c : {Case{0s, "now"}, Case{1s, "1 second ago"}, Case{59s, "59 seconds ago"},
                          Case{60s, "1 minute ago"}, Case{3h, "3 hours ago"}, Case{24h, "yesterday"},
                          Case{72h, "3 days ago"}}) {
        SCOPED_TRACE(c.text);
        // The locale is passed in, so the machine's own language has no effect.
        EXPECT_EQ(formatRelativeNamed(now - c.ago, now, "en_US"), c.text);
    }
}

TEST(SyncStatusTest, TheRelativeTextAdvancesOnlyWhileTheSyncedRowShows) {
    // Each object refers to the one before it, so this order also makes the view go first and the
    // clock last.
    ManualClock clock;
    Scheduler scheduler(clock);
    SyncStatusModel model(nullptr, scheduler);
    SyncStatusView view(model);
    EXPECT_EQ(view.textLabel()->text(), "Not synced yet");
    EXPECT_FALSE(model.isTicking());
    // With no sync time there is nothing to advance, so no timer may be pending.
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    model.setInput({false, clock.now() - 10s, std::nullopt, false});
    EXPECT_TRUE(model.isTicking());
    EXPECT_EQ(view.textLabel()->text(), "Synced 10 seconds ago");
    clock.advance(1s);
    testing::processEvents();
    EXPECT_EQ(view.textLabel()->text(), "Synced 11 seconds ago");
    // 10 + 1 + 50 seconds make 61, past the edge where the text changes to minutes.
    clock.advance(50s);
    testing::processEvents();
    EXPECT_EQ(view.textLabel()->text(), "Synced 1 minute ago");

    // Syncing: the timer is gone and the text stays.
    auto syncing = model.input();
    // The copied input keeps its sync time, so the timer stops because syncing outranks the synced
    // row, not because the time is gone.
    syncing.isSyncing = true;
    model.setInput(syncing);
    EXPECT_FALSE(model.isTicking());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(view.textLabel()->text(), "Syncing…");
    EXPECT_TRUE(view.findChild<QWidget*>("syncStatus.progress")->isVisibleTo(&view));
}

TEST(SyncStatusTest, TwoLineRowsKeepTheirHeightInTheFixedRow) {
    ManualClock clock;
    Scheduler scheduler(clock);
    SyncStatusModel model(nullptr, scheduler);
    SyncStatusView view(model);
    view.setFixedWidth(220);
    // The last value marks access as lost, which gives a long text that must wrap at 220 pixels.
    model.setInput({false, std::nullopt, std::nullopt, true});
    testing::showAtDefaultSize(view);
    EXPECT_EQ(view.height(), SyncStatusView::rowHeight);
    EXPECT_TRUE(view.textLabel()->wordWrap());
    // The label must be as tall as its wrapped text needs at its actual width, or lines would be
    // cut; one pixel of slack is allowed.
    EXPECT_GE(view.textLabel()->height(), view.textLabel()->heightForWidth(view.textLabel()->width()) - 1);
    EXPECT_FALSE(view.textLabel()->toolTip().isEmpty());
}

} // namespace
} // namespace kelvora::ui
