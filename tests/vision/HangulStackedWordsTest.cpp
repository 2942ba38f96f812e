#include <gtest/gtest.h>

#include <vector>

#include "DrawnScreens.h"
#include "vision/text/HangulStackedWords.h"

namespace kelvora {
namespace {

TextRegion stackedRegionOf(const std::vector<PixelRect>& glyphs) {
    TextRegion r;
    r.glyphs = glyphs;
    for (const auto& g : glyphs) r.box = r.box.united(g);
    r.glyphHeight = r.box.height;
    return r;
}

TEST(HangulStackedWordsTest, JoinsTheRowsOfADisplayWordFoundApart) {
    struct Case {
        const char* name;
        std::vector<TextRegion> found;
        std::vector<PixelRect> boxes;  // of the regions after
    };
    const Case cases[] = {
        // "뉴스": the leads "ㄴ", "ㅅ" over the vowels "ㅠ", "ㅡ", the rows overlapping a little.
        {"leadsOverVowels",
         {stackedRegionOf({{70, 250, 51, 29}, {133, 251, 61, 40}}), stackedRegionOf({{62, 286, 66, 34}, {131, 302, 66, 10}})},
         {{62, 250, 135, 70}}},
        // "알람": the last syllable's tail "ㅁ" alone under the line, a few pixels of ground between.
        {"tailUnderLastSyllable",
         {stackedRegionOf({{453, 185, 50, 43}, {511, 182, 27, 48}, {545, 187, 52, 48}, {601, 182, 27, 57}}),
          stackedRegionOf({{555, 242, 61, 34}})},
         {{453, 182, 175, 94}}},
        // "금" alone at a large size: the tail "ㅁ" a band of ground under "그".
        {"tailUnderLoneSyllable",
         {stackedRegionOf({{936, 406, 80, 42}}), stackedRegionOf({{946, 458, 62, 32}})},
         {{936, 406, 80, 84}}},
        // Two lines of one syllable each: the pair stands twice as tall as wide.
        {"linesOfOneSyllable",
         {stackedRegionOf({{100, 40, 44, 44}}), stackedRegionOf({{102, 96, 40, 44}})},
         {{100, 40, 44, 44}, {102, 96, 40, 44}}},
        // An underline under a syllable.
        {"underline",
         {stackedRegionOf({{100, 40, 80, 42}}), stackedRegionOf({{100, 90, 80, 3}})},
         {{100, 40, 80, 42}, {100, 90, 80, 3}}},
        // Two lines of a list set tight: each line is as tall as the other.
        {"tightLinesOfAList",
         {stackedRegionOf({{100, 40, 38, 33}, {145, 38, 12, 36}, {170, 42, 46, 28}}),
          stackedRegionOf({{110, 76, 49, 33}, {170, 76, 48, 33}})},
         {{100, 38, 116, 36}, {110, 76, 108, 33}}},
        // A caption under a title, a fifth of the title's height apart.
        {"captionUnderTitle",
         {stackedRegionOf({{60, 100, 200, 50}}), stackedRegionOf({{60, 160, 150, 24}})},
         {{60, 100, 200, 50}, {60, 160, 150, 24}}},
        // A value at the row's other end.
        {"otherColumns",
         {stackedRegionOf({{100, 40, 120, 40}}), stackedRegionOf({{400, 78, 60, 30}})},
         {{100, 40, 120, 40}, {400, 78, 60, 30}}},
        // A long line over a short one: no word of a few syllables.
        {"longLine",
         {stackedRegionOf({{60, 100, 600, 40}}), stackedRegionOf({{60, 141, 580, 20}})},
         {{60, 100, 600, 40}, {60, 141, 580, 20}}},
    };
    for (const auto& c : cases) {
        const auto joined = HangulStackedWords::join(c.found);
        std::vector<PixelRect> boxes;
        std::size_t glyphs = 0, found = 0;
        for (const auto& r : joined) boxes.push_back(r.box), glyphs += r.glyphs.size();
        for (const auto& r : c.found) found += r.glyphs.size();
        EXPECT_EQ(boxes, c.boxes) << c.name;
        EXPECT_EQ(glyphs, found) << c.name;
    }
}

TEST(HangulStackedWordsTest, JoinedWordKeepsItsGlyphsInReadingOrderAtTheCellsHeight) {
    const auto joined = HangulStackedWords::join(
        {stackedRegionOf({{70, 250, 51, 29}, {133, 251, 61, 40}}), stackedRegionOf({{62, 286, 66, 34}, {131, 302, 66, 10}})});
    ASSERT_EQ(joined.size(), 1u);
    std::vector<int> xs;
    for (const auto& g : joined[0].glyphs) xs.push_back(g.x);
    EXPECT_EQ(xs, (std::vector<int>{62, 70, 131, 133}));
    EXPECT_EQ(joined[0].glyphHeight, 70);
}

// Display words of leads over flat vowels and of a tail under the line, in both faces, at the
// weight whose strokes leave the widest band of ground between the rows.
TEST(HangulStackedWordsTest, ReadsDrawnDisplayWordsOfStackedSyllables) {
    const testing::ScreenSpec spec{"hangul-stacked-words", {"ko-KR", "en-US"}, "light",
                                   {{"\uB274\uC2A4", "display", "noto-sans-cjk-kr", 600, 96, 7, false},
                                    {"\uB274\uC2A4", "display", "noto-serif-cjk-kr", 600, 108, 7, false},
                                    {"\uC54C\uB78C", "display", "noto-sans-cjk-kr", 600, 120, 7, false}}};
    EXPECT_EQ(testing::linesRead(spec), "'\uB274\uC2A4' '\uB274\uC2A4' '\uC54C\uB78C' ");
}

// A lone syllable whose tail the region finder found apart, at a short label's size.
TEST(HangulStackedWordsTest, ReadsADrawnLoneSyllableWithItsTailApart) {
    const testing::ScreenSpec spec{"hangul-lone-tail", {"ko-KR", "en-US"}, "light",
                                   {{"\uAE08", "short", "noto-sans-cjk-kr", 700, 96, 7, false}}};
    EXPECT_EQ(testing::linesRead(spec), "'\uAE08' ");
}

}  // namespace
}  // namespace kelvora
