#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HanFigureUnits.h"

namespace kelvora {
namespace {

using testing::BoxedSymbol;
using testing::boxedWord;

// "350 克" on a line at y = 30: digits 50 px tall and 30 wide, the unit a 60 px cell a space after
// them that stands above and below the digits.
const PixelRect gramCell{130, 25, 60, 60};
const std::vector<PixelRect> gramFigureInk = {{10, 30, 30, 50}, {44, 30, 30, 50}, {78, 30, 30, 50}};
const std::vector<BoxedSymbol> gramFigureSymbols = {{"3", {10, 30, 30, 50}}, {"5", {44, 30, 30, 50}}, {"0", {78, 30, 30, 50}}};

TextRegion figureLine(std::vector<PixelRect> glyphs, std::vector<PixelRect> peeled = {}) {
    TextRegion region;
    for (const auto& g : glyphs) region.box = region.box.united(g);
    region.glyphs = std::move(glyphs);
    region.glyphHeight = 50;
    region.peeledIcons = std::move(peeled);
    return region;
}

std::vector<PixelRect> figureWithCell(const PixelRect& cell) {
    auto ink = gramFigureInk;
    ink.push_back(cell);
    return ink;
}

TEST(HanFigureUnitsTest, FindsTheUnitCellAfterAFigure) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        TextRegion region;
        bool found;
    };
    const PixelRect capital{130, 30, 50, 50};
    const Case cases[] = {
        // The unit read as letters, or as a wide digit.
        {"letters", {boxedWord(gramFigureSymbols), boxedWord({{"b", {132, 27, 20, 56}}, {"t", {150, 27, 38, 56}}})},
         figureLine(figureWithCell(gramCell)), true},
        {"wideDigit", {boxedWord(gramFigureSymbols), boxedWord({{"5", {132, 27, 56, 56}}})}, figureLine(figureWithCell(gramCell)), true},
        // Peeled off the line's end: the line reads as the figure alone.
        {"peeled", {boxedWord(gramFigureSymbols)}, figureLine(gramFigureInk, {gramCell}), true},
        // Read as a Han glyph already: nothing to ask.
        {"readAsHan", {boxedWord(gramFigureSymbols), boxedWord({{"\u514B", gramCell}})}, figureLine(figureWithCell(gramCell)), false},
        // A wide capital after a figure ("100 W") stands no taller than the digits.
        {"latinCapital", {boxedWord(gramFigureSymbols), boxedWord({{"W", capital}})}, figureLine(figureWithCell(capital)), false},
        // Letters before the digits: a code, not a figure.
        {"code",
         {boxedWord({{"A", {10, 30, 30, 50}}, {"5", {44, 30, 30, 50}}, {"0", {78, 30, 30, 50}}}),
          boxedWord({{"5", {132, 27, 56, 56}}})},
         figureLine(figureWithCell(gramCell)), false},
        // An icon far after the line, or one after a line that ends in a word.
        {"farIcon", {boxedWord(gramFigureSymbols)}, figureLine(gramFigureInk, {{170, 25, 60, 60}}), false},
        {"afterWord", {boxedWord({{"\u514B", {10, 25, 60, 60}}})}, figureLine({{10, 25, 60, 60}}, {{100, 25, 60, 60}}), false},
    };
    for (const auto& c : cases) {
        const auto cells = HanFigureUnits::unitCells(c.region, c.words);
        ASSERT_EQ(cells.size(), c.found ? 1u : 0u) << c.name;
        if (c.found) {
            EXPECT_EQ(cells[0].ink, gramCell) << c.name;
        }
    }
}

