#include <gtest/gtest.h>

#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {
namespace {

// An "H" 20 x 36 at `x`, top at y = 40: two stems and a bar, so its middle shows background.
std::vector<PixelRect> letterAt(int x) { return {{x, 40, 4, 36}, {x + 16, 40, 4, 36}, {x, 56, 20, 4}}; }

// The solid halves of an opening double quote of large type ("“"), twins side by side.
std::vector<PixelRect> quoteAt(int x, int y) { return {{x, y, 9, 14}, {x + 13, y, 9, 14}}; }

std::vector<TextRegion> regionsOf(const std::vector<PixelRect>& quote, const TextRegionDetector::Options& options) {
    std::vector<PixelRect> ink = quote;
    for (int x : {60, 86, 112}) {
        const auto letter = letterAt(x);
        ink.insert(ink.end(), letter.begin(), letter.end());
    }
    const auto screenshot = testing::inkBlocks(200, 120, ink);
    return TextRegionDetector(options).detect(screenshot.get());
}

TEST(TextRegionDetectorTest, KeepsTheSolidHalvesOfADoubleQuoteBesideTheLine) {
    TextRegionDetector::Options marked;
    marked.markedGlyphs = true;
    for (const auto& options : {TextRegionDetector::Options{}, marked}) {
        // High beside the first letter: the quote opens the line.
        auto regions = regionsOf(quoteAt(30, 40), options);
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_LE(regions[0].box.x, 31);
        EXPECT_GE(regions[0].box.right(), 132);

        // The same twins far from any letter are a solid shape, no glyph.
        regions = regionsOf(quoteAt(160, 100), options);
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_GE(regions[0].box.x, 58);
        EXPECT_LE(regions[0].box.right(), 134);
    }
}

} // namespace
} // namespace kelvora
