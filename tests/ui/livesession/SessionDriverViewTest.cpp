/*
 * Checks a live-session window from the outside: a session is stored, a view model and window are
 * built on it, and the widgets are then looked up by object name, clicked and tested for
 * visibility. The first half follows a created session through show, run and hide; the second
 * follows a running one through a toast, the comment sheet and the column widths. Events are
 * pumped after showing a window and after opening or cancelling the sheet, before the result is
 * read.
 */
#include "ui/livesession/SessionDriverView.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include "domain/TestSession.h"
#include "persistence/ModelStore.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/livesession/CommentSheet.h"
#include "ui/livesession/SessionCaptureControls.h"
#include "ui/livesession/SessionDriverViewModel.h"
#include "ui/livesession/SessionInfoColumn.h"

namespace kelvora::ui {
namespace {

class SessionDriverViewTest : public ::testing::Test {
protected:
    // Declaration order matters: the store takes its path from the desk, and the repositories take
    // the store, so each must be built after what it uses.
    testing::TestUiContext desk;
    ModelStore store{desk.home.path() / "default.store"};
    TestCaseRepository testCases{store};
    TestSessionRepository sessions{store, desk.clock};

    // The session is inserted before the model is built on the same id. The model gets plain
    // pointers to the fixture's repositories, so a returned view must be destroyed before the
    // fixture is.
    std::unique_ptr<SessionDriverView> view(TestSessionStatus status, SessionDriverView::Options options = {}) {
        TestSession s(Uuid::generate(), Platform::android, "Demo", "demo.apk", Uuid::generate(), Uuid::generate(),
                      status, desk.clock.now());
        sessions.insert(s);
        auto model = std::make_unique<SessionDriverViewModel>(s, desk.context, &testCases, &sessions);
        return std::make_unique<SessionDriverView>(std::move(model), desk.context, std::move(options));
    }
    // False means either hidden or not found. Qt also reports a child as invisible while its
    // window is hidden, so the window must be shown first.
    static bool shown(QWidget& root, const char* name) {
        auto* widget = testing::findByName(root, QString::fromLatin1(name));
        return widget != nullptr && widget->isVisible();
    }
};

TEST_F(SessionDriverViewTest, SmokeCreatedShowsRunSessionAndRunningShowsTheControls) {
    int runs = 0;
    SessionDriverView::Options options;
    options.onRun = [&] { ++runs; };
    auto created = view(TestSessionStatus::created, std::move(options));
    created->resize(1100, 700);
    created->show();
    testing::processEvents();
    EXPECT_TRUE(created->model().isRunning()) << "shown: the ticks run";
    EXPECT_TRUE(shown(*created, "runSessionButton"));
    EXPECT_FALSE(shown(*created, "controlsGroup"));
    testing::findByName<QPushButton>(*created, QStringLiteral("runSessionButton"))->click();
    EXPECT_EQ(runs, 1);
    created->hide();
    EXPECT_FALSE(created->model().isRunning()) << "hidden: the ticks stop";

    auto running = view(TestSessionStatus::running);
    running->resize(1100, 700);
    running->show();
    testing::processEvents();
    EXPECT_FALSE(shown(*running, "runSessionButton"));
    for (const char* name : {"controlsGroup", "pauseButton", "resumeButton", "stopButton", "screenshotButton",
                             "stopEmulatorButton", "addCommentButton"}) {
        EXPECT_TRUE(shown(*running, name)) << name;
    }
    EXPECT_FALSE(shown(*running, "skipButton")) << "nothing queued";

    // Pressed before the run has a bridge: a toast, never a disabled button.
    testing::findByName<QPushButton>(*running, QStringLiteral("pauseButton"))->click();
    EXPECT_TRUE(shown(*running, "toast"));
    EXPECT_TRUE(testing::findByName<QPushButton>(*running, QStringLiteral("pauseButton"))->isEnabled());

    // Add Comment opens the sheet over the window (no device yet: no picture); Escape cancels.
    testing::findByName<QPushButton>(*running, QStringLiteral("addCommentButton"))->click();
    testing::processEvents();
    // A QPointer turns null when its widget is deleted, so the check after Escape can accept a
    // sheet that was destroyed as well as one merely hidden.
    QPointer<CommentSheet> sheet = running->infoColumn().commentSheet();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), running.get());
    QTest::keyClick(sheet.data(), Qt::Key_Escape);
    testing::processEvents();
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
    EXPECT_FALSE(running->captures().showsCommentSheet());
    EXPECT_TRUE(testing::layoutProblems(*running).empty());

    // The columns keep their bounds whatever the width.
    const QList<int> sizes = running->splitter().sizes();
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_GE(sizes[0], 220);
    EXPECT_LE(sizes[0], 300);
    EXPECT_GE(sizes[1], 200);
    EXPECT_LE(sizes[1], 340);
    // At a width of 1100, side columns at their upper bounds of 300 and 340 leave 460 less the
    // splitter handles, so the last column should still be the wider.
    EXPECT_GT(sizes[2], sizes[1]);
}

} // namespace
} // namespace kelvora::ui
