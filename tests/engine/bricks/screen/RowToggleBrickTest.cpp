#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/KeyedScreens.h"
#include "engine/bricks/core/StepValues.h"
#include "engine/bricks/screen/RowToggle.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::KeyedScreenFixture;

// The row "Wi-Fi" (label centred at 100,400) with a switch at its right end.
const PixelRect labelBox{40, 380, 120, 40};

class RowToggleTest : public KeyedScreenFixture {
protected:
    RowToggleTest() {
        off = frame([](int x, int y) { return x >= 330 && x < 370 && y >= 385 && y < 415 ? 0x888888u : 0xffffffu; });
        // The knob slides right and turns green.
        on = frame([](int x, int y) {
            if (x >= 350 && x < 378 && y >= 388 && y < 412) return 0x00aa00u;
            return x >= 330 && x < 370 && y >= 385 && y < 415 ? 0x888888u : 0xffffffu;
        });
        elsewhere = frame([](int, int) { return 0x202020u; });
    }
    std::string frame(const std::function<std::uint32_t(int, int)>& paint) {
        return screen(0x0000a0, {{"Wi-Fi", labelBox}}, paint);
    }
    ScriptStep toggle(std::optional<std::string> side = "right") {
        auto s = step(BrickType::toggleRowControl, "Wi-Fi");
        s.controlSide = std::move(side);
        return s;
    }
    // The label search and the base frame read `first`; later captures follow.
    void frames(const std::string& first, const std::vector<std::string>& later, const std::string& standing) {
        captures({first, first});
        captures(later);
        driver->setStanding(standing);
    }
    std::string off, on, elsewhere;
    const std::string plan = "[3] TOGGLE ROW CONTROL — label 'Wi-Fi' at 100,400; side=right; strip=350..450; "
                             "candidates=[350, 100]; reacts when strip≥0.50% OR window≥0.50% and ≥48px";
};

TEST_F(RowToggleTest, TheFirstProbeThatChangesTheRowLocatesTheControl) {
    frames(off, {}, on);
    const auto result = run(toggle());
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(result.message.en(), "Row control toggled 'Wi-Fi'");
    // The control is where the pixels changed, not where the tap landed.
    EXPECT_EQ(driver->gestures(), std::vector<std::string>{"tap 350,400"});
    EXPECT_EQ(context.foundElementX, 364);
    EXPECT_EQ(context.foundElementY, 400);
    EXPECT_EQ(context.foundElementWidth, 28);
    EXPECT_EQ(context.foundElementHeight, 24);
    ASSERT_TRUE(context.foundElementFrame);
    EXPECT_EQ(context.foundElementFrame->sourceWidth, W);
    EXPECT_TRUE(logged(plan));
    EXPECT_TRUE(logged("[3] TOGGLE ROW CONTROL — toggled 'Wi-Fi' at 350,400; control located at 364,400 (28×24 px); "
                       "probes: [\"350:toggled strip=1.68% win=3.36% (672px)\"]"));
    for (const auto* file : {"2_find.png", "2_toggle_base.png", "2_toggle_probe_settle_first.png",
                             "2_toggle_after.png", "2_toggle_hold.png"}) {
        EXPECT_TRUE(exists(file)) << file;
    }
    EXPECT_EQ(clock.slept(), 300ms + 1s);  // one settle interval, then the hold
}

TEST_F(RowToggleTest, ARollbackIsAFailureOfItsOwn) {
    const auto reverted = "Control toggled but the app reverted it — the change did not hold";
    // Flipped and back before the screen settled: only the first post-tap frame shows it.
    frames(off, {on}, off);
    auto result = run(toggle());
    EXPECT_EQ(result.message.en(), reverted);
    EXPECT_TRUE(logged("[3] TOGGLE ROW CONTROL — probe 350,400 toggled and the app ROLLED IT BACK before the screen "
                       "settled: the settled frame equals the pre-tap one (strip=0.00% win=0.00% (0px)), but the FIRST "
                       "post-tap frame does not (strip=1.68% win=3.36% (672px)) — probes: [\"350:toggled-then-reverted "
                       "strip=1.68% win=3.36% (672px)\"]"));
    EXPECT_EQ(driver->gestures().size(), 1u);

    // Undone during the hold.
    const struct {
        std::optional<double> duration;
        const char* shown;
    } holds[] = {{std::nullopt, "1.0"}, {0, "0.0"}, {2.5, "2.5"}};
    for (const auto& h : holds) {
        SCOPED_TRACE(h.shown);
        frames(off, {on, on, on}, off);
        auto s = toggle();
        s.duration = h.duration;
        const auto slept = clock.slept();
        result = run(s);
        EXPECT_EQ(result.message.en(), reverted);
        EXPECT_TRUE(logged(std::string("[3] TOGGLE ROW CONTROL — toggled at 350,400 but the app ROLLED THE STATE BACK "
                                       "within ") +
                           h.shown + "s — probes: [\"350:toggled-then-reverted strip=1.68% win=3.36% (672px)\"]"));
        EXPECT_EQ(clock.slept() - slept, 300ms + StepValues::toDuration(h.duration.value_or(1.0)));
    }
    EXPECT_FALSE(context.foundElementX);
}

