#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "vision/text/DegreeRings.h"

namespace kelvora {
namespace {

// Figures 20 tall from y = 20, a degree sign's ring on their left ("°31" in a right-to-left line).
TEST(DegreeRingsTest, TheRingLeadingAFigureIsLeftOutOfTheNumbersInk) {
    const PixelRect comma{2, 36, 4, 7}, ring{10, 20, 8, 8}, three{22, 20, 11, 20}, one{36, 20, 6, 20};
    const PixelRect ringAndThree = ring.united(three);
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        std::map<int, std::vector<PixelRect>> pieces;  // by a glyph's x; else the glyph alone
        std::vector<PixelRect> kept;
    };
    const std::vector<Case> cases = {
        {"a ring of its own", {comma, ring, three, one}, {}, {comma, three, one}},
        {"a ring run into the figure", {comma, ringAndThree, one}, {{ringAndThree.x, {ring, three}}}, {comma, {20, 20, 13, 20}, one}},
        // A colon's upper dot has its twin under it.
        {"a colon", {three, {36, 22, 6, 6}, {36, 34, 6, 6}, one}, {}, {}},
        {"a ring a word space off", {ring, {40, 20, 11, 20}}, {}, {}},
        {"a stop low on the line", {{10, 32, 8, 8}, three}, {}, {}},
        {"figures alone", {three, one}, {}, {}},
    };
    for (const auto& c : cases) {
        const auto kept = DegreeRings::withoutRings(c.glyphs, [&](const PixelRect& g) {
            const auto it = c.pieces.find(g.x);
            return it != c.pieces.end() ? it->second : std::vector<PixelRect>{g};
        });
        EXPECT_EQ(kept, c.kept) << c.name;
    }
}

} // namespace
} // namespace kelvora
