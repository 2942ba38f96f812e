#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/text/LatinUnits.h"

namespace kelvora {
namespace {

std::vector<RecognizedWord> lineOfWords(const std::vector<std::string>& texts) {
    std::vector<RecognizedWord> words;
    int x = 10;
    for (const auto& t : texts) {
        words.push_back(testing::engineWord({{t, PixelRect{x, 40, 20, 30}}}, 0.9f));
        x += 40;
    }
    return words;
}

TEST(LatinUnitsTest, KnowsUnitsWrittenInLatinInTheirOwnCaseOrAnyCase) {
    struct Case {
        const char* word;
        bool anyCase;
        bool unit;
    };
    const Case cases[] = {
        {"kWh", false, true}, {"km", false, true}, {"GB", false, true}, {"bpm", false, true},
        {"kwh", false, false},  // the case slips only where allowed
        {"kwh", true, true},    {"KM", true, true},
        {"g", true, false},     // one letter: as likely a misread glyph
        {"mw", true, false},    // capitals alone do not slip: a Hebrew word read as Latin ("ש״ח")
        {"gb", true, false},    {"MW", true, true},
        {"Jinn", true, false},  {"", true, false},
    };
    for (const auto& c : cases) EXPECT_EQ(LatinUnits::isUnit(c.word, c.anyCase), c.unit) << c.word << " " << c.anyCase;
}

// A unit counts beside a number on either side, as right-to-left lines list a Latin run either
// way; a unit beside a word, or a word beside a number, does not.
TEST(LatinUnitsTest, TellsAUnitBesideALatinNumber) {
    struct Case {
        const char* name;
        std::vector<std::string> line;
        std::size_t word;
        bool unit;
    };
    const std::vector<Case> cases = {
        {"after", {"7.4", "kwh"}, 1, true},
        {"before", {"kWh", "7.4"}, 0, true},
        {"inHebrewLine", {"\u05E6\u05E8\u05D9\u05DB\u05D4", "3.2", "kwh"}, 2, true},
        {"besideAWord", {"\u05E6\u05E8\u05D9\u05DB\u05D4", "kwh"}, 1, false},
        {"notAUnit", {"112", "Jinn"}, 1, false},
        {"hebrewReadAsCapitalUnit", {"120", "mw"}, 1, false},
        {"numberWithSign", {"\u2212\u0032", "km"}, 1, false},
        {"outOfRange", {"7.4", "kWh"}, 2, false},
    };
    for (const auto& c : cases) EXPECT_EQ(LatinUnits::isUnitBesideNumber(lineOfWords(c.line), c.word), c.unit) << c.name;
}

TEST(LatinUnitsTest, TellsALineOfAFigureAndItsUnit) {
    struct Case {
        const char* name;
        std::vector<std::string> line;
        bool figureWithUnit;
    };
    const std::vector<Case> cases = {
        {"a word apart", {"7.4", "kWh"}, true},
        {"run together", {"7.4kWh"}, true},
        {"a unit in another case", {"7.4", "kwh"}, false},
        {"a word after the figure", {"12", "Jinn"}, false},
        {"a figure alone", {"7.4"}, false},
        {"a unit alone", {"kWh"}, false},
        {"more words", {"7.4", "kWh", "used"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(LatinUnits::isFigureWithUnit(lineOfWords(c.line)), c.figureWithUnit) << c.name;
}

} // namespace
} // namespace kelvora
