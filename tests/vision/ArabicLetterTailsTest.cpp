#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/ArabicLetterTails.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora::arabic_letter_tails_test {
namespace {

// A word the engine read as one symbol on `box`.
RecognizedWord boxedWord(const std::string& text, const PixelRect& box) { return testing::wordOnInk({{text, box}}); }

const std::string sad = "\u062D\u0635\u0635";  // the word its tail runs from
const std::string zero = "\u0660", one = "\u0661";

// Letters 20 px tall (rows 20 to 40) from column 120 to 200; a tail running from the last letter
// under the gap to its left, its end at columns 100 to 104; a middle dot further left.
TEST(ArabicLetterTailsTest, DropsAFigureReadOnTheTailOfTheWordBeside) {
    const PixelRect letters{120, 20, 80, 20}, tail{100, 36, 24, 4}, tailEnd{100, 30, 4, 10}, dot{80, 28, 4, 4};
    const PixelRect ownDigit{96, 22, 8, 18};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        std::vector<PixelRect> ink;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"zero on the tail's end", {boxedWord("\u00B7", dot), boxedWord(zero, tailEnd), boxedWord(sad, letters)},
         {letters, tail, tailEnd, dot}, "\u00B7|\u062D\u0635\u0635"},
        {"one boxed over the line's height", {boxedWord(one, {100, 16, 6, 28}), boxedWord(sad, letters)},
         {letters, tail, tailEnd}, "\u062D\u0635\u0635"},
        // A figure of its own ink stays, however near the word.
        {"figure of its own", {boxedWord(one, ownDigit), boxedWord(sad, letters)}, {letters, ownDigit},
         "\u0661|\u062D\u0635\u0635"},
        {"figure beside a Latin word", {boxedWord(zero, tailEnd), boxedWord("AB", letters)}, {letters, tail, tailEnd},
         "\u0660|AB"},
        // A minus set tight on its figure and read as letters: the figure is most of that ink.
        {"figure joined to a sign", {boxedWord("\u0662", {100, 20, 12, 20}), boxedWord("\u0627\u0643", {112, 28, 30, 4})},
         {{100, 20, 12, 20}, {112, 28, 30, 4}}, "\u0662|\u0627\u0643"},
        {"two figures stay", {boxedWord(zero + one, {96, 22, 8, 18}), boxedWord(sad, letters)},
         {letters, tail, {96, 22, 8, 18}}, "\u0660\u0661|\u062D\u0635\u0635"},
    };
    for (const auto& c : cases) {
        auto label = c.read;
        const PixPtr gray = testing::inkBlocks(240, 60, c.ink);
        ArabicLetterTails::drop(label, gray.get());
        EXPECT_EQ(testing::labelText(label, "|"), c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora::arabic_letter_tails_test
