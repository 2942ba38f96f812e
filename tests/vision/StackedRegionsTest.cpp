#include <gtest/gtest.h>

#include <vector>

#include "EngineWords.h"
#include "vision/text/StackedRegions.h"

namespace kelvora {
namespace {

using testing::regionOfGlyphs;

TEST(StackedRegionsTest, JoinsTheRowsOfSyllablesFoundApart) {
    const std::vector<testing::RowJoinCase> cases = {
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
    testing::expectRowJoins(cases, StackedRegions::joinStackedRows);
}

} // namespace
} // namespace kelvora