TEST(HanFigureUnitsTest, CellTakesTheGlyphReadSurelyOnItsInk) {
    auto read = [](std::vector<const char*> glyphs, float confidence) {
        RecognizedWord w;
        for (const char* g : glyphs) w.symbols.emplace_back(g, gramCell, confidence);
        w.fitToSymbols();
        w.confidence = confidence;
        return std::vector<RecognizedWord>{w};
    };
    struct Case {
        const char* name;
        bool peeled;
        std::vector<RecognizedWord> cellRead;
        std::string expected;
    };
    const Case cases[] = {
        {"sure", false, read({"\u514B"}, 0.85f), "350|\u514B"},
        {"unsure", false, read({"\u514B"}, 0.6f), "350|bt"},
        {"notHan", false, read({"@"}, 0.95f), "350|bt"},
        {"twoGlyphs", false, read({"\u514B", "\u514B"}, 0.95f), "350|bt"},
        {"nothing", false, {}, "350|bt"},
        {"peeledSure", true, read({"\u514B"}, 0.95f), "350|\u514B"},
        // An icon's reading is doubted: a peeled mark needs more.
        {"peeledUnsure", true, read({"\u514B"}, 0.85f), "350"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words = {boxedWord(gramFigureSymbols)};
        if (!c.peeled) words.push_back(boxedWord({{"b", {132, 27, 20, 56}}, {"t", {150, 27, 38, 56}}}));
        TextRegion region = c.peeled ? figureLine(gramFigureInk, {gramCell}) : figureLine(figureWithCell(gramCell));
        const std::size_t glyphs = region.glyphs.size();
        int asked = 0;
        const bool mended = HanFigureUnits::mend(region, words, [&](const PixelRect& ink) {
            ++asked;
            EXPECT_EQ(ink, gramCell) << c.name;
            return c.cellRead;
        });
        EXPECT_EQ(asked, 1) << c.name;
        std::string text;
        for (const auto& w : words) text += (text.empty() ? "" : "|") + w.text;
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(mended, c.expected != (c.peeled ? "350" : "350|bt")) << c.name;
        // A peeled cell taken joins the line's ink.
        EXPECT_EQ(region.glyphs.size(), glyphs + (c.peeled && mended ? 1 : 0)) << c.name;
        if (mended) {
            EXPECT_EQ(words.back().box, gramCell) << c.name;
        }
    }
}

TEST(HanFigureUnitsTest, AnUnsureCellTakesAnotherModelsSurerGlyph) {
    auto read = [](const char* glyph, float confidence) {
        RecognizedWord w;
        w.symbols.emplace_back(glyph, gramCell, confidence);
        w.fitToSymbols();
        w.confidence = confidence;
        return std::vector<RecognizedWord>{w};
    };
    struct Case {
        const char* name;
        std::vector<RecognizedWord> own, other;
        bool otherRead;
        std::string taken;  // "" for nothing
    };
    const Case cases[] = {
        {"own sure", read("\u514B", 0.96f), read("\u4E0A", 0.99f), false, "\u514B"},
        {"other surer", read("\u4E0A", 0.88f), read("\u514B", 0.9f), true, "\u514B"},
        {"other less sure", read("\u4E0A", 0.93f), read("\u898B", 0.83f), true, "\u4E0A"},
        // A glyph under the surety a lone glyph needs is none.
        {"own unsure", read("\u6709", 0.83f), read("\u514B", 0.98f), true, "\u514B"},
        {"own nothing", {}, read("\u514B", 0.9f), true, "\u514B"},
        {"other nothing", read("\u4E0A", 0.88f), {}, true, "\u4E0A"},
        {"other a sign", read("\u4E0A", 0.88f), read("%", 0.99f), true, "\u4E0A"},
        {"other outside its forms", read("\u514B", 0.85f), read("\u513F", 0.95f), true, "\u514B"},
    };
    for (const auto& c : cases) {
        bool otherRead = false;
        const auto taken = HanFigureUnits::surerReading(
            c.own, gramCell,
            [&] {
                otherRead = true;
                return c.other;
            },
            [](const std::string& glyph) { return glyph != "\u513F"; });  // 儿, the other model's 兒
        EXPECT_EQ(otherRead, c.otherRead) << c.name;
        EXPECT_EQ(taken.empty() ? std::string() : taken[0].text, c.taken) << c.name;
    }
}

TEST(HanFigureUnitsTest, AHanCellBeforeAFigureTakesTheGlyphReadOnItsInk) {
    // "共 128" on a line at y = 30: the glyph a 60 px cell, then digits 50 px tall a space after it.
    const PixelRect cell{10, 25, 60, 60};
    const std::vector<BoxedSymbol> figure = {{"1", {100, 30, 30, 50}}, {"2", {134, 30, 30, 50}}, {"8", {168, 30, 30, 50}}};
    std::vector<PixelRect> figureInk;
    for (const auto& d : figure) figureInk.push_back(d.box);
    const auto withFigure = [&](std::vector<BoxedSymbol> lead) {
        lead.insert(lead.end(), figure.begin(), figure.end());
        return boxedWord(lead);
    };
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        PixelRect ink;                 // the mark before the figure
        std::vector<PixelRect> after;  // the line's ink after that mark
        std::string expected;
    };
    const Case cases[] = {
        {"a sign in the figure's word", {withFigure({{"#", cell}})}, cell, figureInk, "\u5171|128"},
        {"letters of their own", {boxedWord({{"+", {12, 27, 20, 56}}, {"t", {34, 27, 34, 56}}}), boxedWord(figure)}, cell, figureInk,
         "\u5171|128"},
        {"a digit", {boxedWord({{"4", cell}}), boxedWord(figure)}, cell, figureInk, "\u5171|128"},
        // A sign of the figure's own ("#128", "$128") stands no taller than its digits, or narrow.
        {"as tall as the digits", {withFigure({{"#", {10, 30, 48, 50}}})}, {10, 30, 48, 50}, figureInk, "#128"},
        {"narrow", {withFigure({{"$", {10, 24, 32, 62}}})}, {10, 24, 32, 62}, figureInk, "$128"},
        {"no figure after", {boxedWord({{"#", cell}}), boxedWord({{"G", {100, 30, 40, 50}}})}, cell, {{100, 30, 40, 50}}, "#|G"},
        {"three signs", {withFigure({{"+", {10, 25, 20, 60}}, {"-", {30, 25, 20, 60}}, {"t", {50, 25, 20, 60}}})}, cell, figureInk,
         "+-t128"},
    };
    for (const auto& c : cases) {
        auto ink = c.after;
        ink.insert(ink.begin(), c.ink);
        TextRegion region = figureLine(ink);
        auto words = c.words;
        HanFigureUnits::mend(region, words, [&](const PixelRect& read) {
            EXPECT_EQ(read, cell) << c.name;
            RecognizedWord w;
            w.symbols.emplace_back("\u5171", read, 0.95f);
            w.fitToSymbols();
            w.confidence = 0.95f;
            return std::vector<RecognizedWord>{w};
        });
        std::string text;
        for (const auto& w : words) text += (text.empty() ? "" : "|") + w.text;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST(HanFigureUnitsTest, EachHanCellBeforeAFigureOnALineTakesItsGlyph) {
    // "共 12 约 34" read as "#12 +34": each cell split off the word it opens, in its own place.
    const PixelRect first{10, 25, 60, 60}, second{170, 25, 60, 60};
    std::vector<RecognizedWord> words = {
        boxedWord({{"#", first}, {"1", {100, 30, 30, 50}}, {"2", {134, 30, 30, 50}}}),
        boxedWord({{"+", second}, {"3", {260, 30, 30, 50}}, {"4", {294, 30, 30, 50}}}),
    };
    TextRegion region = figureLine({first, {100, 30, 30, 50}, {134, 30, 30, 50}, second, {260, 30, 30, 50}, {294, 30, 30, 50}});
    const bool mended = HanFigureUnits::mend(region, words, [&](const PixelRect& ink) {
        RecognizedWord w;
        w.symbols.emplace_back(ink == first ? "\u5171" : "\u7EA6", ink, 0.95f);
        w.fitToSymbols();
        w.confidence = 0.95f;
        return std::vector<RecognizedWord>{w};
    });
    EXPECT_TRUE(mended);
    std::vector<std::string> texts;
    for (const auto& w : words) texts.push_back(w.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"\u5171", "12", "\u7EA6", "34"}));
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0].box, first);
    EXPECT_EQ(words[2].box, second);
}

} // namespace
} // namespace kelvora
