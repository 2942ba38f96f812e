#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/text/ArabicReadUnits.h"
#include "vision/EngineWords.h"

namespace kelvora {
namespace {

std::vector<RecognizedWord> wordsOf(const std::vector<std::string>& texts) {
    auto words = testing::spacedLabel(texts);
    for (auto& w : words) w.confidence = 0.7f;
    return words;
}

// Arabic letters beside Latin digits or a scrap are worth the Latin model; an Arabic line alone,
// one with Arabic-Indic figures, and one holding a Latin letter (whose own mends read it) are not.
TEST(ArabicReadUnitsTest, TellsAUnitSpelledWithArabicLetters) {
    struct Case {
        std::vector<std::string> read;
        bool worth;
    };
    const Case cases[] = {
        {{"\u0644\u0644["}, true},                               // "5.8 km" as "لل["
        {{"\u0644\u0644\u0627", "5.8"}, true},                   // the unit alone spelled
        {{"\u0646\u0639\u0645"}, false},                         // a word
        {{"\u0627\u0644\u0633\u0627\u0639\u0629", "\u0667"}, false},  // an Arabic-Indic figure
        {{"5.8", "km"}, false},                                  // Latin already
        {{"\u0644\u0644", "B2"}, false},                         // a Latin capital
        {{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ArabicReadUnits::mayBeUnitReadAsArabic(wordsOf(c.read)), c.worth) << c.read.size();
}

// The Latin reading stands where it is a number and a known unit, its figures the first
// reading's where that has any, however unsure the Latin model.
TEST(ArabicReadUnitsTest, TakesANumberWithAKnownUnit) {
    struct Case {
        std::vector<std::string> first, latin;
        bool taken;
    };
    const Case cases[] = {
        {{"\u0644\u0644["}, {"5.8", "km"}, true},
        {{"\u0644\u0644\u0627", "5.8"}, {"5.8", "km"}, true},
        {{"\u0644\u0644\u0627", "5.3"}, {"5.8", "km"}, false},  // another number
        {{"\u0644\u0644["}, {"5.8", "lo"}, false},              // no unit
        {{"\u0644\u0644["}, {"5.8km"}, false},                  // one word
        {{"\u0644\u0644["}, {"km", "5.8"}, false},              // no number first
    };
    for (const auto& c : cases) {
        auto latin = wordsOf(c.latin);
        for (auto& w : latin) w.confidence = 0.1f;
        EXPECT_EQ(ArabicReadUnits::takesNumberWithUnit(wordsOf(c.first), latin), c.taken) << c.latin.front();
    }
}

} // namespace
} // namespace kelvora
