#include "ui/livesession/TestSessionDriverWindowCoordinator.h"

#include <gtest/gtest.h>

#include <vector>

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

} // namespace
} // namespace kelvora::ui
