/*
 * Checks when a word after a figure gives way to a unit that the Latin model reads from the same
 * ink. Each case supplies the line, a canned Latin reading and the dictionary's words; readInto()
 * changes a copy of the line, whose text is then compared.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/EngineWords.h"
#include "vision/text/GreekLatinUnits.h"

namespace kelvora {
namespace {
namespace greekLatinUnitsTest {

using testing::spelledWord;

TEST(GreekLatinUnitsTest, AWordAfterAFigureBecomesTheUnitTheLatinModelReads) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> line;
        std::vector<RecognizedWord> latin;  // the last word's ink read alone by the Latin model
        const char* expected;
        std::set<std::string> known = {};  // the dictionary's words
    };
    // Being known protects the five letters of "λεπτά" from "mm", but not the three of "πρι" from
    // "bpm". Length counts without the dictionary too: "ΚΝ" may become "kWh", one letter longer,
    // while "μέρες", unknown here, is not cut from five letters to two.
    const Case cases[] = {
        {"one letter fewer", {spelledWord("3,2", 0), spelledWord("\u039A\u039D", 60)}, {spelledWord("kWh", 60)}, "3,2 kWh"},
        {"Greek look-alikes, a short word the dictionary knows", {spelledWord("142", 0), spelledWord("\u03C0\u03C1\u03B9", 60)}, {spelledWord("bpm", 60)}, "142 bpm",
         {"\u03C0\u03C1\u03B9"}},
        {"Latin misread", {spelledWord("142", 0), spelledWord("bom", 60)}, {spelledWord("bpm", 60)}, "142 bpm"},
        {"a word the dictionary knows", {spelledWord("30", 0), spelledWord("\u03BB\u03B5\u03C0\u03C4\u03AC", 60)}, {spelledWord("mm", 60)},
         "30 \u03BB\u03B5\u03C0\u03C4\u03AC", {"\u03BB\u03B5\u03C0\u03C4\u03AC"}},
        {"after no figure", {spelledWord("\u03C3\u03B5", 0), spelledWord("\u03C0\u03C1\u03B9", 60)}, {spelledWord("bpm", 60)},
         "\u03C3\u03B5 \u03C0\u03C1\u03B9"},
        {"a reading that is no unit", {spelledWord("142", 0), spelledWord("\u03C0\u03C1\u03B9", 60)}, {spelledWord("pri", 60)}, "142 \u03C0\u03C1\u03B9"},
        {"a unit of far fewer letters", {spelledWord("2", 0), spelledWord("\u03BC\u03AD\u03C1\u03B5\u03C2", 60)}, {spelledWord("mm", 60)},
         "2 \u03BC\u03AD\u03C1\u03B5\u03C2"},
        {"two words read", {spelledWord("142", 0), spelledWord("\u03C0\u03C1\u03B9", 60)}, {spelledWord("b", 60), spelledWord("pm", 80)}, "142 \u03C0\u03C1\u03B9"},
        {"a unit already, in the wrong case", {spelledWord("7,4", 0), spelledWord("kwh", 60)}, {spelledWord("kWh", 60)}, "7,4 kwh"},
    };
    for (const auto& c : cases) {
        auto words = c.line;
        // The callback ignores the word it is asked about and returns the case's reading, so a
        // refusal has to come from readInto(), even where the reading is a proper unit.
        GreekLatinUnits::readInto(words, testing::knowing(c.known),
                                  [&](const RecognizedWord&) { return c.latin; });
        EXPECT_EQ(testing::labelText(words), c.expected) << c.name;
    }
}

} // namespace greekLatinUnitsTest
} // namespace
} // namespace kelvora
