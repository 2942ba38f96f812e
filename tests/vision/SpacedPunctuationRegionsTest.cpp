/*
 * Checks which neighbouring regions SpacedPunctuationRegions::join merges into one. The first two
 * tests pass words and marks as regions with a null picture, so boxes, glyphs and colon flags
 * alone decide. The third leaves the dash out of the regions and draws it in the picture, where
 * join has to find it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vision/InkBlocks.h"
#include "vision/EngineWords.h"
#include "vision/text/PixPtr.h"
#include "vision/text/SpacedPunctuationRegions.h"

namespace kelvora {
namespace {
// Named: the unity build compiles the vision tests in one unit, where plain helper names would clash.
namespace spacedPunctuationRegionsTest {

using testing::wordOfGlyphs;

// As `wordOfGlyphs`, a capital and then small letters two thirds as tall ("Dans").
TextRegion wordOfLetters(int x, int glyphs) {
    TextRegion r = wordOfGlyphs(x, glyphs);
    // The small letters end on row 50 like the capital, which keeps the baseline. Their lower tops
    // are all that sets this word apart from a row of equally tall figures in the first two colon
    // cases.
    for (std::size_t k = 1; k < r.glyphs.size(); ++k) r.glyphs[k] = {r.glyphs[k].x, 30, 16, 20};
    return r;
}

TextRegion markAt(const PixelRect& box, bool colon) {
    TextRegion r = testing::regionOfGlyphs({box});
    r.colon = colon;
    return r;
}

TEST(SpacedPunctuationRegionsTest, JoinsTwoWordsOfALineAcrossALoneColonOrMiddleDot) {
    struct Case {
        const char* name;
        // With the right word at 120, a 6 px mark at 96 has 20 px before it and 18 px after. Words
        // on rows 20 to 50 have their middle at 35, so a dot on rows 32 to 38 sits exactly
        // halfway.
        TextRegion left, mark, right;
        bool joins;
    };
    // The left word ends at x = 76; the mark stands a word space after it.
    const std::vector<Case> cases = {
        {"a colon on the baseline after a word", wordOfLetters(0, 4), markAt({96, 30, 6, 20}, true), wordOfGlyphs(120, 3), true},
        {"a time picker's colon between figures", wordOfGlyphs(0, 4), markAt({96, 30, 6, 20}, true), wordOfGlyphs(120, 3), false},
        {"a middle dot halfway up", wordOfGlyphs(0, 4), markAt({96, 32, 6, 6}, false), wordOfGlyphs(120, 3), true},
        {"small letters before figures", wordOfGlyphs(0, 4, 22), markAt({96, 36, 6, 6}, false), wordOfGlyphs(120, 3), true},
        {"a stop on the baseline", wordOfGlyphs(0, 4), markAt({96, 44, 6, 6}, false), wordOfGlyphs(120, 3), false},
        {"a colon off the baseline", wordOfLetters(0, 4), markAt({96, 14, 6, 20}, true), wordOfGlyphs(120, 3), false},
        {"a mark tight against the word", wordOfGlyphs(0, 4), markAt({77, 32, 6, 6}, false), wordOfGlyphs(120, 3), false},
        {"words far apart", wordOfGlyphs(0, 4), markAt({96, 32, 6, 6}, false), wordOfGlyphs(160, 3), false},
        {"words of two lines", wordOfGlyphs(0, 4), markAt({96, 32, 6, 6}, false), wordOfGlyphs(120, 3, 30, 12), false},
        {"words of two sizes", wordOfGlyphs(0, 4, 14), markAt({96, 40, 4, 4}, false), wordOfGlyphs(120, 3, 30), false},
    };
    std::vector<testing::RowJoinCase> rows;
    for (const auto& c : cases) {
        const PixelRect &l = c.left.box, &m = c.mark.box, &r = c.right.box;
        rows.push_back({c.name, {c.left, c.mark, c.right}, c.joins ? std::vector<PixelRect>{l.united(m).united(r)} : std::vector<PixelRect>{l, m, r}});
    }
    testing::expectRowJoins(rows, [](const std::vector<TextRegion>& found) { return SpacedPunctuationRegions::join(nullptr, found); });
    // A colon spaced after a word is no clock's colon.
    for (const auto& c : cases) {
        if (!c.joins) continue;
        const auto joined = SpacedPunctuationRegions::join(nullptr, {c.left, c.mark, c.right});
        // The colon case goes in with the mark's flag set, so the merged region has to drop it.
        EXPECT_TRUE(joined.size() == 1 && !joined.front().colon) << c.name;
    }
}

TEST(SpacedPunctuationRegionsTest, JoinsOnAcrossASecondMark) {
    // "lun. · 8 sept. · 7 h": three words and two dots of one line, given in no order.
    const std::vector<TextRegion> regions = {wordOfGlyphs(240, 2), markAt({96, 32, 6, 6}, false), wordOfGlyphs(0, 4),
                                             markAt({216, 32, 6, 6}, false), wordOfGlyphs(120, 4)};
    // By x the regions run word, dot, word, dot, word, so the result must not depend on the order
    // given, and a joined pair has to be open to a further join.
    const auto joined = SpacedPunctuationRegions::join(nullptr, regions);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined.front().box, (PixelRect{0, 20, 276, 30}));
    // Words of 4, 4 and 2 glyphs and the two dots make 12.
    EXPECT_EQ(joined.front().glyphs.size(), 12u);
}

TEST(SpacedPunctuationRegionsTest, JoinsTwoWordsOfALineAcrossASpacedDashInTheInk) {
    struct Case {
        const char* name;
        std::vector<PixelRect> between;
        // One region when the dash joins the words, two when they stay apart. The em dash at 88 to
        // 138 leaves 12 px on both sides and the en dash 22 px, while the dash at 77 stands 1 px
        // off the left word.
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
        const std::vector<TextRegion> regions = {wordOfGlyphs(0, 4), wordOfGlyphs(150, 3)};
        // The dash goes into the picture only, so the regions passed to join hold no trace of it.
        std::vector<PixelRect> ink = c.between;
        for (const auto& r : regions) ink.insert(ink.end(), r.glyphs.begin(), r.glyphs.end());
        const PixPtr pix = testing::inkBlocks(260, 80, ink);
        const auto joined = SpacedPunctuationRegions::join(pix.get(), regions);
        ASSERT_EQ(joined.size(), c.regions);
        if (c.regions == 1) {
            EXPECT_EQ(joined.front().box, (PixelRect{0, 20, 206, 30}));
            // The words bring 4 and 3 glyphs; the eighth is the dash, which join adds from the
            // ink.
            EXPECT_EQ(joined.front().glyphs.size(), 8u);
        }
    }
    // Without a picture there is no ink to find a dash in, and the two words come back apart.
    EXPECT_EQ(SpacedPunctuationRegions::join(nullptr, {wordOfGlyphs(0, 4), wordOfGlyphs(150, 3)}).size(), 2u);
}

} // namespace spacedPunctuationRegionsTest
} // namespace
} // namespace kelvora
