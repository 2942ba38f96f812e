#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/HanLatinCapitals.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

// A line of Han cells 40 px tall from y = 10, one mark per cell, with `mark` set in the fourth
// cell after a space and `after` in the fifth ("3号厅 F排"): the engine read it as the Han glyph
// `read`.
struct CapitalLine {
    std::vector<RecognizedWord> words;
    std::vector<PixelRect> glyphs;
};

CapitalLine capitalLineWith(const PixelRect& mark, const std::string& read, const std::vector<std::string>& before = {"号", "厅"},
                            const std::string& after = "排") {
    CapitalLine line;
    const auto symbol = [](const std::string& text, const PixelRect& box) { return RecognizedSymbol(text, box, 0.9f); };
    RecognizedWord w;
    int x = 10;
    for (const auto& glyph : before) {
        line.glyphs.push_back({x, 10, 38, 40});
        w.symbols.push_back(symbol(glyph, {x - 1, 8, 40, 44}));
        x += 42;
    }
    // The space, then the mark in doubt and a Han glyph after it.
    line.glyphs.push_back(mark);
    w.symbols.push_back(symbol(read, {mark.x - 2, 8, mark.width + 4, 44}));
    if (!after.empty()) {
        line.glyphs.push_back({mark.right() + 4, 10, 38, 40});
        w.symbols.push_back(symbol(after, {mark.right() + 3, 8, 40, 44}));
    }
    w.fitToSymbols();
    w.confidence = 0.9f;
    line.words = {w};
    return line;
}

constexpr PixelRect kCapitalInk{110, 17, 24, 32};  // a capital's ink: narrow, on the foot, short of the top

TEST(HanLatinCapitalsTest, DoubtsOnlyAHanGlyphOfACapitalsInk) {
    struct Case {
        const char* name;
        PixelRect mark;
        std::string read;
        bool doubted;
        std::vector<std::string> before = {"号", "厅"};
        std::string after = "排";
    };
    const Case cases[] = {
        {"capital read as Han", kCapitalInk, "了", true},
        {"serif capital, nearly the cell's height", {110, 14, 24, 34}, "了", true},
        {"sliver nearly the cell's height", {110, 14, 12, 34}, "了", false},
        {"mark of the cell's height, short of its top", {110, 14, 24, 36}, "了", false},
        {"narrow Han glyph reaching the cell's top", {110, 10, 24, 40}, "日", false},
        {"mark as wide as a cell", {110, 17, 38, 32}, "口", false},
        {"mark standing above the foot", {110, 12, 24, 28}, "了", false},
        {"read as kana", kCapitalInk, "ア", false},
        {"read as a capital already", kCapitalInk, "F", false},
        // A glyph of that ink ending a Han run before a space or a code ("登机口 C7") is the run's own.
        {"glyph ending the Han run", kCapitalInk, "口", false, {"登", "机"}, ""},
        // No Han cells to measure against.
        {"figures before it", kCapitalInk, "了", false, {"3", "4"}},
    };
    for (const auto& c : cases) {
        const CapitalLine line = capitalLineWith(c.mark, c.read, c.before, c.after);
        const auto doubts = HanLatinCapitals::doubts(line.words, line.glyphs);
        ASSERT_EQ(doubts.size(), c.doubted ? 1u : 0u) << c.name;
        if (c.doubted) {
            EXPECT_EQ(doubts[0].symbol, 2u) << c.name;
            EXPECT_EQ(doubts[0].ink.x, c.mark.x) << c.name;
        }
    }
}

