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

// A word as read, one 14 px box per code point from `x`.
RecognizedWord word(const std::string& text, int x) {
    std::vector<std::pair<std::string, PixelRect>> boxed;
    for (char32_t c : text::codePoints(text))
        boxed.emplace_back(text::fromCodePoints(std::u32string(1, c)), PixelRect{x, 10, 14, 20}), x += 16;
    return testing::engineWord(boxed);
}

TEST(GreekLatinUnitsTest, AWordAfterAFigureBecomesTheUnitTheLatinModelReads) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> line;
        std::vector<RecognizedWord> latin;  // the last word's ink read alone by the Latin model
        const char* expected;
        std::set<std::string> known = {};  // the dictionary's words
    };
    const Case cases[] = {
        {"one letter fewer", {word("3,2", 0), word("\u039A\u039D", 60)}, {word("kWh", 60)}, "3,2 kWh"},
        {"Greek look-alikes, a short word the dictionary knows", {word("142", 0), word("\u03C0\u03C1\u03B9", 60)}, {word("bpm", 60)}, "142 bpm",
         {"\u03C0\u03C1\u03B9"}},
        {"Latin misread", {word("142", 0), word("bom", 60)}, {word("bpm", 60)}, "142 bpm"},
        {"a word the dictionary knows", {word("30", 0), word("\u03BB\u03B5\u03C0\u03C4\u03AC", 60)}, {word("mm", 60)},
         "30 \u03BB\u03B5\u03C0\u03C4\u03AC", {"\u03BB\u03B5\u03C0\u03C4\u03AC"}},
        {"after no figure", {word("\u03C3\u03B5", 0), word("\u03C0\u03C1\u03B9", 60)}, {word("bpm", 60)},
         "\u03C3\u03B5 \u03C0\u03C1\u03B9"},
        {"a reading that is no unit", {word("142", 0), word("\u03C0\u03C1\u03B9", 60)}, {word("pri", 60)}, "142 \u03C0\u03C1\u03B9"},
        {"a unit of far fewer letters", {word("2", 0), word("\u03BC\u03AD\u03C1\u03B5\u03C2", 60)}, {word("mm", 60)},
         "2 \u03BC\u03AD\u03C1\u03B5\u03C2"},
        {"two words read", {word("142", 0), word("\u03C0\u03C1\u03B9", 60)}, {word("b", 60), word("pm", 80)}, "142 \u03C0\u03C1\u03B9"},
        {"a unit already, in the wrong case", {word("7,4", 0), word("kwh", 60)}, {word("kWh", 60)}, "7,4 kwh"},
    };
    for (const auto& c : cases) {
        auto words = c.line;
        GreekLatinUnits::readInto(words, testing::knowing(c.known),
                                  [&](const RecognizedWord&) { return c.latin; });
        EXPECT_EQ(testing::labelText(words), c.expected) << c.name;
    }
}

} // namespace greekLatinUnitsTest
} // namespace
} // namespace kelvora
