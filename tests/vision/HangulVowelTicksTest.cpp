#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "InkBlocks.h"
#include "vision/text/HangulVowelTicks.h"

namespace kelvora {
namespace {

using testing::engineWord;
using testing::operator+;
using testing::wordTexts;

const std::string kA = "\uC544", kYa = "\uC57C", kEo = "\uC5B4", kYeo = "\uC5EC";

// A syllable 30 px tall at y = 10 from `x`: a lead, then a vowel's stem with short ticks at the
// rows `ticks`, right of the stem (`side` 1, "ㅏ" and "ㅑ") or left of it between the lead and
// the stem (-1, "ㅓ" and "ㅕ").
std::vector<PixelRect> syllable(int x, int side, const std::vector<int>& ticks, int tickLength = 5) {
    std::vector<PixelRect> marks{{x, 18, side > 0 ? 12 : 8, 12}, {x + 16, 10, 3, 30}};
    for (int y : ticks) marks.push_back(side > 0 ? PixelRect{x + 19, y, tickLength, 3} : PixelRect{x + 16 - tickLength, y, tickLength, 3});
    return marks;
}

// The first syllable of a word of two; the second is a plain "아".
std::vector<RecognizedWord> wordOf(const std::string& first) {
    return {engineWord({{first.c_str(), 20, 24}, {kA.c_str(), 60, 24}})};
}

TEST(HangulVowelTicksTest, CountsTheTicksOfTheVowelsStem) {
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;  // the first syllable's
        std::string read, expected;
    };
    const Case cases[] = {
        {"twoRightTicksReadAsOne", syllable(20, 1, {18, 28}), kA, kYa},
        {"oneRightTickReadAsTwo", syllable(20, 1, {23}), kYa, kA},
        {"twoLeftTicksReadAsOne", syllable(20, -1, {18, 28}), kEo, kYeo},
        {"oneLeftTickReadAsTwo", syllable(20, -1, {23}), kYeo, kEo},
        {"readRight", syllable(20, 1, {23}), kA, kA},
        {"readRightDoubled", syllable(20, -1, {18, 28}), kYeo, kYeo},
        // A tick that runs on under the lead is the lead's bar joined to the stem: not told.
        {"barJoinedToTheStem", syllable(20, -1, {18, 28}, 12), kEo, kEo},
        // Three ticks are no vowel of the pairs.
        {"threeTicks", syllable(20, 1, {15, 23, 31}), kA, kA},
    };
    for (const auto& c : cases) {
        const auto gray = testing::inkBlocks(120, 50, c.ink + syllable(60, 1, {23}));
        auto label = wordOf(c.read);
        HangulVowelTicks::restore(label, gray.get(), {});
        EXPECT_EQ(wordTexts(label), (std::vector<std::string>{c.expected + kA})) << c.name;
    }
}

// A word the dictionary knows as read keeps its vowel unless it knows the other word too.
TEST(HangulVowelTicksTest, ADictionaryWordAsReadStays) {
    const auto gray = testing::inkBlocks(120, 50, syllable(20, 1, {18, 28}) + syllable(60, 1, {23}));
    struct Case {
        const char* name;
        std::set<std::string> known;
        std::string expected;
    };
    const Case cases[] = {
        {"knownAsReadOnly", {kA + kA}, kA + kA},
        {"knownBoth", {kA + kA, kYa + kA}, kYa + kA},
        {"knownNeither", {}, kYa + kA},
    };
    for (const auto& c : cases) {
        auto label = wordOf(kA);
        HangulVowelTicks::restore(label, gray.get(), testing::knowing(c.known));
        EXPECT_EQ(wordTexts(label), (std::vector<std::string>{c.expected})) << c.name;
    }
}

// Boxes that do not part the word's ink into its syllables leave it as read.
TEST(HangulVowelTicksTest, AWordWhoseInkHoldsOtherSyllablesStays) {
    const auto gray = testing::inkBlocks(160, 50, syllable(20, 1, {18, 28}) + syllable(60, 1, {23}) + syllable(100, 1, {23}));
    auto label = wordOf(kA);
    label[0].box.width = 110;  // over a third syllable's ink
    HangulVowelTicks::restore(label, gray.get(), {});
    EXPECT_EQ(wordTexts(label), (std::vector<std::string>{kA + kA}));
}

TEST(HangulVowelTicksTest, NoScreenshotCountsNoTick) {
    EXPECT_EQ(HangulVowelTicks::ticksBesideStem(nullptr, {20, 10, 24, 30}, 1), 0);
}

} // namespace
} // namespace kelvora
