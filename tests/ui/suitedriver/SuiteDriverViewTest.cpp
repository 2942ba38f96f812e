// The Test Driver window's content over the real suite driver: the pane per selection, the
// header, the clock, the connector's Skip and Stop and the completion watcher's life.
#include <chrono>
#include <memory>

#include <QLabel>
#include <QSplitter>

#include <gtest/gtest.h>

#include "control/SessionControlBridge.h"
#include "testing/SuiteDriverBench.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/livesession/SessionDriverView.h"
#include "ui/livesession/SessionDriverViewModel.h"
#include "ui/suitedriver/PendingCasePreview.h"
#include "ui/suitedriver/QueueColumn.h"
#include "ui/suitedriver/SuiteDriverView.h"
#include "ui/suitedriver/SuiteDriverWindowModel.h"

namespace kelvora::ui {
namespace {

using Kind = SuiteDriverWindowModel::Pane::Kind;
using testing::findByName;

// The window's content without the window around it. It stays hidden unless a test shows it, so
// driver changes are delivered by `settle` and visibility is asked relative to the view. The model
// is handed to the view and not deleted here.
struct ContentBench {
    ContentBench() {
        driver.installRunner();
        model = new SuiteDriverWindowModel(driver.driver, desk.clock);
        view = std::make_unique<SuiteDriverView>(model, desk.context);
        view->resize(1200, 700);
    }
    // Delivers the driver's relayed changes.
    void settle() { testing::processEvents(); }
    // Gives a default-constructed id when the execution is unknown, while a case index out of
    // range throws from `at`.
    Uuid itemOf(const Uuid& executionId, std::size_t i) const {
        for (const auto& e : driver.driver.allExecutions())
            if (e.id == executionId) return e.queueItems.at(i).id;
        return {};
    }
    // Null whenever the pane holds something other than a live screen, such as a preview or the
    // placeholder, so assert the pane's kind before dereferencing the result.
    SessionDriverViewModel* liveModel() const {
        auto* screen = dynamic_cast<SessionDriverView*>(view->paneContent());
        return screen ? &screen->model() : nullptr;
    }
    // `isVisibleTo` tells whether the badge would show if the view were shown. Plain `isVisible`
    // would be false throughout, as the view is hidden.
    bool badgeShown() const { return findByName(*view, "suiteDriver.header.connectorBadge")->isVisibleTo(view.get()); }

    testing::TestUiContext desk;
    testing::SuiteDriverBench driver;
    SuiteDriverWindowModel* model;
    std::unique_ptr<SuiteDriverView> view;
};

// Walks one suite of two cases through its life and checks after each step which kind of pane
// shows and for which session.
TEST(SuiteDriverViewTest, ThePaneFollowsTheSelectionAndKeepsOneLiveScreenPerSession) {
    ContentBench b;
    EXPECT_EQ(b.view->paneShown().kind, Kind::placeholder);
    EXPECT_NE(findByName(*b.view, "suiteDriver.placeholder"), nullptr);
    EXPECT_FALSE(b.badgeShown());

    const auto suite = b.driver.enqueue({"login", "checkout"});
    b.settle();
    // The first case runs and is selected: its live screen.
    const auto first = b.driver.sessionOf(0);
    ASSERT_EQ(b.view->paneShown().kind, Kind::live);
    EXPECT_EQ(b.view->paneShown().key, first);
    auto* firstModel = b.liveModel();
    ASSERT_NE(firstModel, nullptr);
    EXPECT_EQ(firstModel->session().id, first);

    // Redraws while the same session shows keep its model.
    b.driver.driver.checkCompletion();
    // Emitted by hand to force a redraw although nothing about the session has changed.
    Q_EMIT b.model->changed();
    b.settle();
    // Compares pointers, because a rebuilt screen for the same session would pass a check of the
    // id alone.
    EXPECT_EQ(b.liveModel(), firstModel);

    // A case not started yet: its preview, also while another case runs.
    b.model->selectQueueItem(b.itemOf(suite, 1));
    // Selecting goes through the model into the driver, and the pane follows once the relayed
    // change has been delivered.
    b.settle();
    EXPECT_EQ(b.view->paneShown().kind, Kind::preview);
    auto* preview = dynamic_cast<PendingCasePreview*>(b.view->paneContent());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->queueItem().testCase.title, "checkout");

