/*
 * Checks that signing out closes the account's windows and leaves others open. Each test opens
 * windows through the window registry of a test UI context, asks AccountScopedWindows to close
 * them, and compares the returned counts, the log and the fate of the widgets. The widgets are
 * watched through QPointer, which turns null on deletion, so deferred deletes have to be delivered
 * before a pointer is checked for null. The last test drives the same closing from a worker
 * thread.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include "testing/LogCapture.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/app/AccountScopedWindows.h"

namespace kelvora::ui {
namespace {

using W = AccountScopedWindows;

struct AccountWindowsFixture {
    testing::TestUiContext ui;
    W windows{ui.context.windows()};

    QPointer<QWidget> open(const char* kind, const std::string& id) {
        return ui.context.windows().open(kind, id, [] { return new QWidget; });
    }
    // A widget released with deleteLater() lives until its DeferredDelete event is delivered, and
    // no event loop runs in these tests. Sending those events by hand makes the QPointer checks
    // that follow reliable.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST(AccountScopedWindowsTest, ClosesTheAccountsWindowsAndCountsThemByKind) {
    AccountWindowsFixture f;
    testing::LogCapture log;
    const std::vector<QPointer<QWidget>> opened{f.open(W::reviewKind, "a"), f.open(W::reviewKind, "b"),
                                                f.open(W::testSuiteKind, "s"), f.open(W::applicationKind, "app")};
    const auto settings = f.open("settings", "main"); // not the account's: left open
    const auto counts = f.windows.closeAll();
    EXPECT_EQ(counts.reviews, 2);
    EXPECT_EQ(counts.suites, 1);
    // Four account windows close but the total is 3 (2 reviews + 1 suite): the application window
    // is closed without being counted.
    EXPECT_EQ(counts.total(), 3);
    f.flushDeletes();
    for (const auto& window : opened) EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(settings.isNull());
    EXPECT_EQ(log.messages("INFO", "AccountScopedWindows"),
              std::vector<std::string>{"\xF0\x9F\xAA\x9F Sign-out closed 3 account-scoped window(s) \xE2\x80\x94 "
                                       "drivers=0 reviews=2 screenshots=0 cases=0 suites=1 plans=0 presets=0"});

    // Nothing of the account open: nothing said.
    EXPECT_EQ(f.windows.closeAll().total(), 0);
    EXPECT_EQ(log.messages("INFO", "AccountScopedWindows").size(), 1U);
}

// The add/edit window asks before it drops unsaved changes: sign-out must not wait for that.
class AskingWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

TEST(AccountScopedWindowsTest, SignOutDiscardsTheAddTestCaseWindowUncounted) {
    AccountWindowsFixture f;
    const QPointer<QWidget> addCase = f.ui.context.windows().open(W::addTestCaseKind, {}, [] { return new AskingWindow; });
    ASSERT_TRUE(addCase);
    EXPECT_EQ(f.windows.closeAll().total(), 0);
    f.flushDeletes();
    EXPECT_TRUE(addCase.isNull());
    // The registry entry must go too, or the next open would find the discarded window.
    EXPECT_EQ(f.ui.context.windows().find(W::addTestCaseKind, {}), nullptr);
}

TEST(AccountScopedWindowsTest, AWorkersStepReturnsOnceTheWindowsAreClosed) {
    AccountWindowsFixture f;
    const auto plan = f.open(W::testPlanKind, "p");
    const auto step = f.windows.closingStep(std::chrono::seconds(30));
    std::atomic<bool> returned{false};
    std::jthread worker([&] {
        step();
        returned = true;
    });
    // The step runs its closing on this thread, then lets the worker go.
    EXPECT_TRUE(testing::waitFor([&] { return returned.load(); }));
    // Joining before the wait above would block the very thread the closing needs.
    worker.join();
    // Deferred deletes are not flushed here, so the window may be either gone or just hidden.
    EXPECT_TRUE(plan.isNull() || !plan->isVisible());
}

} // namespace
} // namespace kelvora::ui
