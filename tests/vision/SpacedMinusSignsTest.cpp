/*
 * Checks when SpacedMinusSigns::mend turns a lone dash into the minus of the figure after it. Each
 * case lays out a word, a dash and a figure from two gaps, gives mend the label together with the
 * ink boxes, and compares the resulting text. The dash has to stand off the word before it and
 * tight to the figure, and that word must not be a figure itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/SpacedMinusSigns.h"

namespace kelvora {
namespace {
namespace spacedMinusSignsTest {

TEST(SpacedMinusSignsTest, ALoneDashSetTightToAFigureIsItsMinus) {
    struct Case {
        const char* name;
        std::vector<const char*> before;  // the symbols of the word before the dash
        const char* dash;
        int space;  // from the word before to the dash's ink
        int after;  // from the dash's ink to the figure's
        const char* expected;
        bool boxedShort = false;  // the engine boxes the dash on one row of its ink, short of its ends
    };
    const Case cases[] = {
        {"an em dash tight to its figure", {"\u044F", "\u043A"}, "\u2014", 12, 2, "\u044F\u043A \u22123\u00B0,"},
        {"a hyphen tight to its figure", {"\u044F", "\u043A"}, "-", 12, 3, "\u044F\u043A \u22123\u00B0,"},
        {"a dash spaced from both", {"\u044F", "\u043A"}, "\u2014", 12, 12, "\u044F\u043A \u2014 3\u00B0,"},
        {"a dash tight to both", {"\u044F", "\u043A"}, "\u2014", 2, 2, "\u044F\u043A \u2014 3\u00B0,"},
        {"a range after a figure", {"1"}, "\u2013", 12, 2, "1 \u2013 3\u00B0,"},
        {"a hyphen boxed short of its ink, tight to its figure", {"\u044F", "\u043A"}, "-", 12, 2, "\u044F\u043A \u22123\u00B0,", true},
        {"a dash boxed short of its ink, spaced from both", {"\u044F", "\u043A"}, "\u2014", 12, 12, "\u044F\u043A \u2014 3\u00B0,", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<testing::SymbolAt> before;
        int x = 10;
        for (const char* letter : c.before) before.push_back({letter, x, 16}), x += 18;
        // x has already stepped 2 px past the last letter's end. After two letters it is 46 and
        // the letter ends at 44, so a space of 12 puts the dash at 56 to 72, and a figure 2 px on
        // starts at 74.
        const int dashX = x - 2 + c.space, figureX = dashX + 16 + c.after;
        std::vector<RecognizedWord> label = {testing::engineWord(before), testing::engineWord({{c.dash, dashX, 16}}),
                                             testing::engineWord({{"3", figureX, 16}, {"\u00B0", figureX + 18, 8}, {",", figureX + 28, 4}})};
        std::vector<PixelRect> glyphs;
        for (const auto& w : label)
            for (const auto& s : w.symbols) glyphs.push_back(s.text == c.dash ? PixelRect{s.box.x, 24, s.box.width, 3} : s.box);
        // Done after the ink was gathered, so glyphs keeps the dash's full width. Measured from
        // this shorter box, a 2 px gap to the figure would look like 10.
        if (c.boxedShort) label[1].symbols[0].box = {dashX + 2, 24, 6, 1};
        SpacedMinusSigns::mend(label, glyphs);
        EXPECT_EQ(testing::labelText(label), c.expected);
    }
}

} // namespace spacedMinusSignsTest
} // namespace
} // namespace kelvora
