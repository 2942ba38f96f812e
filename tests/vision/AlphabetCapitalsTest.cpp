/*
 * Checks that a first capital misread as a dash, a figure or another script's letter is put back
 * when the dictionary singles out one capital that completes the word. Each case passes a label, a
 * script flag and a word lookup to AlphabetCapitals::restore, which changes the label in place,
 * and compares the label's whole text.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/EngineWords.h"
#include "vision/text/AlphabetCapitals.h"

namespace kelvora {
namespace {
namespace alphabetCapitalsTest {

TEST(AlphabetCapitalsTest, ALabelsFirstCapitalReadApartIsTheOneThatMakesAWord) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        // True for Greek letters, false for Cyrillic.
        bool greek;
        const char* expected;
    };
    // "8" and "έση" become "Θέση", one word, as only a Theta makes a known one. Before "ατα" both
    // "Βατα" and "Κατα" are known, so neither is chosen. "έσω" is a word already, so its "8" stays
    // a figure.
    const Case cases[] = {
        {"greek, a dash for a Xi", testing::spacedLabel({"-\u03C5\u03C0\u03BD\u03B7\u03C4\u03AE\u03C1\u03B9\u03B1"}), true,
         "\u039E\u03C5\u03C0\u03BD\u03B7\u03C4\u03AE\u03C1\u03B9\u03B1"},
        {"greek, a figure for a Theta", testing::spacedLabel({"8", "\u03AD\u03C3\u03B7", "14C"}), true, "\u0398\u03AD\u03C3\u03B7 14C"},
        {"cyrillic, a Latin letter for a Pe",
         testing::spacedLabel({"n", "\u0440\u043E\u0434\u043E\u0432\u0436\u0438\u0442\u0438", "\u043F\u0435\u0440\u0435\u0433\u043B\u044F\u0434"}),
         false, "\u041F\u0440\u043E\u0434\u043E\u0432\u0436\u0438\u0442\u0438 \u043F\u0435\u0440\u0435\u0433\u043B\u044F\u0434"},
        {"a known word after a figure", testing::spacedLabel({"8", "\u03AD\u03C3\u03C9"}), true, "8 \u03AD\u03C3\u03C9"},
        {"no capital makes a word", testing::spacedLabel({"8", "\u03C5\u03C0\u03BD\u03BF"}), true, "8 \u03C5\u03C0\u03BD\u03BF"},
        {"two capitals make words", testing::spacedLabel({"8", "\u03B1\u03C4\u03B1"}), true, "8 \u03B1\u03C4\u03B1"},
        {"set apart as a word", testing::spacedLabel({"8", "\u03AD\u03C3\u03B7"}, 40), true, "8 \u03AD\u03C3\u03B7"},
        {"a quote opening the word", testing::spacedLabel({"\u00AB\u03AD\u03C3\u03B7", "\u00BB"}), true, "\u00AB\u03AD\u03C3\u03B7 \u00BB"},
        {"a letter of the script itself", testing::spacedLabel({"\u03BF", "\u03AD\u03C3\u03B7"}), true, "\u03BF \u03AD\u03C3\u03B7"},
        {"the other script", testing::spacedLabel({"8", "\u03AD\u03C3\u03B7"}), false, "8 \u03AD\u03C3\u03B7"},
    };
    // "ξυπνητήρια" is listed only in small letters, so the first case also needs the capitalised
    // form to be looked up that way.
    const std::set<std::string> known = {
        "\u03BE\u03C5\u03C0\u03BD\u03B7\u03C4\u03AE\u03C1\u03B9\u03B1", "\u0398\u03AD\u03C3\u03B7", "\u03AD\u03C3\u03C9",
        "\u041F\u0440\u043E\u0434\u043E\u0432\u0436\u0438\u0442\u0438", "\u043F\u0435\u0440\u0435\u0433\u043B\u044F\u0434",
        "\u0392\u03B1\u03C4\u03B1", "\u039A\u03B1\u03C4\u03B1"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, as the cases are const and the call edits its label.
        auto read = c.read;
        AlphabetCapitals::restore(read, c.greek, isWord);
        EXPECT_EQ(testing::labelText(read), c.expected);
    }
}

} // namespace alphabetCapitalsTest
} // namespace
} // namespace kelvora
