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

}  // namespace
}  // namespace kelvora
