#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/HanLatinSpaces.h"

namespace kelvora {

namespace {

// Glyphs 21 px tall, 13 wide, each after the gap before it (the first's is its left edge), and a
// word over them of one symbol per character, each box on its glyph.
struct DrawnWord {
    std::vector<PixelRect> glyphs;
    RecognizedWord word;
};

DrawnWord drawn(const std::string& text, const std::vector<int>& gaps) {
    DrawnWord d;
    const auto characters = text::codePoints(text);
    int x = 0;
    for (std::size_t k = 0; k < characters.size(); ++k) {
        x += gaps[k];
        d.glyphs.push_back({x, 100, 13, 21});
        d.word.symbols.emplace_back(text::fromCodePoints(std::u32string(1, characters[k])), d.glyphs.back(), 0.9f);
        x += 13;
    }
    d.word.fitToSymbols();
    d.word.confidence = 0.9f;
    return d;
}

} // namespace

TEST(HanLatinSpacesTest, SpacesTheWordWhereItsInkPartsPlainly) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> gaps;
        std::string expected;
    };
    const Case cases[] = {
        {"codeAndWord", "4KHDR", {100, 1, 6, 2, 1}, "4K HDR"},
        {"lettersBeforeFigures", "CI1172", {100, 2, 7, 2, 3, 2}, "CI 1172"},
        // Glyphs that touch run into one column; their boxes tell the side of the gap.
        {"touchingGlyphs", "4GLTE", {100, -2, 7, -2, 1}, "4G LTE"},
        // Gaps alike all along: one word.
        {"evenGaps", "4KHDR", {100, 2, 3, 2, 2}, "4KHDR"},
        // Not plainly wider than the glyphs' other gaps.
        {"nearAsWideElsewhere", "4KHDR", {100, 5, 6, 2, 1}, "4KHDR"},
        // Narrow beside the glyphs' height.
        {"narrowGap", "4KHDR", {100, 1, 3, 1, 1}, "4KHDR"},
        // Between two figures the margins of a "1" part them as wide.
        {"betweenFigures", "1172", {100, 1, 7, 1}, "1172"},
        // A single symbol on one side.
        {"oneSymbolAside", "4KHDR", {100, 7, 1, 2, 1}, "4KHDR"},
        // Three symbols are too few to part.
        {"short", "5GB", {100, 7, 1}, "5GB"},
        // The comma that ends a clause is no part of the word's ink.
        {"clauseEndingComma", "112GB\uFF0C", {100, 1, 1, 6, 1, 1}, "112 GB\uFF0C"},
        // A word with Han is Han's stages' to space.
        {"withHan", "4K支持", {100, 1, 7, 1}, "4K支持"},
    };
    for (const auto& c : cases) {
        const auto d = drawn(c.text, c.gaps);
        std::vector<RecognizedWord> label = {d.word};
        HanLatinSpaces::mend(label, d.glyphs);
        ASSERT_EQ(label.size(), 1u) << c.name;
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

TEST(HanLatinSpacesTest, LeavesTheSpacesOfHanCellsAtTheWordsEnds) {
    auto d = drawn("4KHDR", {100, 1, 6, 2, 1});
    RecognizedWord& w = d.word;
    w.symbols.insert(w.symbols.begin(), RecognizedSymbol(" ", {92, 100, 6, 21}, 0.9f));
    w.rejoinText();
    w.inkLeft = 100;
    w.inkRight = w.box.right();
    std::vector<RecognizedWord> label = {w};
    HanLatinSpaces::mend(label, d.glyphs);
    EXPECT_EQ(label[0].text, " 4K HDR");
    ASSERT_EQ(label[0].symbols.size(), 7u);
    // The space stands over the gap of the ink.
    EXPECT_EQ(label[0].symbols[3].box.x, d.glyphs[1].right());
    EXPECT_EQ(label[0].symbols[3].box.right(), d.glyphs[2].x);
}

TEST(HanLatinSpacesTest, TrustsAColumnForEachSymbolOverStrayBoxes) {
    auto d = drawn("4KHDR", {100, 1, 6, 2, 1});
    // The engine put the first three symbols' boxes on the first glyph.
    d.word.symbols[1].box = d.word.symbols[2].box = d.glyphs[0];
    std::vector<RecognizedWord> label = {d.word};
    HanLatinSpaces::mend(label, d.glyphs);
    EXPECT_EQ(label[0].text, "4K HDR");
}

TEST(HanLatinSpacesTest, GivesABoxOverTheGapToTheSideWhereFiguresAndLettersPart) {
    // "1" and "2" touch, and the engine boxed the "2" about the middle of the gap after it.
    auto d = drawn("112GB", {100, 1, -2, 6, 2});
    d.word.symbols[2].box = {133, 100, 16, 21};
    std::vector<RecognizedWord> label = {d.word};
    HanLatinSpaces::mend(label, d.glyphs);
    EXPECT_EQ(label[0].text, "112 GB");
}

TEST(HanLatinSpacesTest, JoinsAPercentSignSetTightToItsFigure) {
    struct Case {
        const char* name;
        std::string before;
        int gap;  // between the ink of the word's last glyph and the sign's
        std::string expected;
        double widestGap = 0.1;  // of the sign's height, 21 px
    };
    const Case cases[] = {
        {"touching", "15", 0, "15%"},
        {"a pixel apart", "15", 1, "15%"},
        // A space's width off the figure, or after no figure: left as read.
        {"a space apart", "15", 6, "15 %"},
        {"after a Han glyph", "\u5347", 0, "\u5347 %"},
        // An alphabet's face leaves a figure's bearing wider than Han's, a word space wider still.
        {"an alphabet's bearing", "71", 4, "71%", 0.25},
        {"an alphabet's word space", "71", 8, "71 %", 0.25},
    };
    for (const auto& c : cases) {
        auto d = drawn(c.before, std::vector<int>(text::codePoints(c.before).size(), 1));
        const PixelRect percent{d.glyphs.back().right() + c.gap, 100, 13, 21};
        d.glyphs.push_back(percent);
        RecognizedWord sign;
        sign.symbols.emplace_back("%", percent, 0.9f);
        sign.fitToSymbols();
        std::vector<RecognizedWord> label = {d.word, sign};
        HanLatinSpaces::joinPercentSigns(label, d.glyphs, c.widestGap);
        std::string reading;
        for (const auto& w : label) reading += (reading.empty() ? "" : " ") + w.text;
        EXPECT_EQ(reading, c.expected) << c.name;
    }
}

} // namespace kelvora
