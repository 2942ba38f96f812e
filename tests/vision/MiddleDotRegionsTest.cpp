#include <gtest/gtest.h>

#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/MiddleDotRegions.h"

namespace kelvora {
namespace {
// Named: the vision tests build in one unit, where plain helper names would clash.
namespace middleDotRegionsTest {

// Glyphs 30 px tall from y = 20, 16 px wide and 20 px apart, from `x` on.
TextRegion regionOf(int x, int glyphs) {
    TextRegion r;
    for (int k = 0; k < glyphs; ++k) r.glyphs.push_back({x + 20 * k, 20, 16, 30});
    for (const auto& g : r.glyphs) r.box = r.box.united(g);
    r.glyphHeight = 30;
    return r;
}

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
        std::vector<TextRegion> regions = {regionOf(0, 4), regionOf(130, 3)};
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

// Glyphs of the given size standing on the baseline y = 50 + `lower`.
TextRegion sized(int x, int glyphs, int height, int lower = 0) {
    TextRegion r = regionOf(x, glyphs);
    for (auto& g : r.glyphs) g = {g.x, 50 + lower - height, g.width, height};
    r.box = {};
    for (const auto& g : r.glyphs) r.box = r.box.united(g);
    r.glyphHeight = height;
    return r;
}

TEST(MiddleDotRegionsTest, MeasuresTheDotByTheFiguresBesideSmallLetters) {
    struct Case {
        const char* name;
        std::vector<TextRegion> regions;
        PixelRect dot;
        std::size_t joined;
    };
    const std::vector<Case> cases = {
        {"small letters before figures", {sized(0, 4, 20), regionOf(130, 3)}, {100, 37, 6, 6}, 1},
        {"items of two lines", {regionOf(0, 4), sized(130, 3, 30, 14)}, {100, 32, 6, 6}, 2},
        {"items far apart", {regionOf(0, 4), regionOf(200, 3)}, {100, 32, 6, 6}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> ink = {c.dot};
        for (const auto& r : c.regions) ink.insert(ink.end(), r.glyphs.begin(), r.glyphs.end());
        const PixPtr pix = testing::inkBlocks(400, 80, ink);
        EXPECT_EQ(MiddleDotRegions::join(pix.get(), c.regions).size(), c.joined);
    }
    EXPECT_EQ(MiddleDotRegions::join(nullptr, {regionOf(0, 4), regionOf(130, 3)}).size(), 2u);
}

} // namespace middleDotRegionsTest
} // namespace
} // namespace kelvora