    // The first case ends, the second starts: selecting each shows a screen of its own.
    b.driver.sessions.end(first, TestSessionStatus::completed, true);
    // The order matters: the session ends, this check notices it, and the held device shutdown
    // must then run before the second case starts. Without `runAll` there would be no second
    // session to read below.
    b.driver.driver.checkCompletion();
    b.driver.held.runAll(); // the device shutdown between the cases
    b.settle();
    const auto second = b.driver.sessionOf(1);
    ASSERT_EQ(b.view->paneShown().kind, Kind::live) << "the selected case now has its session";
    // The selection has stayed on "checkout" since the preview, so the pane changed from preview
    // to live by itself when that case got its session.
    EXPECT_EQ(b.liveModel()->session().id, second);
    b.model->selectQueueItem(b.itemOf(suite, 0));
    b.settle();
    // A finished case can still be selected, and its pane shows its own session and not the
    // running one.
    EXPECT_EQ(b.liveModel()->session().id, first);

    // A selection that no longer resolves (an execution evicted from the history).
    b.driver.driver.withState([](SuiteDriverViewModel::State& s) { s.selectedQueueItemId = Uuid::generate(); });
    // The random id matches no queue item, so the pane has to fall back to the placeholder and not
    // keep the last session on display.
    b.settle();
    EXPECT_EQ(b.view->paneShown().kind, Kind::placeholder);
}

TEST(SuiteDriverViewTest, TheLiveScreenShowsTheLocalBadgeOfALocallyAttachedBuild) {
    for (const auto origin : {TestFileOrigin::local, TestFileOrigin::cloud}) {
        SCOPED_TRACE(std::string(toRaw(origin)));
        ContentBench b;
        auto file = testing::queueTestFile("android");
        // The origin is the one thing that differs between the two rounds.
        file.setOrigin(origin);
        b.driver.driver.enqueue(testing::queuePlan({testing::queueCase("login")}), Platform::android, b.driver.avd, file,
                                RunInitiator::user, testing::queueOptions());
        b.settle();
        ASSERT_EQ(b.view->paneShown().kind, Kind::live);
        auto* badge = findByName(*b.view->paneContent(), "localOriginBadge");
        // The badge widget exists for both origins; what depends on the origin is whether it is
        // visible.
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->isVisibleTo(b.view->paneContent()), origin == TestFileOrigin::local);
    }
}

TEST(SuiteDriverViewTest, ACaseWhoseSessionCannotBeFoundShowsItsPreview) {
    ContentBench b;
    b.driver.enqueue({"login"});
    b.settle();
    // The session record is gone (deleted) while the execution still exists.
    b.driver.driver.setSessionResolver([](const Uuid&) { return std::optional<TestSession>(); });
    // Emitted by hand so that the view looks the session up again, now through the resolver that
    // finds nothing.
    Q_EMIT b.model->changed();
    b.settle();
    // The selected item itself still resolves and only its session is missing, so the case's
    // preview is shown and not the placeholder.
    EXPECT_EQ(b.view->paneShown().kind, Kind::preview);
}

TEST(SuiteDriverViewTest, TheBadgeAndTheBannerFollowTheSelectionAndTheStop) {
    ContentBench b;
    b.driver.answer = false; // nothing starts: both executions stay queued
    // The initiator is what sets these two executions apart for the badge: the connector's shows
    // it, the user's does not.
    const auto byConnector = b.driver.enqueue({"assistant case"}, {}, RunInitiator::mcp);
    const auto byUser = b.driver.enqueue({"user case"});
    b.settle();
    b.model->selectQueueItem(b.itemOf(byConnector, 0));
    b.settle();
    EXPECT_TRUE(b.badgeShown());
    b.model->selectQueueItem(b.itemOf(byUser, 0));
    b.settle();
    EXPECT_FALSE(b.badgeShown()) << "the selection, not the running execution, decides";

    auto* banner = findByName(*b.view, "suiteDriver.header.stoppingBanner");
    EXPECT_FALSE(banner->isVisibleTo(b.view.get()));
    // Sets the flag directly, so the banner is tested on its own without a real stop that might
    // finish before it could be seen.
    b.driver.driver.withState([](SuiteDriverViewModel::State& s) { s.isStoppingAll = true; });
    b.settle();
    EXPECT_TRUE(banner->isVisibleTo(b.view.get()));
}

