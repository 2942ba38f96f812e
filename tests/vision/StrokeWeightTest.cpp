#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <vector>

#include "InkBlocks.h"
#include "vision/text/PixelRect.h"
#include "vision/text/StrokeWeight.h"

namespace kelvora {
namespace {

// A glyph-like grid of strokes `w` wide in a 120 px cell: three bars across, three down.
std::vector<PixelRect> strokeGrid(int w) {
    std::vector<PixelRect> marks;
    for (int k = 0; k < 3; ++k) {
        const int at = 10 + k * (100 - w) / 2;
        marks.push_back({10, at, 100, w});
        marks.push_back({at, 10, w, 100});
    }
    return marks;
}

int darkRunFrom(Pix* pix, int x, int y) {
    int run = 0;
    l_uint32 v = 0;
    while (x < pixGetWidth(pix) && pixGetPixel(pix, x++, y, &v) == 0 && v < 128) ++run;
    return run;
}

TEST(StrokeWeightTest, MeasuresTheWidthOfTheStrokesNotTheirLength) {
    struct Case {
        const char* name;
        int width;
    };
    // A regular weight, a bold one and a black one at the line model's size.
    const Case cases[] = {{"regular", 3}, {"bold", 6}, {"black", 11}};
    for (const auto& c : cases) {
        const auto pix = testing::inkBlocks(120, 120, strokeGrid(c.width));
        EXPECT_NEAR(StrokeWeight::strokeWidth(pix.get()), c.width, 0.2 * c.width) << c.name;
    }
}

TEST(StrokeWeightTest, BlankImageHasNoStrokes) {
    const auto pix = testing::inkBlocks(40, 40, {});
    EXPECT_EQ(StrokeWeight::strokeWidth(pix.get()), 0);
    EXPECT_EQ(StrokeWeight::strokeWidth(nullptr), 0);
}

TEST(StrokeWeightTest, ThinningTakesAPixelOffEachSideAndKeepsTheCounters) {
    const auto pix = testing::inkBlocks(120, 120, strokeGrid(9));
    const auto thin = StrokeWeight::thinned(pix.get());
    ASSERT_TRUE(thin);
    // The bar down the left edge starts at x = 10, 9 px wide; the rows of a bar across are skipped.
    EXPECT_EQ(darkRunFrom(pix.get(), 10, 30), 9);
    EXPECT_EQ(darkRunFrom(thin.get(), 11, 30), 7);
    // The white between the bars grows by as much.
    EXPECT_LT(StrokeWeight::strokeWidth(thin.get()), StrokeWeight::strokeWidth(pix.get()) - 1.5);
}

}  // namespace
}  // namespace kelvora
