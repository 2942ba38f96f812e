#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HangulBrackets.h"

namespace kelvora {
namespace {

using testing::engineWord;

std::string bracketWords(const std::vector<RecognizedWord>& words) {
    std::string s;
    for (const auto& w : words) s += (s.empty() ? "" : "|") + w.text;
    return s;
}

// "배터리(86%)": syllables 36 px wide at 20, 62 and 104, 40 px tall; brackets 10 px wide and 46
// tall, higher and lower than the figures' 32.
const std::vector<PixelRect> bracketSyllables = {{20, 10, 36, 40}, {62, 10, 36, 40}, {104, 10, 36, 40}};
const std::vector<PixelRect> bracketFigures = {{158, 14, 18, 32}, {178, 14, 18, 32}, {198, 14, 30, 32}, {232, 8, 10, 46}};

std::vector<PixelRect> withMarks(std::vector<PixelRect> before, const std::vector<PixelRect>& after) {
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

TEST(HangulBracketsTest, RestoresAnOpeningBracketTheSyllablesBoxesHid) {
    const PixelRect bracket{144, 8, 10, 46};
    // The engine's boxes drift a syllable's third rightwards: "리" lies on the bracket's mark.
    const auto drifted = std::vector<RecognizedWord>{engineWord({{"\uBC30", 20, 30}}), engineWord({{"\uD130", 70, 44}}),
                                                     engineWord({{"\uB9AC", 144, 10}}),
                                                     engineWord({{"8", 158, 18}, {"6", 178, 18}, {"%", 198, 30}, {")", 232, 10}})};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> glyphs;
        std::string expected;
    };
    const Case cases[] = {
        {"lost under the syllables' boxes", drifted, withMarks(withMarks(bracketSyllables, {bracket}), bracketFigures),
         "\uBC30|\uD130|\uB9AC(86%)"},
        {"read, and set tight",
         {engineWord({{"\uBC30", 20, 36}, {"\uD130", 62, 36}, {"\uB9AC", 104, 36}}),
          engineWord({{"(", 144, 10}, {"8", 158, 18}, {"6", 178, 18}, {"%", 198, 30}, {")", 232, 10}})},
         withMarks(withMarks(bracketSyllables, {bracket}), bracketFigures), "\uBC30\uD130\uB9AC(86%)"},
        // "14일 (화)": a word space and the bracket's margin stand wider than a quarter of its height.
        {"a word space before it",
         {engineWord({{"\uC77C", 20, 36}}), engineWord({{"(", 74, 10}, {"\uD654", 86, 36}, {")", 124, 10}})},
         {{20, 10, 36, 40}, {74, 8, 10, 46}, {86, 10, 36, 40}, {124, 8, 10, 46}}, "\uC77C|(\uD654)"},
        // A vowel's stroke before the figure is no mirror of the closing bracket.
        {"a syllable's stroke", drifted, withMarks(withMarks(bracketSyllables, {{144, 10, 5, 40}}), bracketFigures),
         "\uBC30|\uD130|\uB9AC|86%)"},
        {"nothing closed after a syllable",
         {engineWord({{"\uBC30", 20, 30}}), engineWord({{"8", 158, 18}, {"6", 178, 18}, {"%", 198, 30}})},
         withMarks(withMarks(bracketSyllables, {bracket}), bracketFigures), "\uBC30|86%"},
    };
    for (const auto& c : cases) {
        auto words = c.words;
        HangulBrackets::mend(words, c.glyphs);
        EXPECT_EQ(bracketWords(words), c.expected) << c.name;
    }
}

TEST(HangulBracketsTest, PutsTheSyllablesBeforeARestoredBracketOnTheirOwnMarks) {
    // The sans face's "배" is two marks with a narrow gap, the widest gaps part the syllables.
    const std::vector<PixelRect> glyphs = {{20, 10, 20, 40}, {42, 10, 14, 40}, {62, 10, 36, 40}, {104, 10, 36, 40},
                                           {144, 8, 10, 46}, {158, 14, 18, 32}, {178, 14, 18, 32}, {198, 14, 30, 32},
                                           {232, 8, 10, 46}};
    std::vector<RecognizedWord> words = {engineWord({{"\uBC30", 20, 30}, {"\uD130", 70, 44}, {"\uB9AC", 144, 10}}),
                                         engineWord({{"8", 158, 18}, {"6", 178, 18}, {"%", 198, 30}, {")", 232, 10}})};
    HangulBrackets::restoreOpening(words, glyphs);
    ASSERT_EQ(bracketWords(words), "\uBC30\uD130\uB9AC|(86%)");
    const auto& syllables = words[0].symbols;
    EXPECT_EQ(syllables[0].box.x, 20);
    EXPECT_EQ(syllables[0].box.width, 36);
    EXPECT_EQ(syllables[1].box.x, 62);
    EXPECT_EQ(syllables[2].box.x, 104);
    EXPECT_EQ(words[1].symbols[0].box, (PixelRect{144, 8, 10, 46}));
}

}  // namespace
}  // namespace kelvora
