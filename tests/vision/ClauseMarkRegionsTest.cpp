#include <gtest/gtest.h>

#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/ClauseMarkRegions.h"

namespace kelvora {
namespace {
// Named: the vision tests build in one unit, where plain helper names would clash.
namespace clauseMarkRegionsTest {

// Glyphs 30 px tall standing on the baseline y = 50, 16 px wide and 20 px apart, from `x` on.
TextRegion glyphsFrom(int x, int glyphs) {
    std::vector<PixelRect> row;
    for (int k = 0; k < glyphs; ++k) row.push_back({x + 20 * k, 20, 16, 30});
    return testing::regionOfGlyphs(row);
}

// "−3°, сніг", "это — важно": the left item ends at x = 76; a comma set close after it, then a
// word space, or a dash a word space off both.
TEST(ClauseMarkRegionsTest, JoinsTwoClausesOfALineAcrossTheCommaOrDashBetween) {
    const PixelRect comma{80, 46, 5, 9};
    struct Case {
        const char* name;
        std::vector<TextRegion> regions;
        std::vector<PixelRect> between;  // ink in no region
        std::size_t joined;
    };
    const std::vector<Case> cases = {
        {"a comma left out of both", {glyphsFrom(0, 4), glyphsFrom(100, 3)}, {comma}, 1},
        {"a comma found as a region of its own", {glyphsFrom(0, 4), testing::regionOfGlyphs({comma}), glyphsFrom(100, 3)}, {}, 1},
        {"a dash a word space off both", {glyphsFrom(0, 4), glyphsFrom(130, 3)}, {{86, 38, 34, 3}}, 1},
        {"a dash found as a region of its own", {glyphsFrom(0, 4), testing::regionOfGlyphs({{86, 38, 34, 3}}), glyphsFrom(130, 3)}, {}, 1},
        {"a minus set tight before the next item", {glyphsFrom(0, 4), glyphsFrom(130, 3)}, {{100, 38, 28, 3}}, 2},
        {"a hyphen", {glyphsFrom(0, 4), glyphsFrom(110, 3)}, {{88, 38, 10, 3}}, 2},
        {"a stop on the baseline", {glyphsFrom(0, 4), glyphsFrom(100, 3)}, {{80, 44, 5, 6}}, 2},
        {"a dot halfway up", {glyphsFrom(0, 4), glyphsFrom(100, 3)}, {{82, 32, 6, 6}}, 2},
        {"a comma a word space off the left item", {glyphsFrom(0, 4), glyphsFrom(110, 3)}, {{90, 46, 5, 9}}, 2},
        {"the next item far off", {glyphsFrom(0, 4), glyphsFrom(150, 3)}, {comma}, 2},
        {"a comma region ending the line", {glyphsFrom(0, 4), testing::regionOfGlyphs({comma})}, {}, 2},
        {"nothing between", {glyphsFrom(0, 4), glyphsFrom(100, 3)}, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> ink = c.between;
        for (const auto& r : c.regions) ink.insert(ink.end(), r.glyphs.begin(), r.glyphs.end());
        const PixPtr pix = testing::inkBlocks(240, 70, ink);
        const auto joined = ClauseMarkRegions::join(pix.get(), c.regions);
        ASSERT_EQ(joined.size(), c.joined);
        if (c.joined == 1) {
            PixelRect all;
            for (const auto& g : ink) all = all.united(g);
            EXPECT_EQ(joined.front().box, all);
            EXPECT_EQ(joined.front().glyphs.size(), 8u);
        }
    }
    EXPECT_EQ(ClauseMarkRegions::join(nullptr, {glyphsFrom(0, 4), glyphsFrom(100, 3)}).size(), 2u);
}

} // namespace clauseMarkRegionsTest
} // namespace
} // namespace kelvora
