#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicLetterOrder.h"

namespace kelvora {
namespace {

struct LetterOrderCase {
    const char* name;
    std::vector<std::pair<std::string, int>> symbols;  // as handed over, each at its left edge
    std::string expected;
};

// A word whose letters come left to right as drawn, with its end mark or none, is put in
// reading order, its doubt kept; words in reading order, with a mark or a Latin letter, of one letter, or with two letters in
// one column stay as handed over.
TEST(ArabicLetterOrder, PutsLettersHandedOverLeftToRightInReadingOrder) {
    const std::string jim = "\u062C", mim = "\u0645", ain = "\u0639", ta = "\u0629", fatha = "\u064E";
    const std::vector<LetterOrderCase> cases{
        {"leftToRight", {{ta, 10}, {ain, 30}, {mim, 50}, {jim, 70}}, jim + mim + ain + ta},
        {"leftToRightShort", {{mim, 10}, {ain, 30}, {jim, 50}}, jim + ain + mim},
        {"readingOrder", {{jim, 70}, {mim, 50}, {ain, 30}, {ta, 10}}, jim + mim + ain + ta},
        {"withAMark", {{ta, 10}, {ain, 30}, {mim + fatha, 50}, {jim, 70}}, ta + ain + mim + fatha + jim},
        {"withALatinLetter", {{ta, 10}, {"d", 30}, {jim, 50}}, ta + "d" + jim},
        {"oneLetter", {{jim, 10}}, jim},
        {"oneColumn", {{mim, 10}, {jim, 10}}, mim + jim},
        // The question mark ending the word comes first left to right, and last once put back; a
        // mark inside the word, or of its own, is no such word.
        {"endingInAQuestionMark", {{"\u061F", 0}, {ta, 10}, {ain, 30}, {jim, 50}}, jim + ain + ta + "\u061F"},
        {"questionMarkWithOneLetter", {{"\u061F", 0}, {jim, 10}}, "\u061F" + jim},
        {"markInside", {{ta, 10}, {"\u061F", 30}, {jim, 50}}, ta + "\u061F" + jim},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{testing::drawnWord(c.symbols)};
        words[0].confidence = 0.2f;
        ArabicLetterOrder::putInReadingOrder(words);
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_FLOAT_EQ(words[0].confidence, 0.2f) << c.name;
    }
}

} // namespace
} // namespace kelvora
