/*
 * Checks that HanBarTwins::mend settles glyphs that differ by one bar from the ink drawn, even
 * where the engine's reading says otherwise. Each case draws strokes into up to three cells, gives
 * one engine word of one symbol, and builds the glyph boxes from the same ink before the call. The
 * word is changed in place, so its text is compared afterwards. A swap needs ink of the twin's
 * shape, type that is large enough and an image; without one of them the reading stays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/InkBlocks.h"
#include "vision/text/HanBarTwins.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora::han_bar_twins_test {
namespace {

using testing::operator+;

// A glyph's strokes in a 30 px cell whose top left corner is (x, 10).
using Strokes = std::vector<PixelRect>;
Strokes at(int x, const Strokes& strokes) {
    Strokes moved;
    for (const auto& s : strokes) moved.push_back({s.x + x, s.y + 10, s.width, s.height});
    return moved;
}

const Strokes kFrame = {{0, 0, 30, 4}, {0, 26, 30, 4}, {0, 0, 4, 30}, {26, 0, 4, 30}};     // 口
const Strokes kFrameWithBar = kFrame + Strokes{{0, 13, 30, 4}};                            // 日
const Strokes kEarth = {{13, 0, 4, 30}, {5, 10, 20, 4}, {0, 26, 30, 4}};                   // 土
// Each step of the branches lies further from the stem, so rows 14 to 18 hold a run of just 10 px
// (x 10 to 20), far short of the 30 px cell.
const Strokes kTree = {{13, 0, 4, 30}, {0, 8, 30, 4}, {10, 14, 3, 4}, {6, 18, 4, 4}, {2, 22, 4, 4},
                       {17, 14, 3, 4}, {20, 18, 4, 4}, {24, 22, 4, 4}};                     // 木

TEST(HanBarTwinsTest, TellsGlyphsThatDifferByABarFromTheirInk) {
    struct Case {
        const char* name;
        const char* read;
        int symbolX;  // where the engine boxed the symbol
        Strokes ink;  // the line's ink, in cells at x 20, 52 and 84
        const char* expected;
        // Small type changes this number alone; the strokes drawn stay 30 px tall.
        int glyphHeight = 30;
        bool screenshot = true;
    };
    // A tie keeps the reading: frames at 20 and 84 both lie 32 px from a box at 52, so neither can
    // be taken as its ink. A barred frame beside a bare one keeps 日 too, as the glyph read does
    // stand on the line.
    const std::vector<Case> cases = {
        {"a box read with a bar across it", "\u65E5", 20, at(20, kFrame), "\u53E3"},            // 日 to 口
        {"a box with its bar", "\u65E5", 20, at(20, kFrameWithBar), "\u65E5"},
        {"a box read without its bar", "\u53E3", 20, at(20, kFrameWithBar), "\u65E5"},           // 口 to 日
        {"two bars read as four", "\u572D", 20, at(20, kEarth), "\u571F"},                         // 圭 to 土
        {"strokes fanning out of a stem are no bar", "\u672C", 20, at(20, kTree), "\u6728"},       // 本 to 木
        {"the nearest glyph of the twin's shape", "\u65E5", 20, at(20, kFrame) + at(52, kFrame), "\u53E3"},
        {"the engine's box a cell past the glyph's ink", "\u65E5", 52, at(20, kFrame) + at(52, kEarth), "\u53E3"},
        {"the glyph read nearest", "\u65E5", 52, at(20, kFrame) + at(52, kFrameWithBar), "\u65E5"},
        {"the twin's shape nearest, the glyph read beside it", "\u65E5", 20, at(20, kFrame) + at(52, kFrameWithBar), "\u65E5"},
        {"two of the twin's shape about a box off its ink", "\u65E5", 52, at(20, kFrame) + at(52, kEarth) + at(84, kFrame),
         "\u65E5"},
        {"small type", "\u65E5", 20, at(20, kFrame), "\u65E5", 12},
        {"a label without the screenshot", "\u65E5", 20, at(20, kFrame), "\u65E5", 30, false},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{testing::engineWord({{c.read, PixelRect{c.symbolX, 10, 30, 30}}})};
        std::vector<PixelRect> glyphs;
        for (const int x : {20, 52, 84})
            if (std::any_of(c.ink.begin(), c.ink.end(), [&](const PixelRect& r) { return r.x >= x && r.x < x + 30; }))
                glyphs.push_back({x, 10, 30, 30});
        const PixPtr gray = testing::inkBlocks(130, 50, c.ink);
        HanBarTwins::mend(words, glyphs, c.glyphHeight, c.screenshot ? gray.get() : nullptr);
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora::han_bar_twins_test
