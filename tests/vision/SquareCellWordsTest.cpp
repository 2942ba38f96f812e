#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/SquareCellWords.h"

namespace kelvora {
namespace {

RecognizedWord word(const char* text, int x, int width, int height) {
    RecognizedWord w;
    w.text = text;
    w.box = {x, 0, width, height};
    w.confidence = 0.9f;
    return w;
}

// Boxes as the engine gave them on Korean screens.
TEST(SquareCellWordsTest, FindsLatinLettersSetAsWideAsTall) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        // "사용을" beside "Bluetooth": three syllables' cells read as three capitals.
        {"syllablesAsCapitals", {word("Bluetooth", 112, 254, 43), word("AZS", 382, 144, 50)}, {1}},
        {"punctuationKept", {word("“WSS”", 100, 150, 40)}, {0}},
        // Latin words, even of capitals, stand narrower than tall per letter.
        {"capitals", {word("LTE", 62, 56, 24), word("OK", 200, 40, 30)}, {}},
        {"narrowParticle", {word("We]", 190, 56, 33)}, {}},
        // Figures and lone letters are no word of letters; Hangul is no Latin.
        {"figures", {word("64%", 10, 90, 30), word("12GB", 200, 140, 30)}, {}},
        {"oneLetter", {word("A", 10, 40, 40)}, {}},
        {"hangul", {word("\uC0AC\uC6A9\uC744", 10, 150, 50)}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SquareCellWords::latinInSquareCells(c.words), c.expected) << c.name;
}

}  // namespace
}  // namespace kelvora
