#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HangulAmountCommas.h"

namespace kelvora {
namespace {

using testing::spreadWord;
using testing::wordTexts;

// One word per text, 14 px a code point, a word space apart, the words from `secondLine` on (if
// any) on the line after.
std::vector<RecognizedWord> amountLine(const std::vector<std::string>& texts, int secondLine = -1) {
    std::vector<RecognizedWord> words;
    int x = 10;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const int width = 14 * static_cast<int>(text::codePoints(texts[k]).size());
        words.push_back(spreadWord(texts[k], x, width, 0.9f, secondLine >= 0 && static_cast<int>(k) >= secondLine ? 1 : 0));
        x += width + 10;
    }
    return words;
}

TEST(HangulAmountCommasTest, JoinsAGroupSetAWordSpaceAfterItsComma) {
    struct Case {
        const char* name;
        std::vector<std::string> read;
        int secondLine;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"wonAmount", {"\u20A923,", "100"}, -1, {"\u20A923,100"}},
        {"groupsBefore", {"\uACB0\uC81C", "\u22121,234,", "567\uC6D0"}, -1, {"\uACB0\uC81C", "\u22121,234,567\uC6D0"}},
        // A list of figures: the word after opens with one figure, not a group.
        {"listOfFigures", {"\uC2DC\uC98C", "2,", "5\uD654"}, -1, {"\uC2DC\uC98C", "2,", "5\uD654"}},
        // Four figures after the comma are no group.
        {"fourFigures", {"2,", "1000"}, -1, {"2,", "1000"}},
        // A word of letters run into the figures is no amount.
        {"wordBefore", {"\uC57D2,", "100"}, -1, {"\uC57D2,", "100"}},
        // A group of four before the comma is no amount either.
        {"longRunBefore", {"2024,", "100"}, -1, {"2024,", "100"}},
        // Another line.
        {"nextLine", {"\u20A923,", "100"}, 1, {"\u20A923,", "100"}},
    };
    for (const auto& c : cases) {
        auto label = amountLine(c.read, c.secondLine);
        HangulAmountCommas::join(label);
        EXPECT_EQ(wordTexts(label), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kelvora
