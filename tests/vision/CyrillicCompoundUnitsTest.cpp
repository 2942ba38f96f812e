#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/CyrillicCompoundUnits.h"

namespace kelvora {
namespace {
namespace cyrillicCompoundUnitsTest {

TEST(CyrillicCompoundUnitsTest, KnowsAUnitByItsLettersWhateverItsJointWasReadAs) {
    struct Case {
        const char* read;
        bool oneMisread;
        const char* unit;  // "" for none
    };
    const Case cases[] = {
        {"кВт·год", false, "кВт·год"},
        {"кВт'год", false, "кВт·год"},   // the joint read as an apostrophe
        {"кВт-ч", false, "кВт·ч"},
        {"кВтгод", false, "кВт·год"},    // or left out
        {"кВт-'год", false, "кВт·год"},  // or read as two marks
        {"кВттгод", false, "кВт·год"},   // or as a letter, where every other is read right
        {"кВттход", true, ""},
        {"кВт-'-год", true, ""},
        {"кВт·тод", false, ""},         // a letter misread, only where allowed
        {"кВт·тод", true, "кВт·год"},
        {"кВт·тох", true, ""},          // two letters misread
        {"кВт·rоg", true, "кВт·год"},   // Latin letters on the unit's glyphs
        {"кВТ·rоg", true, "кВт·год"},
        {"кВт·rоg", false, ""},
        {"kВт·год", true, ""},          // but not the first
        {"KBT·4", true, "кВт·ч"},       // unless the whole unit is read in Latin twins, a ч as a four
        {"KBT·u", true, "кВт·ч"},
        {"KBT·4", false, ""},
        {"MBT·4", true, ""},            // the first letter is still the unit's twin
        {"KHDR", true, ""},             // and so is every other, its joint read
        {"KBT4", true, ""},
        {"кВт·4", true, "кВт·ч"},
        {"мВт·год", true, ""},          // the first letter is the unit's
        {"кВт·г1д", true, ""},          // a figure is no misread letter
        {"кВт год", true, ""},          // a space is no joint
        {"кВт", true, ""},
        {"", true, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CyrillicCompoundUnits::unitOf(c.read, c.oneMisread).value_or(""), c.unit) << c.read;
}

TEST(CyrillicCompoundUnitsTest, KeepsAUnitDroppedRightAfterAKeptFigure) {
    testing::expectKeptWords(
        {
            {"one word", {"Спожито:", "3,2", "кВт'год"}, {0, 1}, "Спожито: 3,2 кВт'год"},
            {"its joint read as a space", {"3,2", "кВт", "год"}, {0}, "3,2 кВт год"},
            {"after a word", {"Спожито", "кВт'год"}, {0}, "Спожито"},
            {"after a figure dropped too", {"3,2", "кВт'год"}, {}, ""},
            {"a letter misread", {"3,2", "кВт'тод"}, {0}, "3,2"},
            {"its joint read as a letter", {"7,4", "кВттгод"}, {0}, "7,4 кВттгод"},
        },
        CyrillicCompoundUnits::keepAfterFigures);
}

TEST(CyrillicCompoundUnitsTest, SpellsAUnitAfterFiguresAsOneWordWithItsDot) {
    struct Case {
        std::vector<std::string> read;
        const char* mended;
    };
    const std::vector<Case> cases = {
        {{"3,2", "кВт'год"}, "3,2 кВт·год"},
        {{"3,2", "кВт·тод"}, "3,2 кВт·год"},
        {{"3,2", "кВт", "год"}, "3,2 кВт·год"},
        {{"7,4", "кВтч"}, "7,4 кВт·ч"},
        {{"Спожито", "кВт·тод"}, "Спожито кВт·тод"},  // no figure before it
        {{"3,2", "кВт·тох"}, "3,2 кВт·тох"},
        {{"3,2", "кВт·rоg"}, "3,2 кВт·год"},
        {{"7,4", "кВт-'год"}, "7,4 кВт·год"},
        {{"7,4", "кВттгод"}, "7,4 кВт·год"},
        {{"7,A", "кВт-ч"}, "7,4 кВт·ч"},      // a sans four read as an A before the unit
        {{"7,А", "кВт", "ч"}, "7,4 кВт·ч"},
        {{"7,A", "кВт·тох"}, "7,A кВт·тох"},  // but for no unit
        {{"A", "кВт-ч"}, "A кВт-ч"},
    };
    for (const auto& c : cases) {
        auto label = testing::spacedLabel(c.read);
        CyrillicCompoundUnits::mend(label);
        EXPECT_EQ(testing::labelText(label), c.mended);
    }
}

} // namespace cyrillicCompoundUnitsTest
} // namespace
} // namespace kelvora
