/*
 * Checks that a flat stroke standing past the last word read in a Han line is added to the text as
 * an em dash, and that other strokes and Latin lines change nothing. Each case pairs the words as
 * read with ink that reaches beyond them, and a shared helper applies the restoring call to both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HanLineEndDashes.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora::han_line_end_dashes_test {
namespace {

using testing::operator+;

// A line 30 px tall: a Han glyph (a solid block) and a closing bracket's stroke, then what stands
// past the region found for it.
const std::vector<PixelRect> kLine = {{10, 10, 26, 30}, {40, 10, 3, 30}};

TEST(HanLineEndDashesTest, RestoresAFlatStrokePastTheLineAsADash) {
    const auto past = [](const std::vector<PixelRect>& ink) { return kLine + ink; };
    const std::vector<RecognizedWord> kRead = {testing::engineWord({{"\u7528", 10, 26}, {"\uFF09", 40, 14}})};
    // The accepted stroke is 26 px long and 2 thick at y 24, about the middle of a line from y 10
    // to 40. The figure's mark at x 96, 4 px after the stroke's end at 92, makes the same stroke a
    // minus.
    const std::vector<testing::InkedLabelCase> cases = {
        {"a dash past the bracket", kRead, past({{66, 24, 26, 2}}), "\u7528\uFF09\u2014"},
        {"a minus opening a figure", kRead, past({{66, 24, 26, 2}, {96, 14, 12, 22}}), "\u7528\uFF09"},
        {"a hyphen's short stroke", kRead, past({{66, 24, 10, 2}}), "\u7528\uFF09"},
        {"a rule running on", kRead, past({{66, 24, 80, 2}}), "\u7528\uFF09"},
        {"a thick bar", kRead, past({{66, 18, 26, 12}}), "\u7528\uFF09"},
        {"a stroke low on the line", kRead, past({{66, 37, 26, 2}}), "\u7528\uFF09"},
        {"a line of Latin", {testing::engineWord({{"a", 10, 26}, {")", 40, 14}})}, past({{66, 24, 26, 2}}), "a)"},
        {"a dash read already", {testing::engineWord({{"\u7528", 10, 26}, {"\u2014", 40, 14}})}, past({{66, 24, 26, 2}}), "\u7528\u2014"},
    };
    testing::expectInkedLabels(cases, 180, 50, [](std::vector<RecognizedWord>& words, Pix* gray) {
        // The 30 matches the height of the blocks in kLine.
        HanLineEndDashes::restore(words, 30, gray);
    });
}

} // namespace
} // namespace kelvora::han_line_end_dashes_test
