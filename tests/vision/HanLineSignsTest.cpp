#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/HanLineSigns.h"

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

}  // namespace
}  // namespace kelvora
