#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HangulLineCommas.h"

namespace kelvora {
namespace {

using testing::engineWord;
using testing::wordTexts;

// "−3°, 눈" on a line 30 px tall at y = 10: "3°" and "눈" read, the comma's mark between them
// under no symbol, under the comma read, or under the syllable's box.
TEST(HangulLineCommasTest, PutsBackACommaLeftOutAfterAFigure) {
    const std::vector<std::pair<std::string, PixelRect>> degrees{{"3", {20, 12, 14, 26}}, {"\u00B0", {36, 12, 8, 8}}};
    const RecognizedWord figure = engineWord(degrees, 0.9f), syllable = engineWord({{"\uB208", {62, 10, 28, 30}}}, 0.9f);
    auto withComma = degrees;
    withComma.push_back({",", {47, 33, 6, 10}});
    const std::vector<PixelRect> figureAndSyllable{{19, 11, 16, 28}, {35, 11, 10, 10}, {61, 9, 30, 32}};
    const auto withMark = [&](const PixelRect& mark) {
        auto glyphs = figureAndSyllable;
        glyphs.push_back(mark);
        return glyphs;
    };
    const std::vector<PixelRect> commaBetween{{19, 11, 16, 28}, {35, 11, 10, 10}, {47, 33, 6, 10}, {61, 9, 30, 32}};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> label;
        std::vector<PixelRect> glyphs;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"comma", {figure, syllable}, withMark({47, 33, 6, 10}), {"3\u00B0,", "\uB208"}},
        // A stop keeps to the baseline: no comma.
        {"stop", {figure, syllable}, withMark({47, 33, 6, 6}), {"3\u00B0", "\uB208"}},
        // Nearer the word after than the word before.
        {"nearTheNextWord", {figure, syllable}, withMark({55, 33, 6, 10}), {"3\u00B0", "\uB208"}},
        // As tall as a letter: no comma.
        {"tallMark", {figure, syllable}, withMark({47, 14, 6, 28}), {"3\u00B0", "\uB208"}},
        // Read already: kept as it is.
        {"commaRead", {engineWord(withComma, 0.9f), syllable}, commaBetween, {"3\u00B0,", "\uB208"}},
        // The engine's box of the syllable after reaches over the mark: it is that syllable's ink.
        {"underTheSyllable", {figure, engineWord({{"\uB208", {48, 10, 42, 30}}}, 0.9f)}, commaBetween, {"3\u00B0", "\uB208"}},
    };
    for (const auto& c : cases) {
        auto label = c.label;
        HangulLineCommas::restore(label, c.glyphs);
        EXPECT_EQ(wordTexts(label), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kelvora
