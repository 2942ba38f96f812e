#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HanFigureOnes.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora::han_figure_ones_test {
namespace {

using testing::operator+;

// A line 30 px tall: a Han glyph (a solid block) at x = 10, then the glyph in doubt from about
// x = 48. A serif one is a stem with a foot; "工" two full bars on a stem.
const std::vector<PixelRect> kHan = {{10, 10, 26, 30}};
const std::vector<PixelRect> kOne = {{52, 14, 4, 24}, {48, 36, 12, 2}};
const std::vector<PixelRect> kGong = {{44, 12, 26, 3}, {55, 12, 4, 28}, {44, 37, 26, 3}};
const char* const kGongText = "\u5DE5";

TEST(HanFigureOnesTest, TellsAOneFromGongByItsInk) {
    using testing::engineWord;
    const std::vector<testing::InkedLabelCase> cases = {
        {"a one read as gong", {engineWord({{"\u7528", 10, 26}, {kGongText, 50, 14}, {"\u5929", 80, 26}})}, kHan + kOne, "\u75281\u5929"},
        {"a one read again as gong", {engineWord({{"\u7528", 10, 26}, {"1", 48, 12}, {kGongText, 60, 18}, {"\u5929", 80, 26}})},
         kHan + kOne, "\u75281\u5929"},
        {"gong stays", {engineWord({{"\u7528", 10, 26}, {kGongText, 50, 14}, {"\u5929", 80, 26}})}, kHan + kGong, "\u7528\u5DE5\u5929"},
        {"gong after a one stays", {engineWord({{"1", 48, 12}, {kGongText, 64, 26}})}, kOne + std::vector<PixelRect>{{64, 12, 26, 28}},
         "1\u5DE5"},
        {"a stem close before more ink is part of a wider glyph",
         {engineWord({{"\u7528", 10, 26}, {kGongText, 50, 14}, {"\u5929", 80, 26}})},
         kHan + kOne + std::vector<PixelRect>{{62, 10, 12, 30}}, "\u7528\u5DE5\u5929"},
        {"a word left empty is dropped", {engineWord({{"1", 48, 12}}), engineWord({{kGongText, 60, 18}})}, kOne, "1"},
    };
    testing::expectInkedLabels(cases, 120, 50, [](std::vector<RecognizedWord>& words, Pix* gray) { HanFigureOnes::mend(words, gray); });
}

TEST(HanFigureOnesTest, KeepsTheLabelWithoutTheScreenshot) {
    std::vector<RecognizedWord> words{testing::engineWord({{"1", 48, 12}}), testing::engineWord({{kGongText, 60, 18}})};
    HanFigureOnes::mend(words, nullptr);
    EXPECT_EQ(words.size(), 2u);
}

// The spaces are marked from the word boxes next: a dropped glyph's box leaves the word's.
TEST(HanFigureOnesTest, FitsAWordToTheSymbolsLeft) {
    std::vector<RecognizedWord> words{testing::engineWord({{"1", 48, 12}, {kGongText, 60, 18}})};
    const PixPtr gray = testing::inkBlocks(120, 50, kOne);
    HanFigureOnes::mend(words, gray.get());
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, "1");
    EXPECT_EQ(words[0].box.right(), 60);
}

} // namespace
} // namespace kelvora::han_figure_ones_test
