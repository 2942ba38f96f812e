/*
 * Runs the overview with fake services and checks what it shows and what its buttons do. The first
 * test builds the view model and tab directly and follows clicks into the model, the fake
 * clipboard, the fake URL opener and the recorded log openings. The second goes through the
 * coordinator and changes the stored session while the window is open. In both, labels are read
 * after the events have been processed, since data reaches them through the model.
 */
#include "ui/review/SessionOverviewTab.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/review/ReviewTestSupport.h"
#include "ui/review/ReviewWindowCoordinator.h"
#include "ui/review/SessionReviewViewModel.h"
#include "ui/review/TestSessionDetailView.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

// A failed, finished session with a summary: the header, the chips, the failure box and the
// log box's actions, as the review window shows them.
class OverviewTabFixture : public ::testing::Test {
protected:
    testing::TestUiContext desk;
    // Plays the part of the session store: fetchSession reads it at call time, so a test changes
    // what the window will see by editing this field.
    TestSession stored = testing::reviewedSession();
    std::vector<std::pair<std::string, bool>> opened;

    // The callbacks capture this, so whatever holds them has to go before the fixture; the tests
    // keep their model or coordinator local for that reason.
    SessionReviewServices services() {
        SessionReviewServices s;
        s.fetchSession = [this](const Uuid&) -> std::optional<TestSession> { return stored; };
        s.loadSummary = [](const TestSession& session) -> std::optional<SessionRunSummary> {
            SessionRunSummary summary;
            summary.okStepCount = 3;
            summary.errorStepCount = 2;
            summary.plannedStepCount = 6;
            // Comparing the optional with false is not the same as negating it: a session without
            // a verdict is unequal to false and gets no failure.
            if (session.scriptSucceeded == false)
                summary.failure = SessionRunSummary::Failure{4, "Text 'Pay' not found", "/nowhere/4_post_mortem.png"};
            return summary;
        };
        s.parsing.openViewer = [this](const std::string& path, bool isDeviceLog, const TestSession&,
                                      const LogParseStatus&) {
            opened.emplace_back(path, isDeviceLog);
            return LogViewerOpenResult{};
        };
        return s;
    }
};

TEST_F(OverviewTabFixture, TheFailedRunAndItsActions) {
    stored.scriptSucceeded = false;
    // The log box shows no path for a session without a log folder, and its copy and open buttons
    // are used below.
    stored.logFolderPath = "/sessions/one";
    SessionReviewViewModel model({stored, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr}, services(),
                                 desk.executor, desk.scheduler);
    SessionOverviewTab tab(model, desk.context);
    testing::showAtDefaultSize(tab);
    model.appear();
    testing::processEvents();
    EXPECT_EQ(findByName<QLabel>(tab, "overview.header.title")->text(), "Failed at step 4 of 6"); // the summary's planned count stands in for the snapshot
    // 3 OK and 2 errors make 5 of the 6 planned; the failing step is number 4, so the two texts
    // differ on purpose.
    EXPECT_EQ(findByName<QLabel>(tab, "overview.header.steps")->text(), "5/6 steps");
    EXPECT_EQ(findByName<QLabel>(tab, "overview.failure.message")->text(), "Text 'Pay' not found");
    // One ignored error besides the failing step, and it leads to the log.
    auto* ignored = findByName<QToolButton>(tab, "overview.chip.1");
    // Chip 0 is the OK count, so the ignored errors come at index 1: two errors less the failing
    // step.
    ASSERT_TRUE(ignored);
    EXPECT_EQ(ignored->text(), "Ignored errors: 1");
    ignored->click();
    EXPECT_EQ(model.selectedTab(), ReviewTab::executionLog);

    findByName<QPushButton>(tab, "overview.failure.openScreenshot")->click();
    // The plain path from the summary arrives at the opener as a file URL.
    EXPECT_EQ(desk.urlOpener.opened, std::vector<std::string>{"file:///nowhere/4_post_mortem.png"});
    findByName<QToolButton>(tab, "overview.info.copyId")->click();
    findByName<QPushButton>(tab, "overview.log.copyPath")->click();
    // The fake keeps copies in order: the session id from the first click, then the log path from
    // the second.
    EXPECT_EQ(desk.clipboard.copied, (std::vector<std::string>{stored.id.toString(), "/sessions/own.log"}));
    // The box's log opens as the device log, also on iOS.
    findByName<QPushButton>(tab, "overview.log.open")->click();
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, bool>>{{"/sessions/own.log", true}}));
}

TEST_F(OverviewTabFixture, ARunEndingWhileTheWindowIsOpenShowsItsVerdict) {
    // Set before the window opens, so that it starts on a running session with no verdict to show.
    stored.statusRaw = "running";
    ReviewWindowCoordinator coordinator(desk.context, services());
    QWidget* window =
        coordinator.open(SessionReviewInputs{stored, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr});
    testing::showAtDefaultSize(*window);
    testing::processEvents();
    EXPECT_EQ(findByName<QLabel>(*window, "overview.header.title")->text(), "Running…");
    stored.statusRaw = "completed";
    stored.scriptSucceeded = true;
    // Editing stored alone tells the window nothing; this makes it fetch the session again without
    // waiting for its timer.
    coordinator.notifySessionsChanged(); // the sessions screen's signal, before the next tick
    testing::processEvents();
    EXPECT_EQ(findByName<QLabel>(*window, "overview.header.title")->text(), "Passed");
    // Closed while the coordinator and the fixture's callbacks still exist.
    window->close();
    testing::processEvents();
}

} // namespace
} // namespace kelvora::ui
