#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWords.h"
#include "vision/text/HanFigureLeadSigns.h"

namespace kelvora {
namespace {

using testing::engineWord;

TEST(HanFigureLeadSignsTest, DropsASpeckReadOverTheEdgeOfTheFigureAfterIt) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        std::vector<PixelRect> glyphs;
        std::string expected;
    };
    // "· 35": the dot, then the figures' glyphs on rows 12 to 38 (engineWord's boxes: 10 to 40).
    const PixelRect dot{41, 22, 5, 5}, three{60, 12, 12, 26}, five{74, 12, 12, 26};
    const auto middleDot = engineWord({{"\u00B7", 40, 7}});
    const Case cases[] = {
        {"a stop on the figure's edge", {middleDot, engineWord({{".", 60, 3}, {"3", 60, 12}, {"5", 74, 12}})}, {dot, three, five}, "\u00B7 35"},
        {"a tick", {middleDot, engineWord({{"`", 61, 4}, {"3", 60, 12}, {"5", 74, 12}})}, {dot, three, five}, "\u00B7 35"},
        // A comma there is no speck: with no unread mark before the figure it stays.
        {"a comma on the figure's edge", {middleDot, engineWord({{"\uFF0C", 60, 2}, {"3", 60, 12}})}, {dot, three}, "\u00B7 \uFF0C3"},
        // A stop with a mark of its own, one boxed before the figure, or a sign that is no speck
        // where its ink runs into the figure's: left as read.
        {"a stop of its own ink", {engineWord({{".", 60, 4}, {"5", 60, 14}})}, {{60, 34, 3, 3}, {64, 12, 10, 26}}, ".5"},
        {"boxed before the figure", {engineWord({{".", 56, 4}, {"3", 60, 12}})}, {three}, ".3"},
        {"a minus", {engineWord({{"\u2212", 60, 6}, {"3", 60, 14}})}, {{60, 12, 14, 26}}, "\u22123"},
    };
    for (const auto& c : cases) {
        auto label = c.read;
        HanFigureLeadSigns::mend(label, c.glyphs);
        EXPECT_EQ(testing::labelText(label), c.expected) << c.name;
    }
}

TEST(HanFigureLeadSignsTest, BoxesASignReadOverAFigureOnTheOneUnreadMarkBeforeIt) {
    struct Case {
        const char* name;
        std::vector<PixelRect> unread;
        PixelRect expected;
    };
    const PixelRect dot{41, 22, 5, 5};
    const Case cases[] = {
        {"one mark", {dot}, dot},
        // Two marks, or none: the box is left where the engine set it.
        {"two marks", {dot, {50, 22, 4, 4}}, {60, 10, 2, 30}},
        {"none", {}, {60, 10, 2, 30}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label = {engineWord({{"\u4EBA", 0, 30}}), engineWord({{"\uFF0C", 60, 2}, {"3", 60, 12}})};
        auto glyphs = c.unread;
        glyphs.push_back({2, 12, 26, 26});
        glyphs.push_back({60, 12, 12, 26});
        HanFigureLeadSigns::mend(label, glyphs);
        const PixelRect& box = label[1].symbols[0].box;
        EXPECT_EQ(label[1].text, "\uFF0C3") << c.name;
        EXPECT_EQ(box, c.expected) << c.name;
    }
}

TEST(HanFigureLeadSignsTest, BoxesAMinusOnItsBarWhereItsBoxTakesInTheMarkAfterIt) {
    struct Case {
        const char* name;
        std::vector<PixelRect> underMinus;
        PixelRect expected;
    };
    // "−¥4": the minus boxed over x = 0 to 40, the figure after it on rows 10 to 40.
    const PixelRect bar{2, 24, 14, 3}, minusBox{0, 10, 40, 30};
    const Case cases[] = {
        {"a sign as tall as the figure", {bar, {18, 12, 14, 26}}, bar},
        // No mark after the bar, or one much shorter than the figure: the box is left.
        {"the bar alone", {bar}, minusBox},
        {"a speck", {bar, {20, 30, 4, 4}}, minusBox},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label = {engineWord({{"\u2212", 0, 40}, {"4", 42, 12}})};
        auto glyphs = c.underMinus;
        glyphs.push_back({42, 12, 12, 26});
        HanFigureLeadSigns::fitMinusToBar(label, glyphs);
        EXPECT_EQ(label[0].symbols[0].box, c.expected) << c.name;
        EXPECT_EQ(label[0].text, "\u22124") << c.name;
    }
}

} // namespace
} // namespace kelvora
