/*
 * Checks that stored tap coordinates are refused once the screen has changed since the step that
 * found them. The fixture stamps the context with the signature of an all-white frame, gives the
 * driver a second image as the current screen and calls the executor's check. An empty result lets
 * the action go ahead, while a filled one is the failure to report. The log lines are compared as
 * well, because they show the measured shares and the box even when the check passes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/BrickTestSupport.h"
#include "testing/VisionFixtures.h"

namespace kelvora {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using testing::BrickFixture;

using Changed = std::function<bool(int x, int y)>;

// A white w x h screen with the pixels `changed` marks black.
ScreenImage screenWith(int w, int h, const Changed& changed) {
    return testing::paintedImage(w, h, [&](int x, int y) { return changed(x, y) ? 0x000000u : 0xffffffu; });
}

class CoordinateFreshnessTest : public BrickFixture {
protected:
    // Log lines count steps from one, so index 5 appears as [6].
    CoordinateFreshnessTest() { context.stepIndex = 5; }

    // The element was found at step 2 on a white 100 x 200 screen.
    void foundOnWhite(int w = 100, int h = 200) {
        // The last argument is the zero-based index of the finding step, hence "step 2" in the
        // messages.
        context.foundElementFrame = ScreenFrameSignature::fromImage(ScreenImage::filled(w, h, 0xffffff), 1);
    }
    std::optional<BrickExecutionResult> check(const ScreenImage& now, int x, int y) {
        // The screen has to be set before the call, since the check takes its own capture from the
        // driver.
        driver->setStanding(testing::pngBytes(now));
        return executor->checkCoordinateFreshness(context, "TAP", x, y);
    }
};

// Both limits are inclusive: exactly 25.0% of the box and 50.0% of the frame still pass, and going
// over either one is enough to refuse.
TEST_F(CoordinateFreshnessTest, RefusesOnlyOnEvidenceOfChange) {
    // The element at (95,195), 20 x 10: its box covers columns 75..99 and rows 180..199, 500 cells
    // of the frame's 20,000.
    const auto inBox = [](int x, int y, int rows) { return x >= 75 && y >= 180 && y < 180 + rows; };
    // The first case marks 98 full rows and 75 more pixels, 9,875 in all, plus 5 box rows of 25,
    // which gives 10,000 of 20,000 and 125 of 500. The second has 1,850 plus 150, so 2,000 of the
    // frame and 150 of the box. The third fills 120 rows, all above the box.
    const struct {
        const char* name;
        Changed changed;
        std::optional<std::string> message;  // none: fresh
    } cases[] = {
        {"25.0% of the box and 50.0% of the frame",
         [&](int x, int y) { return y < 98 || (y == 98 && x < 75) || inBox(x, y, 5); }, std::nullopt},
        {"30% of the box and 10% of the frame", [&](int x, int y) { return y < 18 || (y == 18 && x < 50) || inBox(x, y, 6); },
         "What was at (95,195) has moved since step 2 found it (30.0% of its box changed) — the stored coordinates "
         "are stale. Repeat the search immediately before acting, and let gestures settle first."},
        {"60% of the frame, the box quiet", [](int, int y) { return y < 120; },
         "This is no longer the screen step 2 found the element on (60.0% of the frame changed) — the stored "
         "coordinates are stale. Repeat the search on the current screen."},
    };
    // Half the size plus a pad of 10 reaches 20 pixels sideways and 15 up and down, so the box is
    // (75,180)–(115,210) before the screen edges cut it.
    context.foundElementWidth = 20;
    context.foundElementHeight = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        foundOnWhite();
        const auto result = check(screenWith(100, 200, c.changed), 95, 195);
        ASSERT_EQ(result.has_value(), c.message.has_value());
        if (!result) continue;
        EXPECT_FALSE(result->success);
        EXPECT_EQ(result->message.en(), *c.message);
        EXPECT_FALSE(result->errorDetail);
    }
    // The lines of all three cases pile up in one log, so they are looked up by content and not by
    // position.
    EXPECT_THAT(brickLines(), Contains("[6] TAP — coordinates fresh: 25.0% of the target box (75,180)–(115,210) "
                                       "changed since step 2 (limit 25.0%); whole frame 50.0% (limit 50.0%)"));
    EXPECT_THAT(brickLines(), Contains("[6] TAP STALE — 30.0% of the target box (75,180)–(115,210) changed since step "
                                       "2 found the element (limit 25.0%); whole frame 10.0%"));
    EXPECT_THAT(brickLines(), Contains("[6] CHANGE MAP — '.' quiet, '#' changed, '-' target box, 'X' changed inside "
                                       "the box:"));
    // The file name carries the zero-based step index, unlike the [6] in the log.
    EXPECT_TRUE(std::filesystem::exists(context.logFolderURL / "5_freshness.png"));
}

TEST_F(CoordinateFreshnessTest, ARotatedScreenIsStaleGeometry) {
    foundOnWhite();
    // Both frames are plain white, so just the swapped sides can cause the refusal.
    const auto result = check(ScreenImage::filled(200, 100, 0xffffff), 50, 50);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->message.en(), "Screen geometry changed since step 2 found the element — the stored coordinates "
                                    "are stale. Repeat the search after the rotation or density change.");
    EXPECT_THAT(brickLines(), Contains("[6] TAP STALE — frame geometry changed since step 2 (100×200 → 200×100 px)"));
}

// For the 20 x 4 element at (50,100) the pad is 8 and not 4, which gives 10 + 8 = 18 sideways and
// 2 + 8 = 10 up and down.
TEST_F(CoordinateFreshnessTest, TheBoxPadsByTheElementsHeightAndAtLeastEightPixels) {
    const struct {
        std::optional<int> width, height;
        int frameW, frameH, x, y;
        std::string box;
    } cases[] = {
        {20, 10, 100, 200, 50, 100, "(30,85)–(70,115)"},
        {20, 4, 100, 200, 50, 100, "(32,90)–(68,110)"},
        {std::nullopt, std::nullopt, 1000, 2000, 500, 1000, "(380,880)–(620,1120)"},  // 4% of 2000 = 80, pad 80
    };
    for (const auto& c : cases) {
        context.foundElementWidth = c.width;
        context.foundElementHeight = c.height;
        foundOnWhite(c.frameW, c.frameH);
        // Nothing changed, so the check passes and the box can be read from the last log line.
        EXPECT_FALSE(check(ScreenImage::filled(c.frameW, c.frameH, 0xffffff), c.x, c.y));
        EXPECT_THAT(brickLines().back(), HasSubstr("of the target box " + c.box + " changed since step 2"));
    }
}

// Having nothing to compare lets the action through with a log line instead of failing the step.
TEST_F(CoordinateFreshnessTest, ProceedsUncheckedWhenItCannotDecide) {
    EXPECT_FALSE(check(ScreenImage::filled(10, 10, 0), 1, 1));
    EXPECT_EQ(brickLines().back(), "[6] TAP — coordinates carry no frame stamp, freshness NOT checked");
    // Without a stamp no screenshot is taken at all.
    EXPECT_EQ(driver->captures(), 0);

    foundOnWhite();
    driver->setStanding(std::nullopt);
    EXPECT_FALSE(executor->checkCoordinateFreshness(context, "SWIPE ELEMENT", 1, 1));
    EXPECT_EQ(brickLines().back(), "[6] SWIPE ELEMENT — freshness frame unavailable, proceeding unchecked");

    // Bytes that do not decode as an image count as a missing frame.
    driver->setStanding("not a png");
    EXPECT_FALSE(executor->checkCoordinateFreshness(context, "TAP", 1, 1));
    EXPECT_EQ(brickLines().back(), "[6] TAP — freshness frame unavailable, proceeding unchecked");
}

} // namespace
} // namespace kelvora
