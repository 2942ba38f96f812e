/*
 * Checks how driver windows are opened, reused and closed, and which ways of closing end the test
 * session. Each test builds a coordinator over the fixture's context, opens windows for stored
 * sessions and reads the outcome from window(), isWindowOpen(), the terminate callback and the
 * log. A close by the user runs the callback; closeAll(), the account-wide close and destroying
 * the coordinator do not. Building a window for a worker thread and deleting a closed one both
 * wait for the event queue, so the tests drain it before they check those results.
 */
#include "ui/livesession/TestSessionDriverWindowCoordinator.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/app/AccountScopedWindows.h"
#include "ui/livesession/LiveSessionFixture.h"
#include "ui/livesession/SessionDriverView.h"

namespace kelvora::ui {
namespace {

class TestSessionDriverWindowCoordinatorTest : public testing::LiveSessionFixture {};

TEST_F(TestSessionDriverWindowCoordinatorTest, FrameIsCentredFullHeightAndAtMostPreferredWidth) {
    using C = TestSessionDriverWindowCoordinator;
    // The width is capped at 1100 and the spare 1440 - 1100 = 340 is split evenly, which puts x at
    // 170. The top offset of 25 and the height of 875 are taken over unchanged.
    EXPECT_EQ(C::windowFrame(QRect(0, 25, 1440, 875)), QRect(170, 25, 1100, 875));
    // 1024 is below the cap of 1100, so the frame fills the width and leaves no margin.
    EXPECT_EQ(C::windowFrame(QRect(0, 0, 1024, 768)), QRect(0, 0, 1024, 768));
    // With no screen area to fit, the frame falls back to a fixed size at the origin.
    EXPECT_EQ(C::windowFrame(std::nullopt), QRect(0, 0, 1100, 800));
}

TEST_F(TestSessionDriverWindowCoordinatorTest, SmokeOneWindowPerSessionUserCloseTerminatesCloseAllDoesNot) {
    kelvora::testing::LogCapture log;
    TestSessionDriverWindowCoordinator coordinator(desk.context, &sessions);
    std::vector<Uuid> terminated;
    QPointer<QWidget> closing;
    bool contentGoneFirst = false;
    // The state is sampled inside the callback, because afterwards the entry and the content are
    // gone whichever went first. The check also needs the window itself to be alive still, with
    // only its SessionDriverView removed.
    coordinator.setOnTerminate([&](const Uuid& id) {
        terminated.push_back(id);
        contentGoneFirst = !coordinator.isWindowOpen(id) && closing && !closing->findChild<SessionDriverView*>();
    });
    const TestSession first = storedSession(Platform::android);
    const TestSession second = storedSession(Platform::android);
    coordinator.openDriverWindow(first, handler, {});
    QWidget* window = coordinator.window(first.id);
    ASSERT_NE(window, nullptr);
    coordinator.openDriverWindow(first, handler, {});
    EXPECT_EQ(coordinator.window(first.id), window) << "a second open brings the same window";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Test Session: Demo"));
    EXPECT_GE(window->minimumWidth(), 700);
    EXPECT_TRUE(coordinator.isWindowOpen(first.id));
    const std::string category = "TestSessionDriverWindowCoordinator";
    const std::string id = first.id.toString();
    EXPECT_TRUE(log.contains("INFO", category,
                             "🪟 Opened driver window for session=" + id + ", title=\"Test Session: Demo\""))
        << log.dump();
    EXPECT_TRUE(log.contains("DEBUG", category, "🪟 Driver window already open for session=" + id + ", brought to front"))
        << log.dump();

    // A guarded pointer turns null if the window is deleted before the callback, so the callback
    // never searches a dead widget.
    closing = window;
    window->close();
    testing::processEvents();
    EXPECT_EQ(terminated, std::vector<Uuid>{first.id});
    EXPECT_TRUE(contentGoneFirst) << "entries and content go before the terminate";
    EXPECT_TRUE(log.contains("INFO", category,
                             "🪟 Driver window closed by user for session=" + id + " — terminating session"));
    EXPECT_FALSE(coordinator.isWindowOpen(first.id));

    coordinator.openDriverWindow(first, handler, {});
    coordinator.openDriverWindow(second, handler, {});
    // The first session was closed by the user above, so this also shows that its id can be opened
    // again. The return value counts the windows closed, here 2.
    EXPECT_EQ(coordinator.closeAll(), 2);
    testing::processEvents();
    // The 1 is left over from the user's close.
    EXPECT_EQ(terminated.size(), 1U) << "closing on request terminates nothing";
    EXPECT_FALSE(coordinator.isWindowOpen(second.id));
}

TEST_F(TestSessionDriverWindowCoordinatorTest, SignOutClosesEveryCoordinatorsWindowsWithoutTerminating) {
    kelvora::testing::LogCapture log;
    int terminated = 0;
    // Held by pointer so that the test can destroy this coordinator while the other lives on.
    auto first = std::make_unique<TestSessionDriverWindowCoordinator>(desk.context, &sessions);
    TestSessionDriverWindowCoordinator second(desk.context, &sessions);
    for (auto* coordinator : {first.get(), &second}) coordinator->setOnTerminate([&](const Uuid&) { ++terminated; });
    const TestSession a = storedSession(Platform::iOS);
    const TestSession b = storedSession(Platform::iOS);
    const TestSession c = storedSession(Platform::android);
    first->openDriverWindow(a, handler, {});
    first->openDriverWindow(b, handler, {});
    second.openDriverWindow(c, handler, {});
    // Both coordinators register in the context's one window list, so the count is 2 + 1 = 3.
    EXPECT_EQ(desk.context.windows().count(TestSessionDriverWindowCoordinator::windowKind), 3);
    const QPointer<QWidget> window = second.window(c.id);

    AccountScopedWindows accountWindows(desk.context.windows());
    // This close starts from the shared window list, not from a coordinator, and must still reach
    // the windows of both.
    EXPECT_EQ(accountWindows.closeAll().drivers, 3);
    // Widgets given to deleteLater() go only when their deferred delete event is handled; this
    // forces it, so that the guarded pointer can be seen to turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(first->isWindowOpen(a.id) || first->isWindowOpen(b.id) || second.isWindowOpen(c.id));
    EXPECT_TRUE(log.contains("DEBUG", "TestSessionDriverWindowCoordinator",
                             "🪟 Programmatically closed driver window for session=" + c.id.toString()))
        << log.dump();
    EXPECT_EQ(TestSessionDriverWindowCoordinator::closeAllDriverWindows(), 0) << "nothing left";

    // A coordinator that is gone drops out; its windows went with it, quietly.
    first->openDriverWindow(a, handler, {});
    first.reset();
    EXPECT_EQ(TestSessionDriverWindowCoordinator::closeAllDriverWindows(), 0);
    EXPECT_EQ(terminated, 0);
}

TEST_F(TestSessionDriverWindowCoordinatorTest, AnOpenFromTheLifecycleQueueIsPostedAndCountsOpenAtOnce) {
    TestSessionDriverWindowCoordinator coordinator(desk.context, &sessions);
    const TestSession s = storedSession(Platform::iOS);
    std::jthread worker([&] { coordinator.openDriverWindow(s, handler, {}); });
    // Joining without draining events leaves the request made but not yet carried out, which is
    // the state the next two checks look at.
    worker.join();
    EXPECT_TRUE(coordinator.isWindowOpen(s.id));
    EXPECT_EQ(coordinator.window(s.id), nullptr) << "built on the UI thread";
    testing::processEvents();
    ASSERT_NE(coordinator.window(s.id), nullptr);
    EXPECT_TRUE(coordinator.window(s.id)->isVisible());
    EXPECT_EQ(coordinator.window(s.id)->windowTitle(), QStringLiteral("Test Session: Demo"));
}

} // namespace
} // namespace kelvora::ui
