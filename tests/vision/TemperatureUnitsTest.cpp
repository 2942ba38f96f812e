/*
 * Builds rows of recognized words by hand and checks when a unit letter is merged into the word
 * before it that ends in a degree sign. The join edits the vector in place, so the cases are
 * flattened to one string to show which words are still apart, and one joined pair is then checked
 * for its geometry and symbols.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/text/TemperatureUnits.h"

namespace kelvora {
namespace {

// Words 34 px tall at the given ink spans, their boxes a few pixels wider than their ink.
RecognizedWord temperatureWord(const std::string& text, int inkLeft, int inkRight, bool inkKnown = true) {
    RecognizedWord w;
    w.text = text;
    w.symbols.emplace_back(text, PixelRect{inkLeft + 2, 0, inkRight - inkLeft, 34}, 0.9f);
    // The box is the ink span moved 2 px right, so a result shows whether ink or box was used.
    w.box = {inkLeft + 2, 0, inkRight - inkLeft, 34};
    if (inkKnown) w.inkLeft = inkLeft, w.inkRight = inkRight;
    w.confidence = 0.9f;
    return w;
}

std::string wordsWithBars(const std::vector<RecognizedWord>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : "|") + w.text;
    return out;
}

TEST(TemperatureUnitsTest, AUnitWhoseInkAllButTouchesTheDegreeSignJoinsIt) {
    struct Case {
        std::vector<RecognizedWord> words;
        const char* expected;
    };
    // Ink gaps decide: 994 - 992 = 2 px joins, 160 - 150 = 10 px does not. The last case is only 1
    // px apart, but its second word is no unit.
    const Case cases[] = {
        {{temperatureWord("\u22123\u00B0", 931, 992), temperatureWord("C", 994, 1020)}, "\u22123\u00B0C"},
        {{temperatureWord("18\u00B0", 100, 150), temperatureWord("F", 152, 170), temperatureWord("\u96EA", 200, 234)}, "18\u00B0F|\u96EA"},
        // A space's room between them, or no degree sign, or ink not known: left as read.
        {{temperatureWord("18\u00B0", 100, 150), temperatureWord("C", 160, 180)}, "18\u00B0|C"},
        {{temperatureWord("3", 100, 120), temperatureWord("C", 121, 140)}, "3|C"},
        {{temperatureWord("3\u00B0", 100, 120, false), temperatureWord("C", 121, 140, false)}, "3\u00B0|C"},
        {{temperatureWord("3\u00B0", 100, 120), temperatureWord("\u6674", 121, 150)}, "3\u00B0|\u6674"},
    };
    // Copied by value because the join changes the vector and the table is const.
    for (auto c : cases) {
        TemperatureUnits::joinToDegreeSigns(c.words);
        EXPECT_EQ(wordsWithBars(c.words), c.expected);
    }
    std::vector<RecognizedWord> words{temperatureWord("\u22123\u00B0", 931, 992), temperatureWord("C", 994, 1020)};
    TemperatureUnits::joinToDegreeSigns(words);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].inkRight, 1020);
    EXPECT_EQ(words[0].symbols.size(), 2u);
    // The merged box reaches the right edge of the unit's box: 994 + 2 + 26 = 1022.
    EXPECT_EQ(words[0].box.right(), 1020 + 2);
}

} // namespace
} // namespace kelvora