TEST(HanLatinCapitalsTest, DoubtsACapitalWhoseInkRunsIntoTheHanGlyphAfterIt) {
    // "号厅 F排" with F set so close to 排 that the two make one mark, a cell and a capital wide;
    // the engine read them as "了排".
    const auto stroke = [](int x, int y, int left, int top, int right, int bottom) {
        return x >= left && x < right && y >= top && y < bottom;
    };
    const auto hanCell = [&](int x, int y, int left) {
        return stroke(x, y, left, 10, left + 38, 50) && !stroke(x, y, left + 4, 14, left + 34, 46);
    };
    struct Case {
        const char* name;
        std::function<bool(int x, int y)> first;  // the ink left of the Han cell at x = 136
        bool withScreenshot;
        bool doubted;
    };
    const auto capitalF = [&](int x, int y) {
        return stroke(x, y, 110, 17, 116, 50) || stroke(x, y, 110, 17, 132, 22) || stroke(x, y, 110, 31, 128, 35);
    };
    const Case cases[] = {
        {"capital before a gap", capitalF, true, true},
        {"capital's arm touching the glyph", [&](int x, int y) { return capitalF(x, y) || stroke(x, y, 110, 17, 137, 22); }, true, false},
        // A Han glyph's own parts stand apart too, its first one reaching the cell's top.
        {"part of a Han glyph", [&](int x, int y) { return stroke(x, y, 110, 10, 116, 50) || stroke(x, y, 110, 28, 130, 32); }, true, false},
        {"part of a Han glyph just short of the cell's top",
         [&](int x, int y) { return stroke(x, y, 110, 14, 116, 46) || stroke(x, y, 110, 14, 128, 18) || stroke(x, y, 110, 30, 126, 34); },
         true, false},
        {"no screenshot to look at", capitalF, false, false},
    };
    for (const auto& c : cases) {
        PixPtr gray(pixCreate(200, 60, 8));
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                pixSetPixel(gray.get(), x, y, hanCell(x, y, 10) || hanCell(x, y, 52) || hanCell(x, y, 136) || c.first(x, y) ? 30 : 235);
        const std::vector<PixelRect> glyphs = {{10, 10, 38, 40}, {52, 10, 38, 40}, {110, 10, 64, 40}};
        RecognizedWord w;
        w.symbols = {RecognizedSymbol("号", {9, 8, 40, 44}, 0.9f), RecognizedSymbol("厅", {51, 8, 40, 44}, 0.9f),
                     RecognizedSymbol("了", {112, 8, 22, 44}, 0.9f), RecognizedSymbol("排", {140, 8, 34, 44}, 0.9f)};
        w.fitToSymbols();
        const auto doubts = HanLatinCapitals::doubts({w}, glyphs, c.withScreenshot ? gray.get() : nullptr);
        ASSERT_EQ(doubts.size(), c.doubted ? 1u : 0u) << c.name;
        if (!c.doubted) continue;
        EXPECT_EQ(doubts[0].symbol, 2u) << c.name;
        // The capital's ink and its faint edge, short of the Han glyph.
        EXPECT_EQ(doubts[0].ink.x, 109) << c.name;
        EXPECT_EQ(doubts[0].ink.right(), 133) << c.name;
        EXPECT_EQ(doubts[0].ink.y, 17) << c.name;
    }
}

TEST(HanLatinCapitalsTest, TakesTheCapitalReadAloneAsAWordOfItsOwn) {
    CapitalLine line = capitalLineWith(kCapitalInk, "了");
    std::vector<PixelRect> asked;
    const bool mended = HanLatinCapitals::mend(line.words, line.glyphs, [&](const PixelRect& ink) {
        asked.push_back(ink);
        return std::optional<RecognizedSymbol>(RecognizedSymbol("F", ink, 0.8f));
    });
    EXPECT_TRUE(mended);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].x, kCapitalInk.x);
    ASSERT_EQ(line.words.size(), 2u);
    EXPECT_EQ(line.words[0].text, "号厅");
    EXPECT_EQ(line.words[1].text, "F排");
    EXPECT_FLOAT_EQ(line.words[1].symbols[0].confidence, 0.8f);
}

TEST(HanLatinCapitalsTest, KeepsTheGlyphWhereNoSureCapitalReads) {
    CapitalLine line = capitalLineWith(kCapitalInk, "了");
    EXPECT_FALSE(HanLatinCapitals::mend(line.words, line.glyphs, [](const PixelRect&) { return std::nullopt; }));
    ASSERT_EQ(line.words.size(), 1u);
    EXPECT_EQ(line.words[0].text, "号厅了排");
}

} // namespace
} // namespace kelvora
