#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HangulDashBars.h"

namespace kelvora::hangul_dash_bars_test {
namespace {

using testing::engineWord;
using testing::labelText;

// Syllables 30 px tall at y = 10, drawn as blocks.
PixelRect syllableAt(int x) { return {x, 10, 30, 30}; }

using testing::operator+;

TEST(HangulDashBarsTest, ReadsALoneVowelBarHalfwayUpAsADash) {
    // "배터리 ㅡ 약" as read: 배터리 at 10, 42 and 74, the bar read at 120, 약 at 170.
    const std::vector<PixelRect> syllables = {syllableAt(10), syllableAt(42), syllableAt(74), syllableAt(170)};
    const auto words = engineWord({{"\uBC30", 10, 30}, {"\uD130", 42, 30}, {"\uB9AC", 74, 30}});
    const auto yak = engineWord({{"\uC57D", 170, 30}});
    const auto bar = engineWord({{"\u3161", 120, 30}});
    const auto barRunIn = engineWord({{"\u3161", 120, 30}, {"\uC57D", 170, 30}});
    const std::vector<testing::InkedLabelCase> cases = {
        {"a word of its own", {words, bar, yak}, syllables + std::vector<PixelRect>{{120, 23, 30, 3}},
         "\uBC30\uD130\uB9AC \u2014 \uC57D"},
        {"run into the word after", {words, barRunIn}, syllables + std::vector<PixelRect>{{120, 23, 30, 3}},
         "\uBC30\uD130\uB9AC \u2014\uC57D"},
        // Under a lead, the vowel is the syllable's, read apart; a dash has its columns to itself.
        {"under a lead", {words, bar, yak}, syllables + std::vector<PixelRect>{{124, 10, 22, 10}, {120, 25, 30, 3}},
         "\uBC30\uD130\uB9AC \u3161 \uC57D"},
        {"on the baseline", {words, bar, yak}, syllables + std::vector<PixelRect>{{120, 36, 30, 3}},
         "\uBC30\uD130\uB9AC \u3161 \uC57D"},
        {"a block, no bar", {words, bar, yak}, syllables + std::vector<PixelRect>{{120, 18, 30, 14}},
         "\uBC30\uD130\uB9AC \u3161 \uC57D"},
        {"no syllables to measure by", {bar}, {{120, 23, 30, 3}}, "\u3161"},
    };
    testing::expectInkedLabels(cases, 240, 60, HangulDashBars::restore);
    auto label = std::vector<RecognizedWord>{words, bar, yak};
    HangulDashBars::restore(label, nullptr);
    EXPECT_EQ(labelText(label), "\uBC30\uD130\uB9AC \u3161 \uC57D");
}

}  // namespace
}  // namespace kelvora::hangul_dash_bars_test
