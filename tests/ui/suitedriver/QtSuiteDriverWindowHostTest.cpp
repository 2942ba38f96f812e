// The Test Driver window on screen under the real coordinator: placing, the close flows with
// their confirmation, a programmatic close, and the blocked-run prompt.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "runqueue/HeadlessSuiteDriverWindowHost.h"
#include "testing/SuiteDriverBench.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/suitedriver/QtSuiteDriverWindowHost.h"
#include "ui/suitedriver/SuiteDriverView.h"
#include "ui/suitedriver/SuiteDriverWindow.h"

namespace kelvora::ui {
namespace {

// Checks the pure geometry in `placement`, so no window is needed: the height follows the frame,
// while the width is capped at 1200 and a capped window is centred across it.
TEST(QtSuiteDriverWindowHostTest, TheWindowOpensAsTallAsTheScreenAndAtMost1200Wide) {
    struct Row {
        std::optional<QRect> frame;
        QRect placed;
    };
    // A 1440-wide frame leaves 1440 - 1200 = 240 to spare, split evenly, so x is 120 while y stays
    // at the frame's top, 25. The 1000-wide frame is under the cap and comes back unchanged,
    // including its offset of 50. Without a frame the result is a fixed 1200 by 800 at the origin.
    const Row rows[] = {{QRect(0, 25, 1440, 875), QRect(120, 25, 1200, 875)},
                        {QRect(50, 0, 1000, 700), QRect(50, 0, 1000, 700)},
                        {std::nullopt, QRect(0, 0, 1200, 800)}};
    for (const auto& row : rows) EXPECT_EQ(QtSuiteDriverWindowHost::placement(row.frame), row.placed);
}

// Joins the real coordinator to the real host. Each needs the other at construction, so the
// coordinator gets `forwarding` as its host and the real one is plugged in behind it afterwards.
// Tests then act through the coordinator or the window and read the effects from either side.
struct HostBench {
    HostBench() {
        driver.installRunner();
        // A no-op wait makes a stop return at once instead of waiting for a session to end.
        driver.driver.setWaitUntilStopped([](const std::shared_ptr<SessionControlBridge>&, double) {});
        coordinator = std::make_unique<SuiteDriverWindowCoordinator>(
            SuiteDriverWindowCoordinator::Dependencies{driver.driver, forwarding, tasks, nullptr, {}, {}, {}});
        host = std::make_unique<QtSuiteDriverWindowHost>(driver.driver, *coordinator, desk.context);
        // From here on the coordinator's calls reach the real window; a `showWindow` before this
        // line would not.
        forwarding.setTarget(host.get());
        coordinator->setPresentCloseConfirmation(
            [this](SuiteDriverWindowCoordinator::CloseSummary) { return host->takeCloseAnswer(); });
    }
    // The destructor's body runs before the members go. `host` is declared last and is destroyed
    // first, so without this line `forwarding` would point at a destroyed host while the
    // coordinator is torn down.
    ~HostBench() { forwarding.setTarget(nullptr); }

    // The user's close of the window (its title bar's button).
    void userCloses() {
        // `close()` sends the same close event as the title bar. Processing events afterwards lets
        // the queued part of the close finish before a test looks at the result.
        host->window()->close();
        testing::processEvents();
    }
    // Dereferences without a check, so call it while a confirmation is up; tests assert that
    // `closeConfirmation()` is not null, or have just closed a driver with work.
    QMessageBox& confirmation() const { return *host->closeConfirmation(); }
    void answer(const char* button) {
        confirmation().findChild<QPushButton*>(button)->click();
        testing::processEvents();
    }

