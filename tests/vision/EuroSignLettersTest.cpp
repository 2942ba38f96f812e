/*
 * Checks when a letter shaped like the euro sign is mended into one after an amount. Each test
 * lays out symbols on a common baseline, draws their ink as blocks, lets the mend change the words
 * in place and compares the joined text. An epsilon is judged by its height and its place among
 * the words, while a capital E is judged by its ink, as a straight stem keeps it a letter.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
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
                // Ink under 8 px tall is the comma, which is narrower and hangs below the
                // baseline: height 6 gives y = 50 - 6 + 8 = 52, so rows 52 to 58. A digit of 28
                // starts at y = 22 and a small letter of 20 at y = 30, both ending at 50.
                const PixelRect ink{x, 50 - d.height + (d.height < 8 ? 8 : 0), d.height < 8 ? 5 : 16, d.height};
                w.symbols.push_back({d.text, ink, 0.9f});
                marks.push_back(ink);
                x += 20;
            }
            w.fitToSymbols();
            words.push_back(std::move(w));
            // Added to the 20 px step, this leaves 16 px between words, against 4 px between 16 px
            // wide symbols within one.
            x += 12;
        }
        const PixPtr gray = testing::inkBlocks(x + 20, 90, marks);
        EuroSignLetters::mend(words, gray.get());
        std::string read;
        for (const auto& w : words) read += (read.empty() ? "" : " ") + w.text;
        EXPECT_EQ(read, c.expected);
    }
}

// A capital E's ink, standing on its stem, and the sign's, its left side round, both from x to
// x + 16, rows 22 to 50.
std::vector<PixelRect> capitalE(int x) { return {{x, 22, 4, 28}, {x, 22, 16, 4}, {x, 34, 12, 4}, {x, 46, 16, 4}}; }
// The upper and lower arms start at x + 6 and the side steps in through x + 2 to x, so no column
// is inked from top to bottom at the left. The capital's column x to x + 4 is inked through all 28
// rows.
std::vector<PixelRect> euroSign(int x) {
    return {{x + 6, 22, 10, 4}, {x + 2, 26, 4, 4}, {x, 30, 4, 12}, {x + 2, 42, 4, 4},
            {x + 6, 46, 10, 4}, {x, 32, 12, 3},    {x, 38, 12, 3}};
}

TEST(EuroSignLettersTest, ACapitalEClosingAnAmountWithoutAStemIsTheEuroSign) {
    struct Case {
        const char* name;
        const char* read;
        bool roundSide;
        const char* expected;
    };
    const Case cases[] = {
        {"a Greek capital on the sign", "\u0395", true, "92 \u20AC"},
        {"a Cyrillic capital on the sign", "\u0415", true, "92 \u20AC"},
        {"a Latin capital on the sign", "E", true, "92 \u20AC"},
        {"a capital on its stem", "\u0395", false, "92 \u0395"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecognizedWord amount;
        std::vector<PixelRect> marks;
        for (const auto& [digit, x] : {std::pair{"9", 10}, std::pair{"2", 30}}) {
            amount.symbols.push_back({digit, {x, 22, 16, 28}, 0.9f});
            marks.push_back(amount.symbols.back().box);
        }
        amount.fitToSymbols();
        RecognizedWord sign;
        // The box is the same for both shapes and starts 12 px after the "2" ends at 46, so
        // nothing but the ink can tell the sign from the capital.
        sign.symbols.push_back({c.read, {58, 22, 16, 28}, 0.9f});
        sign.fitToSymbols();
        for (const auto& r : c.roundSide ? euroSign(58) : capitalE(58)) marks.push_back(r);
        std::vector<RecognizedWord> words = {amount, sign};
        const PixPtr gray = testing::inkBlocks(100, 80, marks);
        EuroSignLetters::mend(words, gray.get());
        EXPECT_EQ(words[0].text + " " + words[1].text, c.expected);
    }
}

} // namespace euroSignLettersTest
} // namespace
} // namespace kelvora
