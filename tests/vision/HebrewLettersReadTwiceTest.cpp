#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HebrewLettersReadTwice.h"

namespace kelvora {
namespace letters_read_twice {
namespace {

const std::string ayin = "\u05E2", zayin = "\u05D6", shin = "\u05E9", bet = "\u05D1", geresh = "\u05F3";
// Letters 40 px tall from y = 20, right to left: a shin's ink and a geresh after it.
const PixelRect shinInk{100, 20, 40, 40}, gereshInk{88, 20, 6, 14};

struct Case {
    const char* name;
    RecognizedWord read;
    std::vector<PixelRect> glyphs;
    std::optional<RecognizedSymbol> alone;  // what the ink reads as alone
    std::string expected;
};

TEST(HebrewLettersReadTwiceTest, OneLetterReadAsTwoIsReadAloneOnItsInk) {
    const RecognizedSymbol sureShin{shin, shinInk, 0.82f};
    const std::vector<Case> cases = {
        {"shin read as ayin and zayin",
         testing::wordOnInk({{ayin, {101, 20, 39, 40}}, {zayin, {100, 20, 20, 40}}, {geresh, gereshInk}}), {shinInk, gereshInk},
         sureShin, shin + geresh},
        {"letters side by side", testing::wordOnInk({{ayin, {101, 20, 39, 40}}, {zayin, {80, 20, 20, 40}}}),
         {shinInk, {80, 20, 20, 40}}, sureShin, ayin + zayin},
        {"a glyph for each symbol", testing::wordOnInk({{ayin, {101, 20, 39, 40}}, {zayin, {100, 20, 20, 40}}}),
         {shinInk, {100, 20, 6, 40}}, sureShin, ayin + zayin},
        // The boxes shifted onto the letter beside: the wider box leaves much of its glyph out.
        {"box off its glyph", testing::wordOnInk({{bet, {126, 20, 10, 40}}, {zayin, {120, 20, 20, 40}}}), {shinInk},
         RecognizedSymbol{bet, shinInk, 0.97f}, bet + zayin},
        // Within a word a yod touching its neighbour shares its glyph and may be boxed inside it.
        {"within a longer word",
         testing::wordOnInk({{bet, {150, 20, 30, 40}}, {ayin, {101, 20, 39, 40}}, {zayin, {100, 20, 20, 40}}}),
         {{150, 20, 30, 40}, shinInk}, sureShin, bet + ayin + zayin},
        {"unsure alone", testing::wordOnInk({{ayin, {101, 20, 39, 40}}, {zayin, {100, 20, 20, 40}}, {geresh, gereshInk}}),
         {shinInk, gereshInk}, RecognizedSymbol{shin, shinInk, 0.6f}, ayin + zayin + geresh},
        {"no letter alone", testing::wordOnInk({{ayin, {101, 20, 39, 40}}, {zayin, {100, 20, 20, 40}}, {geresh, gereshInk}}),
         {shinInk, gereshInk}, std::nullopt, ayin + zayin + geresh},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{c.read};
        const bool changed = HebrewLettersReadTwice::mend(words, c.glyphs, [&](const PixelRect&) { return c.alone; });
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(changed, c.expected != c.read.text) << c.name;
    }
}

} // namespace
} // namespace letters_read_twice
} // namespace kelvora
