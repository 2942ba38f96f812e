#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "DrawnScreens.h"
#include "EngineWords.h"
#include "InkBlocks.h"
#include "vision/text/HangulStackedWords.h"

namespace kelvora {
namespace {

using testing::operator+;
using testing::regionOfGlyphs;

TEST(HangulStackedWordsTest, JoinsTheRowsOfADisplayWordFoundApart) {
    const std::vector<testing::RowJoinCase> cases = {
        // "뉴스": the leads "ㄴ", "ㅅ" over the vowels "ㅠ", "ㅡ", the rows overlapping a little.
        {"leadsOverVowels",
         {regionOfGlyphs({{70, 250, 51, 29}, {133, 251, 61, 40}}), regionOfGlyphs({{62, 286, 66, 34}, {131, 302, 66, 10}})},
         {{62, 250, 135, 70}}},
        // "알람": the last syllable's tail "ㅁ" alone under the line, a few pixels of ground between.
        {"tailUnderLastSyllable",
         {regionOfGlyphs({{453, 185, 50, 43}, {511, 182, 27, 48}, {545, 187, 52, 48}, {601, 182, 27, 57}}),
          regionOfGlyphs({{555, 242, 61, 34}})},
         {{453, 182, 175, 94}}},
        // "금" alone at a large size: the tail "ㅁ" a band of ground under "그".
        {"tailUnderLoneSyllable",
         {regionOfGlyphs({{936, 406, 80, 42}}), regionOfGlyphs({{946, 458, 62, 32}})},
         {{936, 406, 80, 84}}},
        // Two lines of one syllable each: the pair stands twice as tall as wide.
        {"linesOfOneSyllable",
         {regionOfGlyphs({{100, 40, 44, 44}}), regionOfGlyphs({{102, 96, 40, 44}})},
         {{100, 40, 44, 44}, {102, 96, 40, 44}}},
        // An underline under a syllable.
        {"underline",
         {regionOfGlyphs({{100, 40, 80, 42}}), regionOfGlyphs({{100, 90, 80, 3}})},
         {{100, 40, 80, 42}, {100, 90, 80, 3}}},
        // Two lines of a list set tight: each line is as tall as the other.
        {"tightLinesOfAList",
         {regionOfGlyphs({{100, 40, 38, 33}, {145, 38, 12, 36}, {170, 42, 46, 28}}),
          regionOfGlyphs({{110, 76, 49, 33}, {170, 76, 48, 33}})},
         {{100, 38, 116, 36}, {110, 76, 108, 33}}},
        // A caption under a title, a fifth of the title's height apart.
        {"captionUnderTitle",
         {regionOfGlyphs({{60, 100, 200, 50}}), regionOfGlyphs({{60, 160, 150, 24}})},
         {{60, 100, 200, 50}, {60, 160, 150, 24}}},
        // A value at the row's other end.
        {"otherColumns",
         {regionOfGlyphs({{100, 40, 120, 40}}), regionOfGlyphs({{400, 78, 60, 30}})},
         {{100, 40, 120, 40}, {400, 78, 60, 30}}},
        // A long line over a short one: no word of a few syllables.
        {"longLine",
         {regionOfGlyphs({{60, 100, 600, 40}}), regionOfGlyphs({{60, 141, 580, 20}})},
         {{60, 100, 600, 40}, {60, 141, 580, 20}}},
    };
    testing::expectRowJoins(cases, HangulStackedWords::join);
}

TEST(HangulStackedWordsTest, JoinedWordKeepsItsGlyphsInReadingOrderAtTheCellsHeight) {
    const auto joined = HangulStackedWords::join(
        {regionOfGlyphs({{70, 250, 51, 29}, {133, 251, 61, 40}}), regionOfGlyphs({{62, 286, 66, 34}, {131, 302, 66, 10}})});
    ASSERT_EQ(joined.size(), 1u);
    std::vector<int> xs;
    for (const auto& g : joined[0].glyphs) xs.push_back(g.x);
    EXPECT_EQ(xs, (std::vector<int>{62, 70, 131, 133}));
    EXPECT_EQ(joined[0].glyphHeight, 70);
}

// "금" in bold at a large size: "ㄱ" over "ㅡ", and under them the tail "ㅁ", whose outline the
// region finder dropped as a frame, found as the edge of its counter alone.
TEST(HangulStackedWordsTest, TakesACounterFoundUnderASyllableForItsTail) {
    const std::vector<PixelRect> leadAndVowel{{51, 10, 60, 12}, {97, 10, 14, 30}, {42, 40, 78, 12}};
    const std::vector<PixelRect> outline{{51, 60, 60, 10}, {51, 82, 60, 10}, {51, 60, 14, 32}, {97, 60, 14, 32}};
    const TextRegion upper = regionOfGlyphs({{41, 9, 80, 44}}), counter = regionOfGlyphs({{64, 69, 34, 14}});
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        std::vector<TextRegion> found;
        std::vector<PixelRect> boxes;
    };
    const std::vector<Case> cases = {
        {"counterUnderSyllable", leadAndVowel + outline, {upper, counter}, {{41, 9, 80, 84}}},
        // Nothing over the outline for it to be a tail of.
        {"counterAlone", outline, {counter}, {{64, 69, 34, 14}}},
        // Ink, not ground, under the small region: no counter.
        {"filledOutline", leadAndVowel + std::vector<PixelRect>{{51, 60, 60, 32}}, {upper, counter}, {{41, 9, 80, 44}, {64, 69, 34, 14}}},
    };
    std::vector<testing::RowJoinCase> joins;
    std::vector<PixPtr> grays;
    for (const auto& c : cases) joins.push_back({c.name, c.found, c.boxes}), grays.push_back(testing::inkBlocks(160, 130, c.ink));
    // The cases are joined in their order: the k-th call reads the k-th gray.
    std::size_t k = 0;
    testing::expectRowJoins(joins, [&](const std::vector<TextRegion>& found) {
        return HangulStackedWords::join(HangulStackedWords::outlineCounters(grays[k++].get(), found));
    });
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