TEST_F(RowToggleTest, ProbesWithoutAToggleMoveOnToTheNextCandidate) {
    // Every tap refused.
    refusing->refuse("tap", 1);
    refusing->refuse("tap", 2);
    frames(off, {}, off);
    const auto exhausted = "Row control did not react to any probe — it may be disabled, and the probes may have left "
                           "the row changed";
    EXPECT_EQ(run(toggle()).message.en(), exhausted);
    EXPECT_TRUE(logged("[3] TOGGLE ROW CONTROL FAILED — row of 'Wi-Fi' unresponsive at all probed points "
                       "[\"350:tap-failed\", \"100:tap-failed\"] — control disabled, or the screen is not in the "
                       "expected state; the probes were real clicks, so the row may have been left in a changed state"));

    // The first probe opens another screen: Back, then the row is probed again from there.
    frames(off, {elsewhere, elsewhere, elsewhere}, off);
    EXPECT_EQ(run(toggle("Right")).message.en(), exhausted);
    EXPECT_TRUE(logged("[3] TOGGLE ROW CONTROL — probe 350,400 navigated away; pressing Back"));
    EXPECT_TRUE(logged("[3] TOGGLE ROW CONTROL FAILED — row of 'Wi-Fi' unresponsive at all probed points "
                       "[\"350:navigated\", \"100:no-op strip=0.00% win=0.00% (0px)\"] — control disabled, or the "
                       "screen is not in the expected state; the probes were real clicks, so the row may have been "
                       "left in a changed state"));
    EXPECT_THAT(runner.lines(), ::testing::Contains("-s emulator-5554 shell input keyevent KEYCODE_BACK"));
    EXPECT_TRUE(exists("2_toggle_restored.png"));

    // A frame of another size compares as no reaction at all.
    const auto turned = screen(0x0000b0, {}, {}, H, W);
    frames(off, {turned, turned, turned}, off);
    run(toggle());
    EXPECT_TRUE(brickLines().back().find("[\"350:no-op strip=0.00% (0px)\", ") != std::string::npos)
        << brickLines().back();
}

TEST_F(RowToggleTest, TheStepIsCheckedBeforeAnyScreenshot) {
    const struct {
        std::optional<std::string> target;
        std::optional<std::string> side;
        std::string message;
        std::string line;
    } cases[] = {
        {std::nullopt, "right", "Text not specified", "[3] TOGGLE ROW CONTROL FAILED — empty target text"},
        {"", "middle", "Text not specified", "[3] TOGGLE ROW CONTROL FAILED — empty target text"},
        {"Wi-Fi", " left", "Control side must be 'left' or 'right'",
         "[3] TOGGLE ROW CONTROL FAILED — controlSide must be left|right, got ' left'"},
        {"Wi-Fi", std::nullopt, "Control side must be 'left' or 'right'",
         "[3] TOGGLE ROW CONTROL FAILED — controlSide must be left|right, got 'nil'"},
    };
    for (const auto& c : cases) {
        auto s = toggle(c.side);
        s.targetText = c.target;
        EXPECT_EQ(run(s).message.en(), c.message);
        EXPECT_TRUE(logged(c.line)) << c.line;
    }
    EXPECT_EQ(driver->captures(), 0);

    driver->setStanding(screen(0x0000c0, {{"Bluetooth", labelBox}}));
    EXPECT_EQ(run(toggle("LEFT")).message.en(), "Button 'Wi-Fi' not found");
    driver->setStanding(screen(0x0000d0, {{"Wi-Fi", labelBox}, {"Wi-Fi", {40, 600, 120, 40}}}));
    EXPECT_EQ(run(toggle()).message.en(), "Ambiguous button 'Wi-Fi': 2 matches — refine text or set Match Index");
    EXPECT_TRUE(logged("[3] TOGGLE ROW CONTROL FAILED — label 'Wi-Fi' is ambiguous (2 matches)"));
    driver->enqueue(off);
    driver->enqueue(std::nullopt);
    EXPECT_EQ(run(toggle()).message.en(), "Screenshot failed");
}

TEST_F(RowToggleTest, SummariesPrintTheChangedShares) {
    StripChange c;
    c.changedPixels = 672;
    c.stripPixels = 40000;
    EXPECT_EQ(RowToggle::summary(c), "strip=1.68% (672px)");
    c.windowChangedPixels = 50;
    c.windowPixels = 20000;
    EXPECT_EQ(RowToggle::summary(c), "strip=1.68% win=0.25% (50px)");
    EXPECT_EQ(RowToggle::summary(StripChange{}), "strip=0.00% (0px)");
    EXPECT_EQ(RowToggle::columnList({}), "[]");
    EXPECT_EQ(RowToggle::probeList({"1:tap-failed", "2:navigated"}), "[\"1:tap-failed\", \"2:navigated\"]");
}

} // namespace
} // namespace kelvora
