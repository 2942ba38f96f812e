#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/HanLatinCodes.h"

namespace kelvora {
namespace {

// A word of one symbol per character, 12 px apart.
RecognizedWord codeWordOf(const std::string& reading, int x) {
    RecognizedWord w;
    w.confidence = 0.9f;
    for (const char32_t c : text::codePoints(reading)) {
        w.symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), PixelRect{x, 10, 11, 22}, 0.9f);
        x += 12;
    }
    w.fitToSymbols();
    return w;
}

TEST(HanLatinCodesTest, ASmallLAmongCapitalsBesideHanIsACapitalI) {
    struct Case {
        const char* name;
        std::vector<std::string> line, expected;
    };
    // "Cl" changes after 班機 but not after "Flight": the same word depends on its neighbours. "ml"
    // and a lone "l" have no capital beside the l and stay.
    const std::vector<Case> cases{
        {"a code after Han", {"班機", "Cl", "1172"}, {"班機", "CI", "1172"}},
        {"a code after a space symbol", {"班機", " Cl"}, {"班機", " CI"}},
        {"a code run into its number", {"航班", "Cl1172"}, {"航班", "CI1172"}},
        {"an l before capitals", {"登機門", "lC7"}, {"登機門", "IC7"}},
        {"a word of small letters", {"使用", "Bluetooth"}, {"使用", "Bluetooth"}},
        {"a unit", {"容量", "250", "ml"}, {"容量", "250", "ml"}},
        {"an l alone", {"第", "l"}, {"第", "l"}},
        {"no Han or kana", {"Flight", "Cl", "1172"}, {"Flight", "Cl", "1172"}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words;
        int x = 0;
        for (const auto& t : c.line) {
            words.push_back(codeWordOf(t, x));
            // The next word starts 8 px past this one's box, wider than the 1 px between symbols.
            x = words.back().box.right() + 8;
        }
        HanLatinCodes::restoreCapitalI(words);
        std::vector<std::string> texts;
        for (const auto& w : words) texts.push_back(w.text);
        EXPECT_EQ(texts, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
