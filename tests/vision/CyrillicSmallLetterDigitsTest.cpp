#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/CyrillicSmallLetterDigits.h"

namespace kelvora {
namespace {
namespace cyrillicSmallLetterDigitsTest {

// Shapes as blocks from their top left corner: a "3" as tall as the figures (30 px), the same
// bars a small letter's height (22 px), a "1", and a ring a third of a figure's height.
using Shape = std::vector<PixelRect>;
const Shape three = {{0, 0, 16, 3}, {0, 13, 16, 3}, {0, 27, 16, 3}, {13, 0, 3, 30}};
const Shape small = {{0, 0, 14, 3}, {0, 9, 14, 3}, {0, 19, 14, 3}, {11, 0, 3, 22}};
const Shape one = {{6, 0, 3, 30}};
const Shape ring = {{0, 0, 10, 3}, {0, 0, 3, 10}, {7, 0, 3, 10}, {0, 7, 10, 3}};
// A small letter's stem under one dot or two, as tall together as a figure.
const Shape dotted = {{6, 0, 3, 3}, {6, 7, 3, 23}};
const Shape twoDots = {{3, 0, 3, 3}, {9, 0, 3, 3}, {6, 7, 3, 23}};

struct Glyph {
    const char* read;  // the symbol the engine read on the glyph
    const Shape* shape;
    int gap;    // blank columns before it
    int drop;   // rows from the figures' top to the glyph's
    bool word;  // a new word starts at the glyph
};

// The glyphs drawn on one line, each read as one symbol in a box around its ink.
std::string mended(const std::vector<Glyph>& glyphs,
                   void (*mend)(std::vector<RecognizedWord>&, Pix*) = &CyrillicSmallLetterDigits::mend) {
    std::vector<PixelRect> blocks;
    std::vector<RecognizedWord> label;
    int x = 10;
    for (const auto& g : glyphs) {
        x += g.gap;
        PixelRect box;
        for (PixelRect b : *g.shape) {
            b.x += x, b.y += 10 + g.drop;
            blocks.push_back(b);
            box = box.united(b);
        }
        if (g.word || label.empty()) label.emplace_back();
        label.back().symbols.push_back({g.read, box, 0.9f});
        label.back().fitToSymbols();
        x = box.right();
    }
    auto gray = testing::inkBlocks(x + 20, 60, blocks);
    mend(label, gray.get());
    return testing::labelText(label, "|");
}

TEST(CyrillicSmallLetterDigitsTest, AFigureOnASmallLettersInkIsThatLetter) {
    struct Case {
        const char* name;
        std::vector<Glyph> glyphs;
        const char* expected;
    };
    const Case cases[] = {
        {"run into the figure a space before", {{"3", &three, 0, 0, true}, {"3", &small, 12, 8, false}, {"1", &one, 12, 0, true}, {"1", &one, 2, 0, false}},
         "3|\u0437|11"},
        {"a space from the figures on both sides, all read as one word",
         {{"3", &three, 0, 0, true}, {"3", &small, 12, 8, false}, {"1", &one, 12, 0, false}}, "3|\u0437|1"},
        {"set tight to the figure", {{"3", &three, 0, 0, true}, {"3", &small, 2, 8, false}, {"1", &one, 12, 0, true}}, "3\u0437|1"},
        {"an o", {{"1", &one, 0, 0, true}, {"0", &small, 12, 8, false}}, "1|\u043E"},
        {"figures all of one height", {{"3", &three, 0, 0, true}, {"3", &three, 12, 0, false}, {"1", &one, 12, 0, true}}, "33|1"},
        {"a raised ring", {{"1", &one, 0, 0, true}, {"0", &ring, 2, 0, false}}, "10"},
        {"no figure beside it", {{"3", &small, 0, 8, true}}, "3"},
        {"a small figure off the figures' foot", {{"1", &one, 0, 0, true}, {"3", &small, 12, 0, true}}, "1|3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mended(c.glyphs), c.expected);
    }
}

TEST(CyrillicSmallLetterDigitsTest, ABoxSlippedToTheEdgeOfAGlyphIsNotMeasured) {
    // The engine's box of the first "3" is one column at the small letter's left edge.
    std::vector<PixelRect> blocks;
    for (PixelRect b : three) blocks.push_back({b.x + 10, b.y + 10, b.width, b.height});
    for (PixelRect b : small) blocks.push_back({b.x + 40, b.y + 18, b.width, b.height});
    blocks.push_back({70, 10, 3, 30});
    RecognizedWord w, figure;
    w.symbols = {{"3", {40, 18, 1, 22}, 0.9f}, {"3", {40, 18, 14, 22}, 0.9f}};
    w.fitToSymbols();
    figure.symbols = {{"1", {70, 10, 3, 30}, 0.9f}};
    figure.fitToSymbols();
    std::vector<RecognizedWord> label{w, figure};
    auto gray = testing::inkBlocks(90, 60, blocks);
    CyrillicSmallLetterDigits::mend(label, gray.get());
    EXPECT_EQ(testing::labelText(label, "|"), "3|\u0437|1");
}

TEST(CyrillicSmallLetterDigitsTest, AOneUnderADotIsTheDottedLetter) {
    struct Case {
        const char* name;
        std::vector<Glyph> glyphs;
        const char* expected;
    };
    const Case cases[] = {
        {"run into the number after it", {{"1", &dotted, 0, 0, true}, {"2", &three, 12, 0, false}, {"1", &one, 4, 0, false}, {"2", &three, 4, 0, false}},
         "\u0456|212"},
        {"a word of its own", {{"1", &dotted, 0, 0, true}, {"2", &three, 12, 0, true}}, "\u0456|2"},
        {"two dots", {{"1", &twoDots, 0, 0, true}, {"3", &three, 12, 0, true}}, "\u0457|3"},
        {"a figure one stays", {{"1", &one, 0, 0, true}, {"2", &three, 4, 0, false}}, "12"},
        {"inside a number it stays", {{"2", &three, 0, 0, true}, {"1", &dotted, 4, 0, false}}, "21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mended(c.glyphs, &CyrillicSmallLetterDigits::restoreDottedLetters), c.expected);
    }
}

} // namespace cyrillicSmallLetterDigitsTest
} // namespace
} // namespace kelvora
