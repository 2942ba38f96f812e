#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HangulDegreeUnits.h"

namespace kelvora {
namespace {

using testing::engineWord;

std::vector<PixelRect> strokes(std::vector<PixelRect> a, const std::vector<PixelRect>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "3°" 30 px tall at y = 10: the figure at 10, a ring for the degree sign at 34.
const std::vector<PixelRect> degreeFigure = {{10, 10, 18, 30}, {34, 10, 8, 2}, {34, 16, 8, 2}, {34, 10, 2, 8}, {40, 10, 2, 8}};
// Letters and figures 18 px wide at 46, drawn in strokes 4 px thick.
const std::vector<PixelRect> openBowl = {{46, 10, 18, 4}, {46, 36, 18, 4}, {46, 10, 4, 30}};
const std::vector<PixelRect> closedSix = strokes(openBowl, {{46, 24, 18, 4}, {60, 24, 4, 16}});
const std::vector<PixelRect> letterF = {{46, 10, 18, 4}, {46, 10, 4, 30}, {46, 23, 14, 4}};

TEST(HangulDegreeUnitsTest, ReadsTheUnitAfterADegreeSignFromItsInk) {
    const auto sixRead = engineWord({{"3", 10, 18}, {"\u00B0", 34, 8}, {"6", 46, 18}});
    struct Case {
        const char* name;
        RecognizedWord read;
        std::vector<PixelRect> ink;
        std::string expected;
    };
    const Case cases[] = {
        {"a figure for the letter", sixRead, strokes(degreeFigure, openBowl), "3\u00B0C"},
        {"signs for the letter", engineWord({{"3", 10, 18}, {"\u00B0", 34, 8}, {"(", 46, 8}, {";", 56, 8}}),
         strokes(degreeFigure, openBowl), "3\u00B0C"},
        // A counter closes a "6", a bar crosses an "F" where a bowl is open.
        {"a six", sixRead, strokes(degreeFigure, closedSix), "3\u00B06"},
        {"an F", sixRead, strokes(degreeFigure, letterF), "3\u00B06"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label = {c.read};
        const auto gray = testing::inkBlocks(90, 50, c.ink);
        HangulDegreeUnits::mend(label, gray.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

TEST(HangulDegreeUnitsTest, ADashTightBeforeATemperatureIsItsMinus) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"\uCCB4\uAC10", "\uC628\uB3C4", "\u20133\u00B0,", "\uB208"}, "\uCCB4\uAC10 \uC628\uB3C4 \u22123\u00B0, \uB208"},
        {{"\uC628\uB3C4", "-12\u00B0"}, "\uC628\uB3C4 \u221212\u00B0"},
        // A range's dash after a figure, a spaced dash, a dash before no temperature, or a
        // line with no Hangul: left as read.
        {{"\uC628\uB3C4", "3\u20135\u00B0"}, "\uC628\uB3C4 3\u20135\u00B0"},
        {{"\uC628\uB3C4", "\u2013", "3\u00B0"}, "\uC628\uB3C4 \u2013 3\u00B0"},
        {{"6\uC6D4", "3\uC77C\u20137\uC77C"}, "6\uC6D4 3\uC77C\u20137\uC77C"},
        {{"\uC18C\uBE44", "\u20133"}, "\uC18C\uBE44 \u20133"},
        {{"Feels", "\u20133\u00B0"}, "Feels \u20133\u00B0"},
    };
    for (const auto& [words, expected] : cases) {
        auto label = testing::spacedLabel(words);
        HangulDegreeUnits::signTemperatures(label);
        EXPECT_EQ(testing::labelText(label), expected);
    }
}

}  // namespace
}  // namespace kelvora