TEST(SuiteDriverViewTest, TheClockCountsFromTheContentsCreation) {
    struct Row {
        std::chrono::milliseconds after;
        const char* text;
    };
    // Seconds are cut off, not rounded: 59.9 s reads 00:59. Up to 3599 s the text is minutes and
    // seconds, and from 3600 s an hours part without a leading zero comes first.
    const Row rows[] = {{std::chrono::milliseconds(59900), "00:59"},
                        {std::chrono::seconds(3599), "59:59"},
                        {std::chrono::seconds(3600), "1:00:00"},
                        {std::chrono::seconds(36000), "10:00:00"}};
    for (const auto& row : rows) {
        // A new bench for each row, because the count starts when the content is created and would
        // otherwise add up over the rows.
        ContentBench b;
        EXPECT_EQ(findByName<QLabel>(*b.view, "suiteDriver.header.clock")->text(), "00:00");
        b.desk.clock.advance(row.after);
        // Asks the model and not the label, since the view is not shown in this loop.
        EXPECT_EQ(b.model->elapsedText(), row.text);
    }
    // Shown, the label redraws every second.
    ContentBench b;
    b.view->show();
    // 61 s is one minute and one second, so the label must read 01:01 once the events are
    // processed.
    b.desk.clock.advance(std::chrono::seconds(61));
    b.settle();
    EXPECT_EQ(findByName<QLabel>(*b.view, "suiteDriver.header.clock")->text(), "01:01");
}

// Both actions ask the running session to stop. They differ in whether the queue goes on
// afterwards, in the recorded initiator and reason, and in the hold that a stop leaves behind.
TEST(SuiteDriverViewTest, TheConnectorsSkipAndStopCancelTheSelectedExecution) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "skip");
        ContentBench b;
        const auto execution = b.driver.enqueue({"assistant case"}, {}, RunInitiator::mcp);
        b.settle();
        auto bridge = std::make_shared<SessionControlBridge>(b.driver.clock);
        // Registered under the running case's session, which is how the driver finds the bridge to
        // signal; the test keeps its own pointer to read the flags back.
        b.driver.bridges.registerBridge(b.driver.sessionOf(0), bridge);
        if (stop)
            b.model->stopSelectedExecution();
        else
            b.model->skipSelectedExecution();
        EXPECT_TRUE(bridge->stopRequested.get());
        // A skip lets the queue move on to the next execution, a stop does not.
        EXPECT_EQ(bridge->advanceQueueOnStop.get(), !stop);
        EXPECT_EQ(bridge->stopInitiator.get(), stop ? StopInitiator::operator_ : StopInitiator::skip);
        EXPECT_EQ(b.driver.driver.cancellationReasonForExecution(execution), stop ? "stopped by user" : "skipped by user");
        EXPECT_EQ(b.driver.driver.snapshot().connectorStopHold, stop);
    }
    // Nothing selected: nothing happens, the hold stays down.
    ContentBench b;
    b.model->stopSelectedExecution();
    EXPECT_FALSE(b.driver.driver.snapshot().connectorStopHold);
}

TEST(SuiteDriverViewTest, TheWatcherRunsOnlyWhileTheContentIsShown) {
    ContentBench b;
    // Takes a new snapshot at every call, so each check sees the current state.
    const auto running = [&] { return b.driver.driver.snapshot().completionWatcherRunning; };
    EXPECT_FALSE(running());
    b.view->show();
    // No events are processed in between, so the watcher has to start within `show()` itself.
    EXPECT_TRUE(running());
    // A watcher already running is kept; hiding stops it whoever started it.
    b.view->hide();
    EXPECT_FALSE(running());
    // Started here before the view is shown. Showing must accept the running watcher, and the next
    // hide must end it although the view did not start it.
    b.driver.driver.startCompletionWatcher();
    b.view->show();
    EXPECT_TRUE(running());
    b.view->hide();
    EXPECT_FALSE(running());
}

TEST(SuiteDriverViewTest, SmokeTheContentKeepsItsColumnsWithinBounds) {
    ContentBench b;
    b.driver.enqueue({"login", "checkout"});
    testing::showAtDefaultSize(*b.view);
    b.settle();
    EXPECT_GE(b.view->width(), SuiteDriverView::minimumWidth);
    const auto sizes = b.view->splitter().sizes();
    // Asserted because the sizes are indexed below; the first one is the queue column's width.
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_GE(sizes[0], QueueColumn::minimumWidth);
    EXPECT_LE(sizes[0], QueueColumn::maximumWidth);
    EXPECT_EQ(findByName<QLabel>(*b.view, "suiteDriver.header.title")->text(), "Test Driver");
    // gtest evaluates the streamed message only when the check fails, so `front()` is not reached
    // for an empty list.
    EXPECT_TRUE(testing::layoutProblems(*b.view).empty()) << testing::layoutProblems(*b.view).front();
}

} // namespace
} // namespace kelvora::ui
