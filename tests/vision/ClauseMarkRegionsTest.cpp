#include <gtest/gtest.h>

#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/ClauseMarkRegions.h"

namespace kelvora {
namespace {
// Named: the unity build compiles the vision tests in one unit, where plain helper names would clash.
namespace clauseMarkRegionsTest {

using testing::wordOfGlyphs;

// "−3°, сніг", "это — важно", "8 вер. · 7:15": the left item ends at x = 76; a comma set close
// after it, then a word space, a dash a word space off both, or a stop close after it and a
// middle dot a word space off both.
TEST(ClauseMarkRegionsTest, JoinsTwoClausesOfALineAcrossTheCommaOrDashBetween) {
    const PixelRect comma{80, 46, 5, 9};
    struct Case {
        const char* name;
        std::vector<TextRegion> regions;
        std::vector<PixelRect> between;  // ink in no region
        std::size_t joined;
    };
    const std::vector<Case> cases = {
        {"a comma left out of both", {wordOfGlyphs(0, 4), wordOfGlyphs(100, 3)}, {comma}, 1},
        {"a comma found as a region of its own", {wordOfGlyphs(0, 4), testing::regionOfGlyphs({comma}), wordOfGlyphs(100, 3)}, {}, 1},
        {"a dash a word space off both", {wordOfGlyphs(0, 4), wordOfGlyphs(130, 3)}, {{86, 38, 34, 3}}, 1},
        {"a dash found as a region of its own", {wordOfGlyphs(0, 4), testing::regionOfGlyphs({{86, 38, 34, 3}}), wordOfGlyphs(130, 3)}, {}, 1},
        {"a minus set tight before the next item", {wordOfGlyphs(0, 4), wordOfGlyphs(130, 3)}, {{100, 38, 28, 3}}, 2},
        {"a hyphen", {wordOfGlyphs(0, 4), wordOfGlyphs(110, 3)}, {{88, 38, 10, 3}}, 2},
        {"a stop on the baseline", {wordOfGlyphs(0, 4), wordOfGlyphs(100, 3)}, {{80, 44, 5, 6}}, 2},
        {"a dot halfway up", {wordOfGlyphs(0, 4), wordOfGlyphs(100, 3)}, {{82, 32, 6, 6}}, 2},
        {"a comma a word space off the left item", {wordOfGlyphs(0, 4), wordOfGlyphs(110, 3)}, {{90, 46, 5, 9}}, 2},
        {"the next item far off", {wordOfGlyphs(0, 4), wordOfGlyphs(150, 3)}, {comma}, 2},
        {"a comma region ending the line", {wordOfGlyphs(0, 4), testing::regionOfGlyphs({comma})}, {}, 2},
        {"nothing between", {wordOfGlyphs(0, 4), wordOfGlyphs(100, 3)}, {}, 2},
        {"a middle dot found as a region of its own", {wordOfGlyphs(0, 4), testing::regionOfGlyphs({{90, 33, 5, 5}}), wordOfGlyphs(110, 3)}, {}, 1},
        {"a middle dot region set tight before the next item", {wordOfGlyphs(0, 4), testing::regionOfGlyphs({{90, 33, 5, 5}}), wordOfGlyphs(98, 3)}, {}, 3},
        {"an abbreviation's stop and a middle dot", {wordOfGlyphs(0, 4), wordOfGlyphs(120, 3)}, {{80, 45, 5, 5}, {96, 33, 5, 5}}, 1},
        {"two stops on the baseline", {wordOfGlyphs(0, 4), wordOfGlyphs(120, 3)}, {{80, 45, 5, 5}, {96, 45, 5, 5}}, 2},
        {"a stop a word space off the left item", {wordOfGlyphs(0, 4), wordOfGlyphs(130, 3)}, {{90, 45, 5, 5}, {106, 33, 5, 5}}, 2},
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
            EXPECT_EQ(joined.front().glyphs.size(), ink.size());
        }
    }
    EXPECT_EQ(ClauseMarkRegions::join(nullptr, {wordOfGlyphs(0, 4), wordOfGlyphs(100, 3)}).size(), 2u);
}

} // namespace clauseMarkRegionsTest
} // namespace
} // namespace kelvora
