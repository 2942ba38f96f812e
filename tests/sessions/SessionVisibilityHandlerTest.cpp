#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/TestSession.h"
#include "persistence/ModelStore.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/SessionVisibilityHandler.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

class SessionVisibilityHandlerTest : public ::testing::Test {
protected:
    SessionVisibilityHandlerTest() {
        handler.onError = [this](const std::string& text) { errors.push_back(text); };
        handler.onSessionsChanged = [this] { ++reloads; };
    }

    TempDir dir{"kelvora-visibility"};
    ManualClock clock;
    ModelStore store{dir.path() / "default.store"};
    TestSessionRepository sessions{store, clock};
    SessionVisibilityHandler handler{sessions, clock};
    std::vector<std::string> errors;
    int reloads = 0;
};

TEST_F(SessionVisibilityHandlerTest, HidingStampsEachTimeAndUnhidingClears) {
    TestSession s(Uuid::generate(), Platform::iOS, "Shop", "Shop.app", Uuid::generate(), Uuid::generate(),
                  TestSessionStatus::completed, clock.now());
    sessions.insert(s);

    handler.hide(s.id);
    const auto first = sessions.fetch(s.id)->hiddenAt;
    clock.advance(90s);
    handler.hide(s.id);
    const auto again = sessions.fetch(s.id);
    EXPECT_TRUE(again->isHidden);
    ASSERT_TRUE(first && again->hiddenAt);
    EXPECT_EQ(*again->hiddenAt - *first, 90s);

    handler.unhide(s.id);
    EXPECT_FALSE(sessions.fetch(s.id)->isHidden);
    EXPECT_FALSE(sessions.fetch(s.id)->hiddenAt);
    EXPECT_EQ(reloads, 3);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SessionVisibilityHandlerTest, UnhidingAnUnknownSessionReportsTheStoreError) {
    testing::LogCapture log;
    const auto id = Uuid::generate();
    handler.unhide(id);

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Failed to unhide session: Database Error: Test session not found for id: " + id.toString());
    EXPECT_TRUE(log.contains("ERROR", "SessionVisibilityHandler",
                             "unhide() failed: Database Error: Test session not found for id: " + id.toString()));
    EXPECT_EQ(reloads, 0);
}

TEST_F(SessionVisibilityHandlerTest, TogglingTwiceReturnsToTheFirstValueAndReloadsTwice) {
    std::vector<bool> seen;
    const auto connection = handler.showHidden.changed.connect([&](bool v) { seen.push_back(v); });
    handler.toggleShowHidden();
    handler.toggleShowHidden();
    EXPECT_FALSE(handler.showHidden.get());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(reloads, 2);
}

} // namespace
} // namespace kelvora
