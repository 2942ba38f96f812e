#include <gtest/gtest.h>

#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/SpacedPunctuationRegions.h"

namespace kelvora {
namespace {
// Named: the vision tests build in one unit, where plain helper names would clash.
namespace spacedPunctuationRegionsTest {

// `glyphs` glyphs `height` px tall on the baseline y = 50 + `lower`, 16 px wide and 20 px apart,
// from `x` on.
TextRegion wordAt(int x, int glyphs, int height = 30, int lower = 0) {
    TextRegion r;
    for (int k = 0; k < glyphs; ++k) r.glyphs.push_back({x + 20 * k, 50 + lower - height, 16, height});
    for (const auto& g : r.glyphs) r.box = r.box.united(g);
    r.glyphHeight = height;
    return r;
}

// As `wordAt`, a capital and then small letters two thirds as tall ("Dans").
TextRegion wordOfLetters(int x, int glyphs) {
    TextRegion r = wordAt(x, glyphs);
    for (std::size_t k = 1; k < r.glyphs.size(); ++k) r.glyphs[k] = {r.glyphs[k].x, 30, 16, 20};
    return r;
}

TextRegion markAt(const PixelRect& box, bool colon) {
    TextRegion r;
    r.box = box;
    r.glyphs = {box};
    r.glyphHeight = box.height;
    r.colon = colon;
    return r;
}

TEST(SpacedPunctuationRegionsTest, JoinsTwoWordsOfALineAcrossALoneColonOrMiddleDot) {
    struct Case {
        const char* name;
        TextRegion left, mark, right;
        std::size_t regions;
    };
    // The left word ends at x = 76; the mark stands a word space after it.
    const std::vector<Case> cases = {
        {"a colon on the baseline after a word", wordOfLetters(0, 4), markAt({96, 30, 6, 20}, true), wordAt(120, 3), 1},
        {"a time picker's colon between figures", wordAt(0, 4), markAt({96, 30, 6, 20}, true), wordAt(120, 3), 2},
        {"a middle dot halfway up", wordAt(0, 4), markAt({96, 32, 6, 6}, false), wordAt(120, 3), 1},
        {"small letters before figures", wordAt(0, 4, 22), markAt({96, 36, 6, 6}, false), wordAt(120, 3), 1},
        {"a stop on the baseline", wordAt(0, 4), markAt({96, 44, 6, 6}, false), wordAt(120, 3), 2},
        {"a colon off the baseline", wordOfLetters(0, 4), markAt({96, 14, 6, 20}, true), wordAt(120, 3), 2},
        {"a mark tight against the word", wordAt(0, 4), markAt({77, 32, 6, 6}, false), wordAt(120, 3), 2},
        {"words far apart", wordAt(0, 4), markAt({96, 32, 6, 6}, false), wordAt(160, 3), 2},
        {"words of two lines", wordAt(0, 4), markAt({96, 32, 6, 6}, false), wordAt(120, 3, 30, 12), 2},
        {"words of two sizes", wordAt(0, 4, 14), markAt({96, 40, 4, 4}, false), wordAt(120, 3, 30), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto joined = SpacedPunctuationRegions::join(nullptr, {c.left, c.mark, c.right});
        const std::size_t expected = c.regions == 1 ? 1 : 3;
        ASSERT_EQ(joined.size(), expected);
        if (expected == 1) {
            EXPECT_EQ(joined.front().box, c.left.box.united(c.mark.box).united(c.right.box));
            EXPECT_EQ(joined.front().glyphs.size(), c.left.glyphs.size() + 1 + c.right.glyphs.size());
            EXPECT_FALSE(joined.front().colon);
        }
    }
}

TEST(SpacedPunctuationRegionsTest, JoinsOnAcrossASecondMark) {
    // "lun. · 8 sept. · 7 h": three words and two dots of one line, given in no order.
    const std::vector<TextRegion> regions = {wordAt(240, 2), markAt({96, 32, 6, 6}, false), wordAt(0, 4),
                                             markAt({216, 32, 6, 6}, false), wordAt(120, 4)};
    const auto joined = SpacedPunctuationRegions::join(nullptr, regions);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined.front().box, (PixelRect{0, 20, 276, 30}));
    EXPECT_EQ(joined.front().glyphs.size(), 12u);
}

TEST(SpacedPunctuationRegionsTest, JoinsTwoWordsOfALineAcrossASpacedDashInTheInk) {
    struct Case {
        const char* name;
        std::vector<PixelRect> between;
        std::size_t regions;
    };
    // The left word ends at x = 76, the right one starts at x = 150.
    const std::vector<Case> cases = {
        {"an em dash halfway up", {{88, 36, 50, 3}}, 1},
        {"an en dash", {{98, 36, 30, 3}}, 1},
        {"nothing between", {}, 2},
        {"a rule on the baseline", {{88, 48, 50, 3}}, 2},
        {"a dash tight against the word", {{77, 36, 50, 3}}, 2},
        {"a dash and a dot", {{88, 36, 30, 3}, {130, 34, 6, 6}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TextRegion> regions = {wordAt(0, 4), wordAt(150, 3)};
        std::vector<PixelRect> ink = c.between;
        for (const auto& r : regions) ink.insert(ink.end(), r.glyphs.begin(), r.glyphs.end());
        const PixPtr pix = testing::inkBlocks(260, 80, ink);
        const auto joined = SpacedPunctuationRegions::join(pix.get(), regions);
        ASSERT_EQ(joined.size(), c.regions);
        if (c.regions == 1) {
            EXPECT_EQ(joined.front().box, (PixelRect{0, 20, 206, 30}));
            EXPECT_EQ(joined.front().glyphs.size(), 8u);
        }
    }
    EXPECT_EQ(SpacedPunctuationRegions::join(nullptr, {wordAt(0, 4), wordAt(150, 3)}).size(), 2u);
}

} // namespace spacedPunctuationRegionsTest
} // namespace
} // namespace kelvora
