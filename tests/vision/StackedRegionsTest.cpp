#include <gtest/gtest.h>

#include <vector>

#include "vision/text/StackedRegions.h"

namespace kelvora {
namespace {

TextRegion regionOfGlyphs(const std::vector<PixelRect>& glyphs) {
    TextRegion r;
    r.glyphs = glyphs;
    for (const auto& g : glyphs) r.box = r.box.united(g);
    r.glyphHeight = r.box.height;
    return r;
}

TEST(StackedRegionsTest, JoinsTheRowsOfSyllablesFoundApart) {
    struct Case {
        const char* name;
        std::vector<TextRegion> found;
        std::vector<PixelRect> boxes;  // of the regions after
    };
    const Case cases[] = {
        // "일" alone: "이" (its circle and stroke) over "ㄹ", a pixel of ground between.
        {"syllableOfTwoRows",
         {regionOfGlyphs({{956, 1017, 38, 33}, {1001, 1015, 12, 36}}), regionOfGlyphs({{966, 1052, 49, 33}})},
         {{956, 1015, 59, 70}}},
        // Rows wider than one cell are lines of their own, however close.
        {"rowsOfSeveralCells",
         {regionOfGlyphs({{100, 40, 38, 33}, {145, 38, 12, 36}, {170, 42, 46, 28}}),
          regionOfGlyphs({{110, 76, 49, 33}, {170, 76, 48, 33}})},
         {{100, 38, 116, 36}, {110, 76, 108, 33}}},
        // Two lines of a list, a quarter of a line apart.
        {"linesOfAList",
         {regionOfGlyphs({{100, 40, 200, 40}}), regionOfGlyphs({{100, 90, 180, 40}})},
         {{100, 40, 200, 40}, {100, 90, 180, 40}}},
        // A caption over a value at the row's other end.
        {"otherColumns",
         {regionOfGlyphs({{100, 40, 120, 30}}), regionOfGlyphs({{400, 71, 60, 40}})},
         {{100, 40, 120, 30}, {400, 71, 60, 40}}},
    };
    for (const auto& c : cases) {
        const auto joined = StackedRegions::joinStackedRows(c.found);
        std::vector<PixelRect> boxes;
        std::size_t glyphs = 0, found = 0;
        for (const auto& r : joined) boxes.push_back(r.box), glyphs += r.glyphs.size();
        for (const auto& r : c.found) found += r.glyphs.size();
        EXPECT_EQ(boxes, c.boxes) << c.name;
        EXPECT_EQ(glyphs, found) << c.name;
    }
}

} // namespace
} // namespace kelvora
