#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HebrewFigureLines.h"

namespace kelvora {
namespace {

using testing::wordOnInk;
using testing::wordTexts;

// A word read over figures 48 px tall, 24 px each from `x` on, sure as a word as given.
RecognizedWord figuresRead(const std::vector<std::string>& symbols, int x, float confidence) {
    std::vector<std::pair<std::string, PixelRect>> ink;
    for (const auto& s : symbols) ink.push_back({s, {x, 20, 24, 48}}), x += 26;
    auto w = wordOnInk(ink, confidence);
    w.confidence = confidence;
    w.line = 4;
    return w;
}

const std::string shekel = "\u20AA", degree = "\u00B0", alef = "\u05D0", geresh = "\u05F3";

// "21.5°C" on a Hebrew screen: six glyphs from x 20 to 174.
TEST(HebrewFigureLinesTest, ASureLatinReadingOfAnUnsureFigureLineReplacesIt) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> hebrew;
        std::vector<RecognizedWord> latin;
        bool read;  // whether the Latin model was asked
        std::vector<std::string> expected;
    };
    const auto celsius = [](float c) { return figuresRead({"2", "1", ".", "5", degree, "C"}, 20, c); };
    const std::vector<Case> cases = {
        {"figures misread", {figuresRead({"2", "1", ".", "0", "6"}, 20, 0.62f)}, {celsius(0.91f)}, true, {"21.5" + degree + "C"}},
        {"a shekel sign for a figure", {figuresRead({shekel, "1", "%"}, 20, 0.64f)}, {celsius(0.88f)}, true, {"21.5" + degree + "C"}},
        {"surer by a little", {figuresRead({"2", "1", "0", "0"}, 20, 0.85f)}, {celsius(0.93f)}, true, {"21.5" + degree + "C"}},
        // The first reading is sure, or the Latin one is not, or not much surer.
        {"sure first reading", {figuresRead({"2", "1", ".", "0", "6"}, 20, 0.95f)}, {celsius(0.99f)}, false, {"21.06"}},
        {"unsure Latin reading", {figuresRead({"2", "1", ".", "0", "6"}, 20, 0.62f)}, {celsius(0.8f)}, true, {"21.06"}},
        {"hardly surer", {figuresRead({"2", "1", ".", "0", "6"}, 20, 0.88f)}, {celsius(0.91f)}, true, {"21.06"}},
        // A line with a Hebrew letter, or no figure, is not Latin type.
        {"a Hebrew letter", {figuresRead({"2", "1", alef}, 20, 0.6f)}, {celsius(0.91f)}, false, {"21" + alef}},
        {"an abbreviation mark", {figuresRead({"2", "1", geresh}, 20, 0.6f)}, {celsius(0.91f)}, false, {"21" + geresh}},
        {"no figure", {figuresRead({"%", "."}, 20, 0.6f)}, {celsius(0.91f)}, false, {"%."}},
        // The Latin model has no shekel sign: it leaves out a real one at the line's end.
        {"shekel left out", {figuresRead({"5", ".", "5", "0", shekel}, 20, 0.7f)}, {figuresRead({"5", ".", "5", "0"}, 20, 0.9f)}, true,
         {"5.50" + shekel}},
        {"Latin reading of no figure", {figuresRead({"2", "1", ".", "0", "6"}, 20, 0.62f)}, {figuresRead({"M", "W"}, 20, 0.9f)}, true,
         {"21.06"}},
        {"sign it cannot hold", {figuresRead({"2", "1", ".", "0", "6"}, 20, 0.62f)}, {figuresRead({"2", "1", "$"}, 20, 0.9f)}, true,
         {"21.06"}},
        {"nothing read", {figuresRead({"2", "1", ".", "0", "6"}, 20, 0.62f)}, {}, true, {"21.06"}},
    };
    for (const auto& c : cases) {
        auto words = c.hebrew;
        bool asked = false;
        const bool replaced = HebrewFigureLines::readInto(words, [&] {
            asked = true;
            return c.latin;
        });
        EXPECT_EQ(asked, c.read) << c.name;
        EXPECT_EQ(wordTexts(words), c.expected) << c.name;
        EXPECT_EQ(replaced, wordTexts(words) != wordTexts(c.hebrew)) << c.name;
        EXPECT_EQ(words.front().line, 4) << c.name;
    }
}

} // namespace
} // namespace kelvora
