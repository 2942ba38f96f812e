/*
 * Checks that a dash missing from the read words is put back from the glyph boxes, and that other
 * ink between or after the words adds nothing. Each case joins its own ink with the boxes of the
 * same two words, runs the repair and compares the joined text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/LeftOutDashes.h"

namespace kelvora {
namespace {
namespace leftOutDashesTest {

using testing::spelledWord;

// "Περ" and "πριν" read with nothing between, their glyphs 20 px tall from y = 10; the ink
// between them varies.
TEST(LeftOutDashesTest, PutsBackALongFlatBarLeftOutBetweenTwoWords) {
    const std::vector<RecognizedWord> read = {spelledWord("\u03A0\u03B5\u03C1", 0), spelledWord("\u03C0\u03C1\u03B9\u03BD", 90)};
    struct Case {
        const char* name;
        std::vector<PixelRect> between;
        const char* expected;
    };
    // The first bar spans y 19 to 21, around the middle (20) of letters running from 10 to 30, and
    // ends at x = 80, 10 px before the second word.
    const std::vector<Case> cases = {
        {"a dash a word space off both", {{56, 19, 24, 2}}, "\u03A0\u03B5\u03C1|\u2014|\u03C0\u03C1\u03B9\u03BD"},
        {"a stop", {{60, 27, 3, 3}}, "\u03A0\u03B5\u03C1|\u03C0\u03C1\u03B9\u03BD"},
        {"a bar over the letters", {{56, 10, 24, 2}}, "\u03A0\u03B5\u03C1|\u03C0\u03C1\u03B9\u03BD"},
        {"a bar and a dot", {{56, 19, 24, 2}, {82, 19, 3, 3}}, "\u03A0\u03B5\u03C1|\u03C0\u03C1\u03B9\u03BD"},
        {"a bar after the last word", {{160, 19, 24, 2}}, "\u03A0\u03B5\u03C1|\u03C0\u03C1\u03B9\u03BD"},
        {"nothing", {}, "\u03A0\u03B5\u03C1|\u03C0\u03C1\u03B9\u03BD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The ink under test goes in ahead of the words' boxes, so the list is not in
        // left-to-right order.
        std::vector<PixelRect> glyphs = c.between;
        for (const auto& w : read)
            for (const auto& s : w.symbols) glyphs.push_back(s.box);
        // The repair edits its argument in place, so each case starts from a fresh copy.
        auto words = read;
        LeftOutDashes::restore(words, glyphs);
        EXPECT_EQ(testing::labelText(words, "|"), c.expected);
    }
}

} // namespace leftOutDashesTest
} // namespace
} // namespace kelvora
