/*
 * Opens review windows through the coordinator and checks their titles, sizes, tabs and clean-up
 * with real Qt widgets. The window tests look at the result in three places: widgets found by
 * object name, the static list of open windows, and captured log lines. That list outlives a
 * single test, so a window has to be closed and Qt's events processed before the list is read
 * again.
 */
#include "ui/review/ReviewWindowCoordinator.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>

#include "testing/LogCapture.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/app/AccountScopedWindows.h"
#include "ui/review/ReviewTestSupport.h"
#include "ui/review/TestSessionDetailView.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

class ReviewCoordinatorFixture : public ::testing::Test {
protected:
    testing::TestUiContext desk;
    // Declared after desk because it is built from desk.context; members are destroyed in reverse
    // order, so the context outlives the coordinator.
    ReviewWindowCoordinator coordinator{desk.context, SessionReviewServices{}};

    // A failed ASSERT leaves a test early with its windows still open. They are closed here, while
    // desk is still alive, so that the static openWindows() list doesn't carry them into the next
    // test.
    ~ReviewCoordinatorFixture() override {
        desk.context.windows().closeAll();
        testing::processEvents();
    }
    // A null source means a review without an artifact loader, the case in which closing logs no
    // cancellation.
    static SessionReviewInputs inputs(const TestSession& session,
                                      std::shared_ptr<ReviewArtifactSource> source = nullptr) {
        return {session, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::move(source)};
    }
    static void close(QWidget* window) {
        window->close();
        testing::processEvents();
    }
};

TEST_F(ReviewCoordinatorFixture, EveryOpenIsANewWindowAndClosingOneKeepsTheOther) {
    testing::LogCapture log;
    const auto session = testing::reviewedSession();
    QWidget* first = coordinator.open(inputs(session));
    QWidget* second = coordinator.open(inputs(session));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // The list is compared as a sequence: windows stand in the order they were opened.
    EXPECT_EQ(ReviewWindowCoordinator::openWindows(), (std::vector<QWidget*>{first, second}));
    EXPECT_EQ(desk.context.windows().count(AccountScopedWindows::reviewKind), 2);
    EXPECT_EQ(first->windowTitle(), "Session Review — Shop");
    EXPECT_EQ(first->size(), QSize(1000, 700));
    EXPECT_EQ(first->minimumSize(), QSize(800, 500));
    EXPECT_TRUE(log.contains("INFO", "ReviewWindowCoordinator", "🪟 Opened review window for session=" + session.id.toString()));

    close(first);
    EXPECT_EQ(ReviewWindowCoordinator::openWindows(), std::vector<QWidget*>{second});
    // Without a loader nothing is cancelled.
    EXPECT_FALSE(log.mentions("ReviewWindowCoordinator", "cancelling artifact loader"));
    close(second);
    EXPECT_TRUE(ReviewWindowCoordinator::openWindows().empty());
}

TEST_F(ReviewCoordinatorFixture, ClosingCancelsTheLoaderEvenWhenItHasFinished) {
    testing::LogCapture log;
    auto session = testing::reviewedSession();
    session.applicationName = "";
    auto source = std::make_shared<testing::FakeArtifactSource>();
    // The loader is already done when the window opens, yet open still leads to one load and close
    // to one cancel.
    source->phaseValue = ReviewArtifactSource::Phase::done();
    QWidget* window = coordinator.open(inputs(session, source));
    EXPECT_EQ(window->windowTitle(), "Session Review — ");
    EXPECT_EQ(source->loads, 1);
    close(window);
    EXPECT_EQ(source->cancels, 1);
    EXPECT_TRUE(log.contains("INFO", "ReviewWindowCoordinator",
                             "🪟 Review window closed — cancelling artifact loader (session=" + session.id.toString() + ")"));
}

TEST_F(ReviewCoordinatorFixture, UnavailableMessages) {
    using A = SessionArtifactBundle::Availability;
    EXPECT_EQ(ReviewWindowCoordinator::unavailableMessage(A::full()), std::nullopt);
    EXPECT_EQ(ReviewWindowCoordinator::unavailableMessage(A::notAvailable()), QString("Cloud copies are no longer available"));
    // The partial case carries a name, but the message stays general and leaves it out.
    EXPECT_EQ(ReviewWindowCoordinator::unavailableMessage(A::partial({"a"})),
              QString("Some cloud files are no longer available"));
}

TEST_F(ReviewCoordinatorFixture, SmokeAtTheDefaultSizeForEachStage) {
    for (const auto status : {TestSessionStatus::created, TestSessionStatus::running, TestSessionStatus::completed}) {
        auto session = testing::reviewedSession(status);
        session.startedAt = desk.clock.now();
        // Completion alone isn't enough for the title "Passed"; it takes a recorded verdict of
        // true.
        if (status == TestSessionStatus::completed) session.scriptSucceeded = true;
        QWidget* window = coordinator.open(inputs(session));
        testing::showAtDefaultSize(*window);
        auto* tabs = findByName<QTabBar>(*window, "review.tabs");
        ASSERT_TRUE(tabs);
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), "Overview");
        EXPECT_EQ(tabs->tabText(1), "Execution Log");
        EXPECT_EQ(tabs->tabText(2), "Screenshots");
        EXPECT_EQ(tabs->currentIndex(), 0);
        testing::processEvents();
        auto* title = findByName<QLabel>(*window, "overview.header.title");
        // A created session has no header, so the label doesn't exist and its pointer can't be
        // read; the other two stages do build it.
        if (status == TestSessionStatus::created) EXPECT_EQ(title, nullptr);
        else if (status == TestSessionStatus::running) EXPECT_EQ(title->text(), "Running…");
        else EXPECT_EQ(title->text(), "Passed");
        EXPECT_TRUE(testing::layoutProblems(*window).empty()) << static_cast<int>(status);
        // Index 2 is the Screenshots tab. Changing the bar alone has to reach the model's selected
        // tab.
        tabs->setCurrentIndex(2);
        EXPECT_EQ(findByName<TestSessionDetailView>(*window, "review.detail")->model().selectedTab(),
                  ReviewTab::screenshots);
        close(window);
    }
}

} // namespace
} // namespace kelvora::ui