    testing::TestUiContext desk;
    testing::HeldTasks tasks;
    testing::SuiteDriverBench driver;
    // Must stand before `coordinator`, which is given a reference to it, so that it is built
    // earlier and destroyed later.
    HeadlessSuiteDriverWindowHost forwarding{driver.driver};
    std::unique_ptr<SuiteDriverWindowCoordinator> coordinator;
    std::unique_ptr<QtSuiteDriverWindowHost> host;
};

TEST(QtSuiteDriverWindowHostTest, SmokeOpeningShowsTheContentWithTheWatcherRunning) {
    HostBench b;
    b.coordinator->showWindow(true);
    testing::processEvents();
    auto* window = b.host->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Test Driver");
    EXPECT_EQ(window->minimumSize(), QSize(980, 560));
    EXPECT_TRUE(b.driver.driver.snapshot().completionWatcherRunning);
    // Shown again: the same window comes forward.
    b.coordinator->showWindow(false);
    EXPECT_EQ(b.host->window(), window);
}

TEST(QtSuiteDriverWindowHostTest, ClosingAnIdleDriverAsksNothing) {
    HostBench b;
    b.coordinator->showWindow(true);
    b.userCloses();
    // With nothing queued the close goes straight through: no box appears, and the completion
    // watcher ends together with the window.
    EXPECT_EQ(b.host->window(), nullptr);
    EXPECT_EQ(b.host->closeConfirmation(), nullptr);
    EXPECT_FALSE(b.coordinator->isWindowOpen());
    EXPECT_FALSE(b.driver.driver.snapshot().completionWatcherRunning);
}

TEST(QtSuiteDriverWindowHostTest, ClosingWithWorkAsksAndStopAllClosesAfterTheStop) {
    HostBench b;
    b.coordinator->showWindow(true);
    // The first execution starts at once because nothing else runs, and the two after it queue up.
    // That gives the "Running: 1. Waiting: 2." in the text below.
    b.driver.enqueue({"current"});
    b.driver.enqueue({"next"});
    b.driver.enqueue({"last"});
    testing::processEvents();

    b.userCloses();
    ASSERT_NE(b.host->closeConfirmation(), nullptr);
    EXPECT_EQ(b.confirmation().informativeText(),
              "Running: 1. Waiting: 2. Closing the window stops the running test and removes the waiting ones from "
              "the queue.");
    // The Part's order: stop all, then Cancel.
    auto* stopAll = b.confirmation().findChild<QPushButton*>("suiteDriver.closeConfirm.interrupt");
    auto* cancel = b.confirmation().findChild<QPushButton*>("suiteDriver.closeConfirm.cancel");
    // Compares positions on screen, since a QMessageBox arranges its buttons by role and platform
    // style and not by the order in which they were added.
    EXPECT_LT(stopAll->mapToGlobal(QPoint()).x(), cancel->mapToGlobal(QPoint()).x());
    // Escape answers Cancel: the window stays, nothing changed.
    QTest::keyClick(&b.confirmation(), Qt::Key_Escape);
    testing::processEvents();
    EXPECT_EQ(b.host->closeConfirmation(), nullptr);
    ASSERT_NE(b.host->window(), nullptr);
    EXPECT_TRUE(b.coordinator->isWindowOpen());
    // A cancelled close must leave no approval behind, or the next close would skip the question.
    EXPECT_FALSE(b.coordinator->closeApproved());
    EXPECT_TRUE(b.driver.driver.hasActiveWork());

    // The question has to come up anew here, because `answer` dereferences the box.
    b.userCloses();
    b.answer("suiteDriver.closeConfirm.interrupt");
    // The window stays open while all runs are stopped on a worker.
    EXPECT_TRUE(b.coordinator->closeApproved());
    ASSERT_NE(b.host->window(), nullptr);
    // The stop is a single held task. Until `runAll` executes it, the close is approved but the
    // window is still there, which is the state checked above.
    EXPECT_EQ(b.tasks.size(), 1u);
    b.tasks.runAll();
    testing::processEvents();
    EXPECT_EQ(b.host->window(), nullptr);
    EXPECT_FALSE(b.coordinator->isWindowOpen());
    EXPECT_FALSE(b.driver.driver.hasActiveWork());
    // The approval ends with the close it was given for, so it does not carry over to a window
    // opened later.
    EXPECT_FALSE(b.coordinator->closeApproved());
}

TEST(QtSuiteDriverWindowHostTest, AProgrammaticCloseRunsNoHandler) {
    HostBench b;
    b.coordinator->showWindow(true);
    b.driver.enqueue({"current"});
    testing::processEvents();
    // Work is active here, so a user's close would ask. This path takes the window down without
    // the question and without stopping the run, yet the watcher still ends.
    b.coordinator->closeWindowProgrammatically();
    testing::processEvents();
    EXPECT_EQ(b.host->window(), nullptr);
    EXPECT_EQ(b.host->closeConfirmation(), nullptr) << "nothing was asked";
    EXPECT_TRUE(b.driver.driver.hasActiveWork()) << "the driver was not reset";
    EXPECT_FALSE(b.driver.driver.snapshot().completionWatcherRunning);
}

TEST(QtSuiteDriverWindowHostTest, TheBlockedRunPromptWaitsForTheAnswer) {
    HostBench b;
    // Only the kinds are filled in; the prompt's detail text names them in the order they are
    // passed, adb first.
    ToolchainRow adb;
    adb.kind = ToolchainCheckKind::adb;
    ToolchainRow avds;
    avds.kind = ToolchainCheckKind::avds;
    for (const bool fix : {false, true}) {
        QString message, detail;
        bool fixFirst = false;
        // `presentBlockedPrompt` blocks until it is answered, so the answer is scheduled
        // beforehand. The zero timer fires inside the prompt's own event loop, and the locals
        // captured by reference are still alive because this scope is waiting in that call.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            message = box->text();
            detail = box->informativeText();
            const auto buttons = box->findChildren<QPushButton*>();
            QPushButton* fixButton = nullptr;
            QPushButton* cancelButton = nullptr;
            for (auto* button : buttons) {
                if (button->text() == "Fix") fixButton = button;
                if (button->text() == "Cancel") cancelButton = button;
            }
            ASSERT_TRUE(fixButton && cancelButton);
            // Measured before the answer, while the box is still laid out on screen.
            fixFirst = fixButton->mapToGlobal(QPoint()).x() < cancelButton->mapToGlobal(QPoint()).x();
            if (fix)
                fixButton->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        const auto choice = b.host->presentBlockedPrompt(Platform::android, {adb, avds});
        // The first round answers with Escape and must yield `cancel`; the second clicks Fix.
        EXPECT_EQ(choice, fix ? RunBlockedChoice::fix : RunBlockedChoice::cancel);
        EXPECT_EQ(message, "Android is not ready on this machine");
        EXPECT_EQ(detail, "This run cannot start. Not working: adb, Android Virtual Devices (AVD).");
        EXPECT_TRUE(fixFirst);
    }
}

} // namespace
} // namespace kelvora::ui
