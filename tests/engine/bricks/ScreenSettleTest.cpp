#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"
#include "engine/bricks/BrickTestSupport.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAreArray;
using testing::BrickFixture;

class ScreenSettleTest : public BrickFixture {
protected:
    ScreenSettleTest() { context.stepIndex = 3; }
    // Distinct screens: same size, different colour.
    static std::string screen(int n) { return testing::pngBytes(8, 8, 0x101010u * static_cast<std::uint32_t>(n + 1)); }
};

TEST_F(ScreenSettleTest, SettleCases) {
    struct Case {
        const char* name;
        int maxPolls;
        std::vector<std::optional<int>> captures;  // screen numbers; none = a failed capture
        std::vector<std::string> lines;
        bool baseline;
        Duration slept;
    };
    const Case cases[] = {
        {"at rest", 6, {1, 1}, {"[4] SETTLE [popup] — poll 0: SIZE bytes (baseline)",
                                "[4] SETTLE [popup] — stable after 1 poll(s) (SIZE bytes)"}, true, 300ms},
        {"six changing polls", 6, {0, 1, 2, 3, 4, 5},
         {"[4] SETTLE [popup] — poll 0: SIZE bytes (baseline)", "[4] SETTLE [popup] — poll 1: SIZE bytes (changed)",
          "[4] SETTLE [popup] — poll 2: SIZE bytes (changed)", "[4] SETTLE [popup] — poll 3: SIZE bytes (changed)",
          "[4] SETTLE [popup] — poll 4: SIZE bytes (changed)", "[4] SETTLE [popup] — poll 5: SIZE bytes (changed)",
          "[4] SETTLE [popup] — not byte-stable after 6 polls, proceeding anyway"},
         true, 1800ms},
        {"fails at poll 0", 6, {std::nullopt}, {"[4] SETTLE [popup] — capture failed at poll 0, proceeding"}, false, 0ms},
        {"fails at poll 3", 6, {0, 1, 2, std::nullopt},
         {"[4] SETTLE [popup] — poll 0: SIZE bytes (baseline)", "[4] SETTLE [popup] — poll 1: SIZE bytes (changed)",
          "[4] SETTLE [popup] — poll 2: SIZE bytes (changed)",
          "[4] SETTLE [popup] — capture failed at poll 3, proceeding"},
         true, 900ms},
        {"zero polls", 0, {1}, {"[4] SETTLE [popup] — not byte-stable after 0 polls, proceeding anyway"}, false, 0ms},
    };
    const auto size = std::to_string(screen(0).size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LogCapture log;
        std::filesystem::remove(context.logFolderURL / "3_popup_settle_first.png");
        driver = std::make_shared<testing::ScriptedDriver>();
        context.deviceDriverOverride = driver;
        for (const auto& n : c.captures) driver->enqueue(n ? std::optional(screen(*n)) : std::nullopt);
        const auto sleptBefore = clock.slept();

        const auto baseline = executor->settleScreen(context, "popup", c.maxPolls, 300ms);

        std::vector<std::string> expected;
        for (auto line : c.lines) {
            if (const auto at = line.find("SIZE"); at != std::string::npos) line.replace(at, 4, size);
            expected.push_back(line);
        }
        EXPECT_THAT(log.messages("INFO", "BrickExecutor"), ElementsAreArray(expected));
        EXPECT_EQ(clock.slept() - sleptBefore, c.slept);
        EXPECT_EQ(driver->captures(), c.maxPolls == 0 ? 0 : static_cast<int>(c.captures.size()));
        if (c.baseline) {
            ASSERT_TRUE(baseline);
            EXPECT_EQ(*baseline, context.logFolderURL / "3_popup_settle_first.png");
            EXPECT_EQ(readFile(*baseline), screen(c.captures[0].value_or(0)));
            EXPECT_TRUE(std::filesystem::exists(context.logFolderURL / "3_popup_settle.png"));
        } else {
            EXPECT_FALSE(baseline);
            EXPECT_FALSE(std::filesystem::exists(context.logFolderURL / "3_popup_settle_first.png"));
        }
    }
}

TEST_F(ScreenSettleTest, TakeScreenshotStoresTheFileAndItsRecord) {
    auto repository = std::make_shared<testing::FakeScreenshotRepository>();
    context.screenshotAnalysisRepository = repository;
    driver->setStanding(screen(0));
    ScriptStep step(BrickType::takeScreenshot, 0, clock);

    const auto result = executor->execute(step, context);

    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message.key(), "Screenshot saved: %@");
    EXPECT_EQ(result.message.en(), "Screenshot saved: 0_screenshot.png");
    EXPECT_EQ(clock.slept(), 1s);
    EXPECT_EQ(readFile(context.logFolderURL / "0_screenshot.png"), screen(0));
    ASSERT_EQ(repository->stored.size(), 1u);
    const auto& record = repository->stored[0];
    EXPECT_EQ(record.sessionId, context.sessionId);
    EXPECT_EQ(record.imageName, "0_screenshot.png");
    EXPECT_EQ(record.imagePath, (context.logFolderURL / "0_screenshot.png").string());
    EXPECT_EQ(record.screenshotTakenAt, clock.now());
    EXPECT_TRUE(record.analysisSuccess);
    EXPECT_THAT(brickLines(), ::testing::Contains("[1] SCREENSHOT TAKEN — file=0_screenshot.png"));
}

TEST_F(ScreenSettleTest, TakeScreenshotFailsOnlyOnTheCapture) {
    auto repository = std::make_shared<testing::FakeScreenshotRepository>();
    context.screenshotAnalysisRepository = repository;
    ScriptStep step(BrickType::takeScreenshot, 0, clock);

    driver->setStanding(std::nullopt);
    auto result = executor->execute(step, context);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "Screenshot failed");
    EXPECT_TRUE(repository->stored.empty());
    EXPECT_THAT(brickLines(), ::testing::Contains("[1] SCREENSHOT FAILED"));

    // A record that cannot be saved leaves a warning and the step succeeds.
    driver->setStanding(screen(0));
    repository->failing = true;
    result = executor->execute(step, context);
    EXPECT_TRUE(result.success);
    EXPECT_THAT(appLog.messages("WARN", "BrickExecutor"),
                ::testing::Contains("[1] SCREENSHOT RECORD NOT SAVED — file=0_screenshot.png: The store could not be "
                                    "saved."));
}

} // namespace
} // namespace kelvora
