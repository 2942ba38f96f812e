#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/EuroSignLetters.h"

namespace kelvora {
namespace {
namespace euroSignLettersTest {

// Symbols on the baseline y = 50, 20 px apart, words a space apart: digits 28 px tall, small
// letters 20; the ink drawn as blocks.
struct Drawn {
    const char* text;
    int height;
};

TEST(EuroSignLettersTest, AnEpsilonAsTallAsTheAmountsDigitsIsTheEuroSign) {
    struct Case {
        const char* name;
        std::vector<std::vector<Drawn>> drawn;
        const char* expected;
    };
    const std::vector<Drawn> amount = {{"6", 28}, {"4", 28}, {",", 6}, {"9", 28}, {"9", 28}};
    const Case cases[] = {
        {"a word after the amount", {amount, {{"\u03B5", 28}}}, "64,99 \u20AC"},
        {"run into the amount", {{{"1", 28}, {"2", 28}, {"\u03B5", 28}}}, "12\u20AC"},
        {"at the x-height it is a letter", {amount, {{"\u03B5", 20}}}, "64,99 \u03B5"},
        {"after a word it is a letter",
         {{{"\u03C4", 20}, {"\u03BF", 20}}, {{"\u03B5", 28}}},
         "\u03C4\u03BF \u03B5"},
        {"opening a word it is a letter", {amount, {{"\u03B5", 28}, {"\u03BD", 20}}}, "64,99 \u03B5\u03BD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> marks;
        int x = 10;
        for (const auto& drawn : c.drawn) {
            RecognizedWord w;
            for (const auto& d : drawn) {
                const PixelRect ink{x, 50 - d.height + (d.height < 8 ? 8 : 0), d.height < 8 ? 5 : 16, d.height};
                w.symbols.push_back({d.text, ink, 0.9f});
                marks.push_back(ink);
                x += 20;
            }
            w.fitToSymbols();
            words.push_back(std::move(w));
            x += 12;
        }
        const PixPtr gray = testing::inkBlocks(x + 20, 90, marks);
        EuroSignLetters::mend(words, gray.get());
        std::string read;
        for (const auto& w : words) read += (read.empty() ? "" : " ") + w.text;
        EXPECT_EQ(read, c.expected);
    }
}

} // namespace euroSignLettersTest
} // namespace
} // namespace kelvora
