/*
 * Checks how a line read in Latin letters is mended from a second reading of the same line. Each
 * line is built from symbols given as text, left edge and width, so a case decides which glyphs
 * lie over which letters. The mending call changes the words in place and returns whether it took
 * anything, so the tests look at both the words and the returned flag. A separate test covers the
 * question asked of a line beforehand, whether it holds a Latin word at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWords.h"
#include "vision/text/HanWordsReadAsLatin.h"

namespace kelvora {
namespace {

using testing::engineWord;
using testing::SymbolAt;

std::vector<RecognizedWord> wordsOf(std::initializer_list<RecognizedWord> words) { return words; }

// Sets the word's confidence and each symbol's alike, so a case is sure or doubted at both levels.
// The word comes in by value, so the caller's own stays as it was.
RecognizedWord readSurely(RecognizedWord w, float confidence) {
    w.confidence = confidence;
    for (auto& s : w.symbols) s.confidence = confidence;
    return w;
}

std::string joinedTexts(const std::vector<RecognizedWord>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w.text;
    return out;
}

// "班機 CI 1172" as the pair of models read it: the Han word spelt in letters over two cells.
std::vector<RecognizedWord> flightLine() {
    return wordsOf({engineWord({{"H", 0, 28}, {"E", 30, 24}, {"R", 58, 18}, {"E", 76, 34}}),
                 engineWord({{"C", 130, 34}, {"I", 170, 16}}),
                 engineWord({{"1", 208, 20}, {"1", 232, 20}, {"7", 256, 24}, {"2", 284, 24}})});
}

TEST(HanWordsReadAsLatinTest, ALatinWordTakesTheGlyphsTheOwnModelReadsSurelyOverIt) {
    // Same boxes as in flightLine(), so the two readings differ only in the first word. The Han
    // glyphs span 0 to 56 and 56 to 110, just the width of "HERE", whose last letter ends at 76 +
    // 34 = 110.
    const auto code = engineWord({{"C", 130, 34}, {"I", 170, 16}});
    const auto figures = engineWord({{"1", 208, 20}, {"1", 232, 20}, {"7", 256, 24}, {"2", 284, 24}});
    struct Case {
        const char* what;
        std::vector<RecognizedWord> own;
        const char* expected;
    };
    const Case cases[] = {
        {"glyphs read surely", wordsOf({readSurely(engineWord({{"班", 0, 56}, {"機", 56, 54}}), 0.98f), code, figures}),
         "班機 CI 1172"},
        {"kana too", wordsOf({readSurely(engineWord({{"カ", 0, 56}, {"ノ", 56, 54}}), 0.95f), code, figures}), "カノ CI 1172"},
        {"glyphs doubted", wordsOf({readSurely(engineWord({{"班", 0, 56}, {"機", 56, 54}}), 0.7f), code, figures}),
         "HERE CI 1172"},
        {"Latin again", wordsOf({readSurely(engineWord({{"H", 0, 28}, {"E", 30, 24}, {"R", 58, 18}, {"E", 76, 34}}), 0.99f), code, figures}),
         "HERE CI 1172"},
        {"a glyph and a letter", wordsOf({readSurely(engineWord({{"班", 0, 56}, {"E", 76, 34}}), 0.98f), code, figures}),
         "HERE CI 1172"},
        {"a sign is no glyph", wordsOf({readSurely(engineWord({{"「", 0, 56}, {"。", 56, 54}}), 0.98f), code, figures}),
         "HERE CI 1172"},
        {"nothing read", {}, "HERE CI 1172"},
    };
    for (const auto& c : cases) {
        // A fresh line for each case, since the call may rewrite it.
        auto words = flightLine();
        const bool taken = HanWordsReadAsLatin::takeOwnGlyphs(words, c.own);
        EXPECT_EQ(joinedTexts(words), c.expected) << c.what;
        // The flag must agree with the text: true only where "HERE" was replaced.
        EXPECT_EQ(taken, joinedTexts(words) != "HERE CI 1172") << c.what;
    }
}

TEST(HanWordsReadAsLatinTest, TheMendedWordKeepsItsPlaceAndTheGlyphsBoxes) {
    auto words = flightLine();
    const PixelRect box = words.front().box;
    // The glyphs cover 2 to 110 while the word covers 0 to 110, so a word refitted to its new
    // symbols would start at 2 and fail the box check below.
    ASSERT_TRUE(HanWordsReadAsLatin::takeOwnGlyphs(words, wordsOf({readSurely(engineWord({{"班", 2, 54}, {"機", 58, 52}}), 0.96f)})));
    EXPECT_EQ(words.front().box, box);
    // Stops here on a wrong count, as the next check indexes the second symbol.
    ASSERT_EQ(words.front().symbols.size(), 2u);
    EXPECT_EQ(words.front().symbols[1].box, (PixelRect{58, 10, 52, 30}));
    EXPECT_FLOAT_EQ(words.front().confidence, 0.96f);
}

TEST(HanWordsReadAsLatinTest, OnlyWordsOfLatinLettersAreAskedAbout) {
    struct Case {
        std::vector<SymbolAt> word;
        bool asked;
    };
    // A closing colon does not rule a word out, but "é" does, even beside a plain "t".
    const std::vector<Case> cases = {
        {{{"H", 0, 20}, {"E", 20, 20}}, true},
        {{{"R", 0, 20}, {"e", 20, 20}, {":", 40, 8}}, true},
        // A code with figures, a lone letter, figures and glyphs are read alike by both models.
        {{{"C", 0, 20}, {"7", 20, 20}}, false},
        {{{"A", 0, 20}}, false},
        {{{"4", 0, 20}, {"2", 20, 20}}, false},
        {{{"班", 0, 40}, {"機", 40, 40}}, false},
        {{{"é", 0, 20}, {"t", 20, 20}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HanWordsReadAsLatin::anyLatinWord({engineWord(c.word)}), c.asked) << engineWord(c.word).text;
}

} // namespace
} // namespace kelvora
