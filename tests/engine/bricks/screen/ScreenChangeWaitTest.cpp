#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/KeyedScreens.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::IsSupersetOf;
using testing::KeyedScreenFixture;

const PixelRect buttonBox{120, 380, 160, 40};
const PixelRect titleBox{20, 60, 200, 40};

class ScreenChangeWaitTest : public KeyedScreenFixture {
protected:
    std::string start() { return screen(0x0000a0, {{"Timer", titleBox}, {"Start", buttonBox}}); }
    // The button's text changed in place: one label gone, one new.
    std::string stop() { return screen(0x0000b0, {{"Timer", titleBox}, {"Stop", buttonBox}}); }
    // The same words over a repainted band at the top.
    std::string repainted() {
        return screen(0x0000c0, {{"Timer", titleBox}, {"Start", buttonBox}},
                      [](int, int y) { return y >= 752 ? 0x202020u : 0xffffffu; });
    }
    ScriptStep change(std::optional<double> timeout, std::optional<std::int64_t> minChange = std::nullopt) {
        auto s = step(BrickType::waitForScreenChange);
        s.timeout = timeout;
        s.minChange = minChange;
        return s;
    }
};

TEST_F(ScreenChangeWaitTest, LabelsThatAppearOrVanishCountAsAChange) {
    captures({start(), stop()});
    auto result = run(change(std::nullopt, 2));
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(result.message.en(), "Screen changed (added=1, removed=1)");
    EXPECT_THAT(brickLines(), IsSupersetOf({"[3] WAIT-CHANGE — timeout=30.0s, pollDelay=0.5s, minChange=2, "
                                            "minPixel=0%, stablePolls=1",
                                            "[3] WAIT-CHANGE — baseline has 2 label(s)",
                                            "[3] WAIT-CHANGE — poll 0: added=1 removed=1 pixels=— streak=0"}));
    EXPECT_TRUE(exists("2_wait_change_a.png"));
    EXPECT_TRUE(exists("2_wait_change_0.png"));
    EXPECT_EQ(clock.slept(), 500ms);

    // Two changes fall short of the default three; the budget runs out.
    captures({start(), stop(), stop()});
    result = run(change(1.0));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "Screen did not change within 1 sec");
    EXPECT_TRUE(logged("[3] WAIT-CHANGE — poll 1: added=1 removed=1 pixels=— streak=0"));
    EXPECT_TRUE(logged("[3] WAIT-CHANGE TIMEOUT — no change of 3+ label(s) (the diff is over OCR labels, not pixels — "
                       "set minPixelPercent to watch the frame too) after 1s"));
    EXPECT_FALSE(exists("2_wait_change_2.png"));

    // Values below 1 count as 1.
    captures({start(), stop()});
    auto s = change(std::nullopt, 0);
    s.stablePolls = 0;
    s.retryDelay = 0.25;
    EXPECT_TRUE(run(s).success);
    EXPECT_TRUE(logged("[3] WAIT-CHANGE — timeout=30.0s, pollDelay=0.25s, minChange=1, minPixel=0%, stablePolls=1"));
}

TEST_F(ScreenChangeWaitTest, AChangeMustHoldForTheStablePolls) {
    captures({start(), stop(), start(), stop(), stop()});
    auto s = change(std::nullopt, 2);
    s.stablePolls = 2;
    const auto result = run(s);
    EXPECT_EQ(result.message.en(), "Screen changed (added=1, removed=1)");
    EXPECT_THAT(brickLines(), IsSupersetOf({"[3] WAIT-CHANGE — poll 0: added=1 removed=1 pixels=— streak=0",
                                            "[3] WAIT-CHANGE — poll 1: added=0 removed=0 pixels=— streak=1",
                                            "[3] WAIT-CHANGE — poll 2: added=1 removed=1 pixels=— streak=0",
                                            "[3] WAIT-CHANGE — poll 3: added=1 removed=1 pixels=— streak=1"}));

    captures({start(), stop()});
    s.timeout = 0.5;
    EXPECT_EQ(run(s).message.en(), "Screen did not change within 0 sec");
    EXPECT_TRUE(logged("[3] WAIT-CHANGE TIMEOUT — no change of 2+ label(s) (the diff is over OCR labels, not pixels — "
                       "set minPixelPercent to watch the frame too), held for 2 consecutive poll(s) after 0s"));
}

TEST_F(ScreenChangeWaitTest, ThePixelPathWatchesTheFrameWhenAsked) {
    auto s = change(std::nullopt);
    s.minPixelPercent = 5;
    captures({start(), repainted()});
    auto result = run(s);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message.en(), "Screen changed (pixels 6.2%)");
    EXPECT_TRUE(logged("[3] WAIT-CHANGE — poll 0: added=0 removed=0 pixels=6.2% streak=0"));

    // Both criteria: the labels name the change.
    s.minChange = 2;
    captures({repainted(), stop()});
    EXPECT_EQ(run(s).message.en(), "Screen changed (added=1, removed=1)");

    // A poll of another size (a rotation) has no pixel measure and is judged by labels alone.
    s.minChange = std::nullopt;
    s.timeout = 0.5;
    captures({start(), screen(0x0000d0, {{"Timer", titleBox}, {"Start", buttonBox}}, {}, H, W)});
    result = run(s);
    EXPECT_EQ(result.message.en(), "Screen did not change within 0 sec");
    EXPECT_TRUE(logged("[3] WAIT-CHANGE — poll 0: added=0 removed=0 pixels=— streak=0"));
    EXPECT_TRUE(logged("[3] WAIT-CHANGE TIMEOUT — no change of 3+ label(s) nor 5%+ of pixels after 0s"));
}

TEST_F(ScreenChangeWaitTest, NoTimeNoPoll) {
    captures({start()});
    const auto result = run(change(0));
    EXPECT_EQ(result.message.en(), "Screen did not change within 0 sec");
    EXPECT_TRUE(exists("2_wait_change_a.png"));
    EXPECT_FALSE(exists("2_wait_change_0.png"));
    EXPECT_EQ(driver->captures(), 1);
}

TEST_F(ScreenChangeWaitTest, AScreenNotCapturedOrNotReadableFailsAtOnce) {
    const std::string unreadable = "not an image";
    const struct {
        const char* name;
        std::vector<std::optional<std::string>> screens;
        std::string line;
    } cases[] = {
        {"baseline not captured", {std::nullopt}, ""},
        {"poll not captured", {start(), start(), std::nullopt}, ""},
        // Read as a screen without labels, every baseline label would count as removed.
        {"baseline unreadable", {unreadable}, "[3] WAIT-CHANGE FAILED — 2_wait_change_a.png could not be read"},
        {"poll unreadable", {start(), unreadable}, "[3] WAIT-CHANGE FAILED — 2_wait_change_0.png could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& screen : c.screens) driver->enqueue(screen);
        const auto result = run(change(std::nullopt, 1));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message.en(), "Screenshot failed");
        if (!c.line.empty()) {
            EXPECT_TRUE(logged(c.line));
        }
    }
}

} // namespace
} // namespace kelvora
