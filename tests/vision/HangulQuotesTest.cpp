#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HangulQuotes.h"

namespace kelvora {
namespace {

using testing::engineWord;

std::string quotesJoined(const std::vector<RecognizedWord>& words) {
    std::string s;
    for (const auto& w : words) s += (s.empty() ? "" : "|") + w.text;
    return s;
}

// Quote marks 10 px tall hung from the top of syllables 30 px tall at y = 10: a "9" has its head
// at the top and its tail down to the left, a "6" the other way up.
std::vector<PixelRect> nine(int x) { return {{x + 2, 10, 4, 5}, {x, 15, 2, 5}}; }
std::vector<PixelRect> six(int x) { return {{x + 2, 10, 2, 5}, {x, 15, 4, 5}}; }
// A "6" whose thin tail breaks off its head, as light type's anti-aliasing leaves it.
std::vector<PixelRect> brokenSix(int x) { return {{x + 2, 10, 2, 4}, {x, 15, 4, 5}}; }
PixelRect syllable(int x) { return {x, 10, 30, 30}; }

using testing::operator+;

TEST(HangulQuotesTest, PutsBackQuotesFromTheirInk) {
    // "‘짐 목록’ 메모": 짐 at 20, 목록 at 62 and 94, 메모 at 144 and 176.
    const std::vector<PixelRect> syllables = {syllable(20), syllable(62), syllable(94), syllable(144), syllable(176)};
    const auto jim = engineWord({{"\uC9D0", 20, 30}});
    const auto mokrok = engineWord({{"\uBAA9", 62, 30}, {"\uB85D", 94, 30}});
    const auto memo = engineWord({{"\uBA54", 144, 30}, {"\uBAA8", 176, 30}});
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> ink;
        std::string expected;
    };
    const Case cases[] = {
        {"both left out", {jim, mokrok, memo}, six(12) + nine(126) + syllables, "\u2018\uC9D0|\uBAA9\uB85D\u2019|\uBA54\uBAA8"},
        {"read as look-alikes",
         {engineWord({{"\u318D", 10, 8}, {"\uC9D0", 20, 30}}), engineWord({{"\uBAA9", 62, 30}, {"\uB85D", 94, 30}, {":", 125, 8}}),
          memo},
         six(12) + nine(126) + syllables,
         "\u2018\uC9D0|\uBAA9\uB85D\u2019|\uBA54\uBAA8"},
        {"an asterisk for the opening quote", {engineWord({{"*", 10, 8}, {"\uC9D0", 20, 30}}), mokrok, memo},
         six(12) + nine(126) + syllables, "\u2018\uC9D0|\uBAA9\uB85D\u2019|\uBA54\uBAA8"},
        // The sign's box lies mostly on the syllable before, a third of the mark's width or a pixel on it.
        {"a sign's box strayed off its mark",
         {jim, engineWord({{"\uBAA9", 62, 30}, {"\uB85D", 94, 22}, {"`", 116, 12}}), memo}, six(12) + nine(126) + syllables,
         "\u2018\uC9D0|\uBAA9\uB85D\u2019|\uBA54\uBAA8"},
        {"a sign's box a pixel on its mark",
         {jim, engineWord({{"\uBAA9", 62, 30}, {"\uB85D", 94, 16}, {"`", 110, 17}}), memo}, six(12) + nine(126) + syllables,
         "\u2018\uC9D0|\uBAA9\uB85D\u2019|\uBA54\uBAA8"},
        {"a double quote's two marks", {jim, mokrok, memo}, six(6) + six(12) + nine(126) + nine(134) + syllables,
         "\u201C\uC9D0|\uBAA9\uB85D\u201D|\uBA54\uBAA8"},
        {"a mark in two pieces", {jim, mokrok, memo}, brokenSix(12) + nine(126) + syllables,
         "\u2018\uC9D0|\uBAA9\uB85D\u2019|\uBA54\uBAA8"},
        {"a pair of one kind", {jim, mokrok, memo}, six(6) + six(12) + nine(126) + syllables,
         "\u201C\uC9D0|\uBAA9\uB85D\u201D|\uBA54\uBAA8"},
        {"a lone quote by its head", {jim, mokrok, memo}, nine(126) + syllables, "\uC9D0|\uBAA9\uB85D\u2019|\uBA54\uBAA8"},
        // The engine stretched the syllable's box over the quote and the next cell: its middle
        // falls on the quote's mark by chance.
        {"a syllable's box stretched over the quote", {jim, engineWord({{"\uBAA9", 62, 30}, {"\uB85D", 94, 66}}), memo},
         six(12) + nine(126) + syllables, "\u2018\uC9D0|\uBAA9\uB85D\u2019|\uBA54\uBAA8"},
        // A stroke over other ink is a syllable's ("하"'s tick), a colon's dots stand low and stacked.
        {"a syllable's stroke", {jim, engineWord({{"\uD558", 62, 30}}), memo},
         std::vector<PixelRect>{syllable(20), {70, 10, 4, 8}, {62, 20, 30, 20}, syllable(144), syllable(176)},
         "\uC9D0|\uD558|\uBA54\uBAA8"},
        {"a colon", {jim, engineWord({{"\uBAA9", 62, 30}, {"\uB85D", 94, 30}, {":", 125, 6}}), memo},
         syllables + std::vector<PixelRect>{{126, 20, 4, 4}, {126, 33, 4, 4}}, "\uC9D0|\uBAA9\uB85D:|\uBA54\uBAA8"},
        {"no Hangul", {engineWord({{"K", 20, 20}, {"n", 42, 20}})},
         six(12) + std::vector<PixelRect>{{20, 10, 20, 30}, {42, 10, 20, 30}}, "Kn"},
    };
    for (const auto& c : cases) {
        auto words = c.words;
        const auto gray = testing::inkBlocks(240, 60, c.ink);
        HangulQuotes::restore(words, gray.get());
        EXPECT_EQ(quotesJoined(words), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kelvora
