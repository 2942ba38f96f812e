#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {
namespace {

// The four strokes of a hollow glyph ("0") in `box`, 6 px thick.
void hollowGlyph(std::vector<PixelRect>& marks, const PixelRect& box) {
    marks.push_back({box.x, box.y, box.width, 6});
    marks.push_back({box.x, box.bottom() - 6, box.width, 6});
    marks.push_back({box.x, box.y, 6, box.height});
    marks.push_back({box.right() - 6, box.y, 6, box.height});
}

// A solid mark a word space before two digits: a serif "1" of heavy type is as tall as they are
// and narrower than tall; a filled square of the same height is an icon.
TEST(TextRegionDetectorTest, SolidStemOfTheLinesHeightIsAGlyphAndASolidSquareIsNot) {
    struct Case {
        PixelRect solid;
        bool kept;
    };
    const Case cases[] = {{{80, 30, 28, 52}, true}, {{56, 30, 52, 52}, false}};
    for (const auto& c : cases) {
        std::vector<PixelRect> marks{c.solid};
        hollowGlyph(marks, {140, 30, 36, 52});
        hollowGlyph(marks, {190, 30, 36, 52});
        const auto gray = testing::inkBlocks(320, 120, marks);
        const auto regions = TextRegionDetector().detect(gray.get());
        bool held = false;
        for (const auto& r : regions)
            held = held || std::any_of(r.glyphs.begin(), r.glyphs.end(), [&](const PixelRect& g) {
                       return g.x <= c.solid.x + 1 && g.right() >= c.solid.right() - 1 && g.height >= c.solid.height - 2;
                   });
        EXPECT_EQ(held, c.kept) << c.solid.x << "," << c.solid.y << " " << c.solid.width << "x" << c.solid.height;
    }
}

} // namespace
} // namespace kelvora
