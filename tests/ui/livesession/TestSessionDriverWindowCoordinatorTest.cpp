#include "ui/livesession/TestSessionDriverWindowCoordinator.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include "config/AppSettings.h"
#include "control/SessionControlRegistry.h"
#include "domain/TestSession.h"
#include "support/SerialWorkQueue.h"
#include "testing/LogCapture.h"
#include "support/UserDefaults.h"
#include "persistence/ModelStore.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/SessionFinalizationHandler.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/app/AccountScopedWindows.h"

namespace kelvora::ui {
namespace {

TEST(TestSessionDriverWindowCoordinatorTest, FrameIsCentredFullHeightAndAtMostPreferredWidth) {
    using C = TestSessionDriverWindowCoordinator;
    EXPECT_EQ(C::windowFrame(QRect(0, 25, 1440, 875)), QRect(170, 25, 1100, 875));
    EXPECT_EQ(C::windowFrame(QRect(0, 0, 1024, 768)), QRect(0, 0, 1024, 768));
    EXPECT_EQ(C::windowFrame(std::nullopt), QRect(0, 0, 1100, 800));
}

TEST(TestSessionDriverWindowCoordinatorTest, SmokeOneWindowPerSessionUserCloseTerminatesCloseAllDoesNot) {
    testing::TestUiContext desk;
    kelvora::testing::LogCapture log;
    ModelStore store{desk.home.path() / "default.store"};
    TestSessionRepository sessions{store, desk.clock};
    TestSessionDriverWindowCoordinator coordinator(desk.context, &sessions);
    std::vector<Uuid> terminated;
    coordinator.setOnTerminate([&](const Uuid& id) { terminated.push_back(id); });
    const auto session = [&] {
        TestSession s(Uuid::generate(), Platform::android, "Demo", "demo.apk", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::running, desk.clock.now());
        sessions.insert(s);
        return s;
    };
    const TestSession first = session();
    const TestSession second = session();
    UserDefaults defaults{desk.home.path() / "defaults.json"};
    AppSettings settings{defaults};
    SessionControlRegistry bridges;
    SerialWorkQueue queue{"lifecycle"};
    SessionFinalizationHandler handler({sessions, queue, desk.scheduler, desk.clock, settings, bridges});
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

    window->close();
    testing::processEvents();
    EXPECT_EQ(terminated, std::vector<Uuid>{first.id});
    EXPECT_TRUE(log.contains("INFO", category,
                             "🪟 Driver window closed by user for session=" + id + " — terminating session"));
    EXPECT_FALSE(coordinator.isWindowOpen(first.id));

    coordinator.openDriverWindow(first, handler, {});
    coordinator.openDriverWindow(second, handler, {});
    EXPECT_EQ(coordinator.closeAll(), 2);
    testing::processEvents();
    EXPECT_EQ(terminated.size(), 1U) << "closing on request terminates nothing";
    EXPECT_FALSE(coordinator.isWindowOpen(second.id));
}

class DriverWindowsFixture : public ::testing::Test {
protected:
    testing::TestUiContext desk;
    ModelStore store{desk.home.path() / "default.store"};
    TestSessionRepository sessions{store, desk.clock};
    UserDefaults defaults{desk.home.path() / "defaults.json"};
    AppSettings settings{defaults};
    SessionControlRegistry bridges;
    SerialWorkQueue queue{"lifecycle"};
    SessionFinalizationHandler handler{{sessions, queue, desk.scheduler, desk.clock, settings, bridges}};

    TestSession session() {
        TestSession s(Uuid::generate(), Platform::iOS, "Demo", "demo.ipa", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::running, desk.clock.now());
        sessions.insert(s);
        return s;
    }
};

TEST_F(DriverWindowsFixture, SignOutClosesEveryCoordinatorsWindowsWithoutTerminating) {
    kelvora::testing::LogCapture log;
    int terminated = 0;
    auto first = std::make_unique<TestSessionDriverWindowCoordinator>(desk.context, &sessions);
    TestSessionDriverWindowCoordinator second(desk.context, &sessions);
    for (auto* coordinator : {first.get(), &second}) coordinator->setOnTerminate([&](const Uuid&) { ++terminated; });
    const TestSession a = session();
    const TestSession b = session();
    const TestSession c = session();
    first->openDriverWindow(a, handler, {});
    first->openDriverWindow(b, handler, {});
    second.openDriverWindow(c, handler, {});
    EXPECT_EQ(desk.context.windows().count(TestSessionDriverWindowCoordinator::windowKind), 3);
    const QPointer<QWidget> window = second.window(c.id);

    AccountScopedWindows accountWindows(desk.context.windows());
    EXPECT_EQ(accountWindows.closeAll().drivers, 3);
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

TEST_F(DriverWindowsFixture, AnOpenFromTheLifecycleQueueIsPostedAndCountsOpenAtOnce) {
    TestSessionDriverWindowCoordinator coordinator(desk.context, &sessions);
    const TestSession s = session();
    std::jthread worker([&] { coordinator.openDriverWindow(s, handler, {}); });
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
