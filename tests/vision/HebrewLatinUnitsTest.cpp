#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/text/HebrewLatinUnits.h"
#include "vision/EngineWords.h"

namespace kelvora::hebrew_latin_units_test {
namespace {

// Hebrew look-alikes beside a slash or bracket, with Latin figures, are worth the Latin model;
// a Hebrew unit with its gershayim, a Hebrew word with a figure, and a line holding a Latin letter
// are not.
TEST(HebrewLatinUnitsTest, TellsAUnitSpelledWithHebrewLetters) {
    struct Case {
        std::vector<std::string> read;
        bool worth;
    };
    const Case cases[] = {
        {{"\u05D7\\)", "7.4"}, true},                    // "7.4 kWh" as "ח\)"
        {{"\u05EA\u05E6\\\u05D0", "7.4"}, true},          // as "תצ\א"
        {{"\u05D7/\u05D0", "12"}, true},
        {{"5.8", "\u05E7\u05F4\u05DE"}, false},          // "ק״מ", a Hebrew unit
        {{"\u05D7\\)"}, false},                          // no figure
        {{"(\u05E7\u05D5\u05D3)", "12"}, false},          // brackets around a word: "(קוד)" is no unit
        {{"\u05D7\\)", "7.4", "kWh"}, false},            // a Latin letter read already
        {{"/", "7.4"}, false},                           // no Hebrew letter
        {{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(HebrewLatinUnits::mayBeUnitReadAsHebrew(testing::spacedLabel(c.read)), c.worth) << c.read.size();
}

// The Latin reading stands, however unsure, where it is a number and a known unit of the first
// reading's figures; the number keeps the stop the first reading gave it.
TEST(HebrewLatinUnitsTest, TakesTheUnitBesideTheNumberAsRead) {
    struct Case {
        std::vector<std::string> first, latin;
        std::string expected;  // empty: the reading is not taken
    };
    const Case cases[] = {
        {{"\u05D7\\)", "7.4"}, {"7.4", "kWh"}, "7.4 kWh"},
        {{"\u05D7\\)", "7.4"}, {"74", "kWh"}, "7.4 kWh"},  // a stop the Latin model dropped
        {{"\u05D7\\)", "7.4"}, {"7.1", "kWh"}, ""},        // other figures
        {{"\u05D7\\)", "7.4"}, {"7.4", "lo"}, ""},         // no unit
        {{"\u05D7\\)", "7.4"}, {"7.4kWh"}, ""},            // one word
        {{}, {"7.4", "kWh"}, ""},                           // no first reading to take the line of
    };
    for (const auto& c : cases) {
        const auto taken = HebrewLatinUnits::numberWithUnit(testing::spacedLabel(c.first), testing::spacedLabel(c.latin));
        std::string text;
        if (taken)
            for (const auto& w : *taken) text += (text.empty() ? "" : " ") + w.text;
        EXPECT_EQ(text, c.expected) << c.latin.front();
    }
}

} // namespace
} // namespace kelvora::hebrew_latin_units_test
