#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/HanSignedFigures.h"

namespace kelvora {
namespace {

// A figure 42 px tall: a minus bar, then marks 30 px wide a few pixels apart.
const PixelRect kBar{0, 28, 30, 6};
PixelRect markAt(int i) { return {34 + 34 * i, 10, 30, 42}; }
std::vector<PixelRect> figureMarks(int marks) {
    std::vector<PixelRect> glyphs{kBar};
    for (int i = 0; i < marks; ++i) glyphs.push_back(markAt(i));
    return glyphs;
}

// One word per space-separated part, one symbol per character, each on the mark of its place
// from mark `from` on (-1: the bar).
std::vector<RecognizedWord> figureWords(const std::string& text, int from = 0) {
    std::vector<RecognizedWord> words(1);
    int i = from;
    for (char32_t c : text::codePoints(text)) {
        if (c == U' ') {
            words.emplace_back();
            continue;
        }
        words.back().symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), i < 0 ? kBar : markAt(i), 0.9f);
        ++i;
    }
    for (auto& w : words) w.fitToSymbols(), w.confidence = 0.9f;
    std::erase_if(words, [](const RecognizedWord& w) { return w.symbols.empty(); });
    return words;
}

std::string figureReading(const std::vector<RecognizedWord>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w.text;
    return out;
}

TEST(HanSignedFiguresTest, AFigureAfterABarReadAsAGlyphIsTold) {
    struct Case {
        const char* reading;
        bool figure;
    };
    const Case cases[] = {
        {"\u4E00 NTS65", true},
        {"\u4E00NT$4,690", true},
        {"\u4E00 \u00A564.90", true},
        {"\u30FC3\u00B0C", true},
        {"\u4E0012.5%", true},
        // A bar that is no minus, a word after the figure, no digit, or a unit without its sign.
        {"-35.00", false},
        {"\u4E00\u5929", false},
        {"\u4E00 NT$65 \u5143", false},
        {"\u4E00 NT$", false},
        {"\u4E00 3C", false},
        {"\u4E00 ABCD5", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HanSignedFigures::isFigureAfterBar(figureWords(c.reading)), c.figure) << c.reading;
}

TEST(HanSignedFiguresTest, ABarsGlyphOverTheNextMarkMayHideIt) {
    const auto glyphs = figureMarks(3);
    auto barAndMark = figureWords("\u4E00 3C", -1);
    barAndMark[0].symbols[0].box = kBar.united(markAt(0));
    barAndMark[0].fitToSymbols();
    EXPECT_TRUE(HanSignedFigures::barHidesNextMark(barAndMark, glyphs));
    EXPECT_TRUE(HanSignedFigures::barHidesNextMark({}, glyphs));
    // The bar read alone, or a first mark that is no bar.
    EXPECT_FALSE(HanSignedFigures::barHidesNextMark(figureWords("-3\u00B0C", -1), glyphs));
    auto tall = glyphs;
    tall[0] = {0, 10, 30, 42};
    EXPECT_FALSE(HanSignedFigures::barHidesNextMark({}, tall));
}

TEST(HanSignedFiguresTest, TheBarJoinsTheFigureReadWithoutIt) {
    struct Case {
        const char* figure;
        const char* before;
        int from;  // the figure's first mark
        const char* expected;
    };
    const Case cases[] = {
        {"3\u00B0C", "\u4E00 3C", 0, "-3\u00B0C"},
        {"\u00A564.90", "64.90", 0, "-\u00A564.90"},
        {"\u00A564.90", "", 0, "-\u00A564.90"},
        // No figure, no more than read with the bar, or set well apart from it: left out.
        {"\u5929\u6C14", "", 0, "\u5929\u6C14"},
        {"NTS65", "\u4E00 NTS65", 0, "NTS65"},
        {"3\u00B0C", "", 2, "3\u00B0C"},
    };
    for (const auto& c : cases) {
        auto figure = figureWords(c.figure, c.from);
        const bool joined = HanSignedFigures::joinBar(figure, kBar, figureWords(c.before, -1));
        EXPECT_EQ(figureReading(figure), c.expected) << c.figure << " after " << c.before;
        EXPECT_EQ(joined, std::string(c.expected) != c.figure) << c.figure;
    }
    auto figure = figureWords("3\u00B0C");
    ASSERT_TRUE(HanSignedFigures::joinBar(figure, kBar, {}));
    EXPECT_EQ(figure[0].symbols.front().box, kBar);
    EXPECT_EQ(figure[0].box.x, kBar.x);
}

} // namespace
} // namespace kelvora
