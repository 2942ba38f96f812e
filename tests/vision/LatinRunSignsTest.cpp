#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/LatinRunSigns.h"

namespace kelvora {
namespace {

using testing::drawnWord;
using testing::wordTexts;

const std::string hebrewRunWord = "\u05DC\u05E4\u05E0\u05D5\u05EA";

TEST(LatinRunSignsTest, ASignLeftOfALatinRunEndsTheRun) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;  // logical order
        std::vector<std::string> expected;
    };
    const RecognizedWord hebrew = drawnWord({{hebrewRunWord, 400}});
    const std::vector<Case> cases = {
        // "?420 MB" drawn at the line's end.
        {"question mark after a number and its unit",
         {hebrew, drawnWord({{"4", 120}, {"2", 140}, {"0", 160}, {"?", 100}}), drawnWord({{"M", 200}, {"B", 220}})},
         {hebrewRunWord, "420", "MB?"}},
        {"stop after a run of three",
         {hebrew, drawnWord({{"4", 120}, {".", 100}}), drawnWord({{"G", 160}, {"B", 180}}), drawnWord({{"f", 220}, {"r", 240}})},
         {hebrewRunWord, "4", "GB", "fr."}},
        // The run goes on the line's way after it: the comma stays between the run and the next word.
        {"comma before a Hebrew word",
         {hebrew, drawnWord({{"4", 220}, {"K", 240}, {",", 200}}), drawnWord({{"H", 280}, {"D", 300}}), drawnWord({{hebrewRunWord, 20}})},
         {hebrewRunWord, "4K", "HD,", hebrewRunWord}},
        // Drawn on its right, the sign is the word's own.
        {"sign on the word's right", {hebrew, drawnWord({{"4", 100}, {"2", 120}, {"?", 140}}), drawnWord({{"M", 200}, {"B", 220}})},
         {hebrewRunWord, "42?", "MB"}},
        // A word alone ends the run itself.
        {"one word", {hebrew, drawnWord({{"4", 120}, {"2", 140}, {"?", 100}})}, {hebrewRunWord, "42?"}},
        {"Hebrew after the word", {hebrew, drawnWord({{"4", 120}, {"2", 140}, {"?", 100}}), drawnWord({{hebrewRunWord, 20}})},
         {hebrewRunWord, "42?", hebrewRunWord}},
        // Left to right lines draw signs after their words.
        {"left-to-right line", {drawnWord({{"4", 120}, {"2", 140}, {"?", 100}}), drawnWord({{"M", 200}, {"B", 220}})}, {"42?", "MB"}},
    };
    for (auto c : cases) {
        LatinRunSigns::placeAfterRuns(c.words);
        EXPECT_EQ(wordTexts(c.words), c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
