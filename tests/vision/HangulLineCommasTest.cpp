#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HangulLineCommas.h"

namespace kelvora {
namespace {

using testing::wordTexts;

RecognizedWord wordOf(const std::vector<std::pair<const char*, PixelRect>>& symbols) {
    RecognizedWord w;
    for (const auto& [text, box] : symbols) w.symbols.emplace_back(text, box, 0.9f);
    w.fitToSymbols();
    return w;
}

// "−3°, 눈" on a line 30 px tall at y = 10: "3°" and "눈" read, the comma's mark between them
// under no symbol.
TEST(HangulLineCommasTest, PutsBackACommaLeftOutAfterAFigure) {
    const std::vector<PixelRect> figureAndSyllable{{19, 11, 16, 28}, {35, 11, 10, 10}, {61, 9, 30, 32}};
    struct Case {
        const char* name;
        PixelRect mark;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"comma", {47, 33, 6, 10}, {"3\u00B0,", "\uB208"}},
        // A stop keeps to the baseline: no comma.
        {"stop", {47, 33, 6, 6}, {"3\u00B0", "\uB208"}},
        // Nearer the word after than the word before.
        {"nearTheNextWord", {55, 33, 6, 10}, {"3\u00B0", "\uB208"}},
        // As tall as a letter: no comma.
        {"tallMark", {47, 14, 6, 28}, {"3\u00B0", "\uB208"}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{wordOf({{"3", {20, 12, 14, 26}}, {"\u00B0", {36, 12, 8, 8}}}),
                                          wordOf({{"\uB208", {62, 10, 28, 30}}})};
        auto glyphs = figureAndSyllable;
        glyphs.push_back(c.mark);
        HangulLineCommas::restore(label, glyphs);
        EXPECT_EQ(wordTexts(label), c.expected) << c.name;
    }
}

TEST(HangulLineCommasTest, KeepsACommaReadAndAMarkUnderASymbol) {
    const std::vector<PixelRect> glyphs{{19, 11, 16, 28}, {35, 11, 10, 10}, {47, 33, 6, 10}, {61, 9, 30, 32}};
    std::vector<RecognizedWord> read{wordOf({{"3", {20, 12, 14, 26}}, {"\u00B0", {36, 12, 8, 8}}, {",", {47, 33, 6, 10}}}),
                                     wordOf({{"\uB208", {62, 10, 28, 30}}})};
    HangulLineCommas::restore(read, glyphs);
    EXPECT_EQ(wordTexts(read), (std::vector<std::string>{"3\u00B0,", "\uB208"}));
    // The engine's box of the syllable after reaches over the mark: it is that syllable's ink.
    std::vector<RecognizedWord> lapped{wordOf({{"3", {20, 12, 14, 26}}, {"\u00B0", {36, 12, 8, 8}}}),
                                       wordOf({{"\uB208", {48, 10, 42, 30}}})};
    HangulLineCommas::restore(lapped, glyphs);
    EXPECT_EQ(wordTexts(lapped), (std::vector<std::string>{"3\u00B0", "\uB208"}));
}

}  // namespace
}  // namespace kelvora
