#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/HanLineSigns.h"
#include "vision/InkBlocks.h"

namespace kelvora {
namespace {

// One word per space-separated part (8 px apart), one symbol per character, each in a cell 30
// px square; "_" leaves a cell empty.
std::vector<RecognizedWord> hanLineWords(const std::string& reading) {
    std::vector<RecognizedWord> words(1);
    int x = 0;
    for (const char32_t c : text::codePoints(reading)) {
        if (c == U' ') {
            words.emplace_back();
            x += 8;
        } else if (c == U'_') {
            x += 30;
        } else {
            words.back().symbols.push_back({text::fromCodePoints(std::u32string(1, c)), {x, 0, 28, 30}, 0.9f});
            x += 30;
        }
    }
    for (auto& w : words) w.fitToSymbols();
    return words;
}

std::string hanLineReading(const std::vector<RecognizedWord>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w.text;
    return out;
}

TEST(HanLineSignsTest, AHanOneOrKanaBarOpeningALoneAmountIsItsMinus) {
    const std::pair<const char*, const char*> cases[] = {
        // Set close, it joins the amount.
        {"\u4E00 NT$75", "-NT$75"},
        {"\u4E0015%", "-15%"},
        {"\u30FC\\1,820", "-\\1,820"},
        {"\u4E00_ 5%", "- 5%"},
        // The Han one as a word keeps its reading.
        {"\u4E00月 5 日", "\u4E00月 5 日"},
        {"\u4E00 2 \u5206", "\u4E00 2 \u5206"},
    };
    for (const auto& [reading, expected] : cases) {
        auto words = hanLineWords(reading);
        HanLineSigns::restore(words);
        EXPECT_EQ(hanLineReading(words), expected) << reading;
    }
}

TEST(HanLineSignsTest, BracketsAndQuotesTakeThePartnersKind) {
    struct Case {
        const char* reading;
        const char* expected;
    };
    const Case cases[] = {
        {"10月14日〈周二）20:30", "10月14日（周二）20:30"},
        {"（周二)", "（周二）"},
        {"-前门”已解锁", "“前门”已解锁"},
        {"要删除 -相簿”吗", "要删除 “相簿”吗"},
        // Paired ones, and dashes that open no quote, are left as read.
        {"“日历”想要使用", "“日历”想要使用"},
        {"B2-区停车", "B2-区停车"},
        {"价格-前门”", "价格-前门”"},
        {"(화) 오후", "(화) 오후"},
        // Parentheses after Han are full-width, read as ASCII or not.
        {"电池 (86%) 约", "电池 （86%） 约"},
        {"Wi-Fi (5G)", "Wi-Fi (5G)"},
        // A corner bracket left open: the stroke ending the label is its closer.
        {"已付款給「盧卡披薩1", "已付款給「盧卡披薩」"},
        {"「朝のランニングJ", "「朝のランニング」"},
        {"「夏天」第1", "「夏天」第1"},
        {"「盧卡披薩 1", "「盧卡披薩 」"},
        {"「第 12", "「第 12"},
        {"（周二1", "（周二1"},
    };
    for (const auto& c : cases) {
        auto words = hanLineWords(c.reading);
        HanLineSigns::pairBrackets(words);
        EXPECT_EQ(hanLineReading(words), c.expected) << c.reading;
    }
}

// A line's first mark, then Han cells 30 px tall: the mark of an opening corner bracket
// hangs from the top, half an em wide at most, and ends well above the bottom.
TEST(HanLineSignsTest, TellsAnOpeningBracketReadWithTheGlyphsAfterIt) {
    struct Case {
        const char* reading;
        PixelRect first;
        bool expected;
    };
    const PixelRect bracket{0, 0, 12, 22};
    const Case cases[] = {
        {"475) 想要使用", bracket, true},
        {"T行事 想要", bracket, true},
        {"[行事曆] 想要", bracket, false},     // read as a bracket already
        {"行事曆 想要", bracket, false},       // no figure or letter read over it
        {"475) 12", bracket, false},           // no Han
        {"475) 想要", {0, 0, 12, 30}, false},  // down to the bottom: a parenthesis, a stroke
        {"475) 想要", {0, 0, 26, 22}, false},  // wide: a glyph
        {"475) 想要", {0, 8, 12, 22}, false},  // hanging low
    };
    for (const auto& c : cases) {
        const std::vector<PixelRect> glyphs = {c.first, {16, 0, 30, 30}, {48, 0, 30, 30}, {80, 0, 30, 30}};
        EXPECT_EQ(HanLineSigns::mayOpenWithMisreadBracket(hanLineWords(c.reading), glyphs), c.expected) << c.reading;
    }
}

TEST(HanLineSignsTest, TellsAFigureReadWithGlyphsForItsSigns) {
    const std::pair<const char*, bool> cases[] = {
        {"十/.2D0", true},    // for +7.25%
        {"-区18.20", true},   // for −¥18.20
        {"ー-\\1,820", true},  // for −¥1,820
        {"+/.25%", true},     // a slash after a sign
        // Figures, and the glyphs and units of a label around its number, are left as read.
        {"+7.25%", false},
        {"12/05", false},  // a date's slash
        {"NT$4,690", false},
        {"合计 \\35.00", false},  // a word before the amount
        {"合_\\35.00", false},    // set apart
        {"350 克", false},
        {"12 GB", false},
        {"第4課", false},
        {"十 5", false},  // one digit
    };
    for (const auto& [reading, expected] : cases)
        EXPECT_EQ(HanLineSigns::mayBeMisreadFigure(hanLineWords(reading)), expected) << reading;
}

// The words' texts as the line reads: a word that opens with a space needs no separator.
std::string spacedReading(const std::vector<RecognizedWord>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() || w.text.starts_with(" ") ? "" : " ") + w.text;
    return out;
}

// The line of `hanLineWords` drawn as ink: a block in each cell but the bar's, whose marks are
// the case's own (a bar, a wave of two steps, the two strokes of "二").
TEST(HanLineSignsTest, TellsTheSignABarStandsForFromItsInkAndNeighbours) {
    struct Case {
        const char* reading;
        std::vector<PixelRect> bar;  // x from the bar's cell
        const char* expected;
        bool japanese = false;
    };
    const std::vector<PixelRect> half{{8, 14, 14, 2}}, late{{16, 14, 14, 2}}, whole{{1, 14, 28, 2}};
    const std::vector<PixelRect> wave{{4, 11, 12, 4}, {14, 14, 12, 4}};
    // A sans face's wave, a third of its em tall.
    const std::vector<PixelRect> tallWave{{3, 10, 13, 5}, {14, 14, 13, 5}};
    const Case cases[] = {
        // Half an em opening a number: a minus, joined to it where set close.
        {"体感 一3°", half, "体感 −3°"},
        {"ー2", half, "−2"},
        {"一 2", late, "−2"},
        {"气温 -5", half, "气温 −5"},
        // Set a space apart from the glyph before it, it keeps the space.
        {"温度_–3°", half, "温度 −3°"},
        // After a closing bracket, not before a figure: an em dash, hugging the bracket.
        {"（86%） 一 约", whole, "（86%）— 约"},
        {"86% ー 残り", whole, "86% — 残り"},
        // Between figures: a range.
        {"3一5日", half, "3–5日"},
        // A wave between figures.
        {"7~8番", wave, "7〜8番", true},
        {"7ー8号", wave, "7～8号"},
        // The kana the line model reads for one; a kana's own ink stays as read.
        {"F列 7て8番", wave, "F列 7〜8番", true},
        {"F列 7て8番", tallWave, "F列 7〜8番", true},
        {"7て8番", {{3, 3, 22, 24}}, "7て8番", true},
        // Japanese lines read it as a katakana of its shape too; Chinese ones hold no katakana.
        {"7ン8番", tallWave, "7〜8番", true},
        {"7ン8番", {{3, 3, 22, 24}}, "7ン8番", true},
        {"7ン8号", tallWave, "7ン8号"},
        // Glyphs are left as read: the Han one and the kana bar fill their em, the kana bar
        // follows kana, and a stroke with another in its column is a glyph's.
        {"周一 2", whole, "周一 2"},
        {"一月", whole, "一月"},
        {"チーム", whole, "チーム"},
        {"第一", whole, "第一"},
        {"一3", {{4, 8, 22, 2}, {2, 20, 26, 2}}, "一3"},
        {"12-34", half, "12-34"},
        {"3日–7日", half, "3日–7日"},
    };
    for (const auto& c : cases) {
        auto words = hanLineWords(c.reading);
        std::vector<PixelRect> ink;
        for (const auto& w : words)
            for (const auto& s : w.symbols) {
                const std::string t = s.text;
                const bool bar = t == "\u4E00" || t == "\u30FC" || t == "-" || t == "\u2013" || t == "~" || t == "\u3066" ||
                                 t == "\u30F3";
                if (!bar) {
                    ink.push_back({s.box.x + 3, 3, 22, 24});
                    continue;
                }
                for (const auto& m : c.bar) ink.push_back({s.box.x + m.x, m.y, m.width, m.height});
            }
        const auto gray = testing::inkBlocks(words.back().box.right() + 40, 30, ink);
        HanLineSigns::readBars(words, gray.get(), c.japanese);
        EXPECT_EQ(spacedReading(words), c.expected) << c.reading;
    }
}

// The line of `hanLineWords` drawn as ink, a block in each cell, and the case's marks in its one
// empty cell, where the line model read nothing.
TEST(HanLineSignsTest, AWaveDashDroppedBetweenFiguresIsPutBackFromItsInk) {
    struct Case {
        const char* reading;
        std::vector<PixelRect> marks;  // x from the empty cell
        const char* expected;
        bool japanese = true;
        bool drifted = false;  // the box of the glyph before the cell drifted over the wave
        bool shifted = false;  // the boxes before the cell drifted a cell on, onto the wave
    };
    const std::vector<PixelRect> wave{{4, 11, 12, 4}, {14, 14, 12, 4}};
    const Case cases[] = {
        {"12日_14日の", wave, "12日〜14日の"},
        {"12日_14日", wave, "12日〜14日", true, true},
        {"12日_14日", wave, "12日〜14日", true, false, true},
        {"7_8番", wave, "7〜8番"},
        {"3月_5月", wave, "3月～5月", false},
        // A straight bar, a wave before no figure and a wave with ink over it are left unread.
        {"12日_14日", {{4, 14, 22, 2}}, "12日14日"},
        {"8日_の", wave, "8日の"},
        {"12日_14日", {{4, 11, 12, 4}, {14, 14, 12, 4}, {8, 2, 14, 5}}, "12日14日"},
    };
    for (const auto& c : cases) {
        auto words = hanLineWords(c.reading);
        std::vector<PixelRect> ink;
        for (const auto& w : words)
            for (const auto& s : w.symbols) ink.push_back({s.box.x + 3, 3, 22, 24});
        const auto cps = text::codePoints(c.reading);
        const int cell = 30 * static_cast<int>(std::find(cps.begin(), cps.end(), U'_') - cps.begin());
        for (const auto& m : c.marks) ink.push_back({cell + m.x, m.y, m.width, m.height});
        for (auto& w : words)
            for (auto& s : w.symbols)
                if (c.drifted && s.box.right() == cell - 2) s.box = {cell - 16, 0, 40, 30};
                else if (c.shifted && s.box.x < cell) s.box.x += 30;
        const auto gray = testing::inkBlocks(words.back().box.right() + 40, 30, ink);
        HanLineSigns::readBars(words, gray.get(), c.japanese);
        EXPECT_EQ(spacedReading(words), c.expected) << c.reading;
    }
}

}  // namespace
}  // namespace kelvora
