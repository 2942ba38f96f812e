/*
 * Draws solid blocks for glyphs and loose marks, then checks when a middle dot that belongs to no
 * region is tied to the text beside it. Three steps are covered: joining two regions across the
 * dot, adding a dot after the last item to that item's glyphs, and closing a read label with the
 * dot when the engine left it out. The first two need the picture, since the dot is in none of the
 * regions passed in; the last works from the region's glyph boxes and the label alone.
 */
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
        // Defaults to false, so a case without a fourth value runs as a line that is not Hebrew.
        bool hebrew = false;
    };
    // The left item ends at x = 76, the right one starts at x = 130. A Hebrew letter's geresh left
    // out of the right one hangs from the line's top just left of it.
    const PixelRect dot{100, 32, 6, 6}, geresh{118, 20, 5, 10};
    // The items fill rows 20 to 50, so their middle is row 35. The dot covers rows 32 to 38 and is
    // centred there, while the stop at rows 44 to 50 sits on the baseline. The geresh ends at x =
    // 123, 7 px before the right item; the mark at x = 88 is 37 px from it and blocks the join
    // even on a Hebrew line.
    const std::vector<Case> cases = {
        {"a dot halfway up", {dot}, 1},
        {"nothing between", {}, 2},
        {"a stop on the baseline", {{100, 44, 6, 6}}, 2},
        {"a colon's two dots", {{100, 26, 6, 6}, {100, 40, 6, 6}}, 2},
        {"a dash", {{92, 33, 22, 4}}, 2},
        {"a dot beside a geresh on a Hebrew line", {dot, geresh}, 1, true},
        {"a dot beside a geresh off Hebrew lines", {dot, geresh}, 2},
        {"a geresh alone", {geresh}, 2, true},
        {"a dot beside a mark further off the item", {dot, {88, 20, 5, 10}}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TextRegion> regions = {wordOfGlyphs(0, 4), wordOfGlyphs(130, 3)};
        std::vector<PixelRect> ink = c.between;
        for (const auto& r : regions) ink.insert(ink.end(), r.glyphs.begin(), r.glyphs.end());
        const PixPtr pix = testing::inkBlocks(220, 70, ink);
        const auto joined = MiddleDotRegions::join(pix.get(), regions, c.hebrew);
        // Stops the test on a wrong count, before the checks on the joined region; the trace names
        // the case.
        ASSERT_EQ(joined.size(), c.regions);
        if (c.regions == 1) {
            EXPECT_EQ(joined.front().box, (PixelRect{0, 20, 186, 30}));
            // Four glyphs, three glyphs and the dot itself, which the joined region must keep.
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
    // The first dot is centred on row 40, five rows below the middle of the figures, and still
    // joins. In the last case the gap is 124 px (76 to 200) instead of 54, so a dot at the right
    // height is not enough.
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
    // Without a picture the regions come back unjoined.
    EXPECT_EQ(MiddleDotRegions::join(nullptr, {wordOfGlyphs(0, 4), wordOfGlyphs(130, 3)}).size(), 2u);
}

TEST(MiddleDotRegionsTest, TakesTheDotEndingALineAmongItsGlyphs) {
    struct Case {
        const char* name;
        std::vector<PixelRect> after;  // ink after the item, which ends at x = 76
        std::size_t glyphs;
    };
    // Five glyphs mean the dot was taken, four that it was left. A gap of 24 px (76 to 100) is
    // accepted and one of 54 px is not. The block at x = 150 is drawn but belongs to no region, so
    // only the picture shows that the line goes on.
    const std::vector<Case> cases = {
        {"a dot halfway up a word space off", {{100, 32, 6, 6}}, 5},
        {"a stop on the baseline", {{100, 44, 6, 6}}, 4},
        {"a dot far off", {{130, 32, 6, 6}}, 4},
        {"a dot before more of the line", {{100, 32, 6, 6}, {150, 20, 16, 30}}, 4},
        {"a dash", {{92, 33, 22, 4}}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextRegion item = wordOfGlyphs(0, 4);
        std::vector<PixelRect> ink = c.after;
        ink.insert(ink.end(), item.glyphs.begin(), item.glyphs.end());
        const PixPtr pix = testing::inkBlocks(220, 70, ink);
        const auto taken = MiddleDotRegions::takeTrailingDots(pix.get(), {item});
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken.front().glyphs.size(), c.glyphs);
    }
}

TEST(MiddleDotRegionsTest, ADotEndingTheRegionUnreadClosesTheLabel) {
    TextRegion dotted = wordOfGlyphs(0, 4);
    dotted.glyphs.push_back({100, 32, 6, 6});
    // The box has to grow with the glyph, here to x = 106, or the region would not cover its own
    // dot.
    dotted.box = dotted.box.united({100, 32, 6, 6});
    const auto letters = [](int count) {
        // Holds four names, so `count` must not exceed 4. The boxes are those of the region's four
        // glyphs.
        static const char* const names[] = {"a", "b", "c", "d"};
        std::vector<testing::BoxedSymbol> symbols;
        for (int k = 0; k < count; ++k) symbols.push_back({names[k], {20 * k, 20, 16, 30}});
        return symbols;
    };
    struct Case {
        const char* name;
        TextRegion region;
        std::vector<testing::BoxedSymbol> read;
        const char* expected;
    };
    std::vector<testing::BoxedSymbol> withHyphen = letters(4);
    withHyphen.push_back({"-", {99, 30, 8, 10}});
    // "ab" ends at x = 36 with two glyphs still before the dot, so the dot is not this label's to
    // close. The hyphen's box lies over the dot, which therefore counts as read and is not added
    // again.
    const std::vector<Case> cases = {
        {"left out", dotted, letters(4), "abcd|\u00B7"},
        {"read as a hyphen", dotted, withHyphen, "abcd-"},
        {"a label of the region's first words", dotted, letters(2), "ab"},
        {"no dot ending the region", wordOfGlyphs(0, 4), letters(4), "abcd"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label = {testing::boxedWord(c.read)};
        // Changes the label in place; the bar in the expected text shows the dot added as a word
        // of its own.
        MiddleDotRegions::readTrailingDot(label, c.region);
        EXPECT_EQ(testing::labelText(label, "|"), c.expected) << c.name;
    }
}

} // namespace middleDotRegionsTest
} // namespace
} // namespace kelvora
