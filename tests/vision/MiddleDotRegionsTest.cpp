#include <gtest/gtest.h>

#include <vector>

#include "vision/InkBlocks.h"
#include "vision/EngineWords.h"
#include "vision/text/MiddleDotRegions.h"

namespace kelvora {
namespace {
// Named: the unity build compiles the vision tests in one unit, where plain helper names would clash.
namespace middleDotRegionsTest {

using testing::wordOfGlyphs;

TEST(MiddleDotRegionsTest, JoinsTwoItemsOfALineAcrossALoneDot) {
    struct Case {
        const char* name;
        std::vector<PixelRect> between;
        std::size_t regions;
    };
    // The left item ends at x = 76, the right one starts at x = 130.
    const std::vector<Case> cases = {
        {"a dot halfway up", {{100, 32, 6, 6}}, 1},
        {"nothing between", {}, 2},
        {"a stop on the baseline", {{100, 44, 6, 6}}, 2},
        {"a colon's two dots", {{100, 26, 6, 6}, {100, 40, 6, 6}}, 2},
        {"a dash", {{92, 33, 22, 4}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TextRegion> regions = {wordOfGlyphs(0, 4), wordOfGlyphs(130, 3)};
        std::vector<PixelRect> ink = c.between;
        for (const auto& r : regions) ink.insert(ink.end(), r.glyphs.begin(), r.glyphs.end());
        const PixPtr pix = testing::inkBlocks(220, 70, ink);
        const auto joined = MiddleDotRegions::join(pix.get(), regions);
        ASSERT_EQ(joined.size(), c.regions);
        if (c.regions == 1) {
            EXPECT_EQ(joined.front().box, (PixelRect{0, 20, 186, 30}));
            EXPECT_EQ(joined.front().glyphs.size(), 8u);
        }
    }
}

TEST(MiddleDotRegionsTest, MeasuresTheDotByTheFiguresBesideSmallLetters) {
    struct Case {
        const char* name;
        std::vector<TextRegion> regions;
        PixelRect dot;
        std::size_t joined;
    };
    const std::vector<Case> cases = {
        {"small letters before figures", {wordOfGlyphs(0, 4, 20), wordOfGlyphs(130, 3)}, {100, 37, 6, 6}, 1},
        {"items of two lines", {wordOfGlyphs(0, 4), wordOfGlyphs(130, 3, 30, 14)}, {100, 32, 6, 6}, 2},
        {"items far apart", {wordOfGlyphs(0, 4), wordOfGlyphs(200, 3)}, {100, 32, 6, 6}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> ink = {c.dot};
        for (const auto& r : c.regions) ink.insert(ink.end(), r.glyphs.begin(), r.glyphs.end());
        const PixPtr pix = testing::inkBlocks(400, 80, ink);
        EXPECT_EQ(MiddleDotRegions::join(pix.get(), c.regions).size(), c.joined);
    }
    EXPECT_EQ(MiddleDotRegions::join(nullptr, {wordOfGlyphs(0, 4), wordOfGlyphs(130, 3)}).size(), 2u);
}

} // namespace middleDotRegionsTest
} // namespace
} // namespace kelvora
