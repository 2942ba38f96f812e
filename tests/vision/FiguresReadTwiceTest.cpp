#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EngineWords.h"
#include "vision/text/FiguresReadTwice.h"

namespace kelvora {
namespace {

using testing::engineWord;
using testing::expectFigureDrops;
using testing::FigureInkCase;

TEST(FiguresReadTwiceTest, DropsAFigureReadAgainWhereItsGlyphHasNoRoomForIt) {
    const std::vector<FigureInkCase> cases = {
        // "71" set tight, one glyph of two figures' width under three symbols ("711").
        {"runTogether", engineWord({{"7", 100, 20}, {"1", 112, 15}, {"1", 122, 15}}), {{100, 42}}, "71"},
        // "71" apart, the first "1" read on the seven's glyph.
        {"onTheGlyphBefore", engineWord({{"7", 100, 20}, {"1", 112, 18}, {"1", 126, 10}}), {{100, 22}, {126, 12}}, "71"},
        // "71 %", the second "1" read on the space before the sign.
        {"betweenGlyphs", engineWord({{"7", 100, 16}, {"1", 118, 14}, {"1", 130, 12}, {"%", 140, 24}}), {{100, 32}, {140, 24}},
         "71%"},
        // "86", both sixes on the six's glyph ("866").
        {"bothOnOneGlyph", engineWord({{"8", 100, 20}, {"6", 128, 12}, {"6", 133, 26}}), {{100, 20}, {130, 20}}, "86"},
        // "11" drawn: each figure a glyph of its own, or run together as wide as two.
        {"twoGlyphs", engineWord({{"1", 100, 16}, {"1", 114, 16}}), {{104, 8}, {122, 8}}, "11"},
        {"twoFiguresWide", engineWord({{"1", 100, 18}, {"1", 116, 20}}), {{100, 36}}, "11"},
        // Boxes side by side, or other figures, are left to the other mends.
        {"boxesApart", engineWord({{"1", 100, 12}, {"1", 112, 12}}), {{100, 24}}, "11"},
        {"otherFigures", engineWord({{"7", 100, 14}, {"1", 110, 12}}), {{100, 22}}, "71"},
    };
    expectFigureDrops(cases, FiguresReadTwice::drop);
}

TEST(FiguresReadTwiceTest, DropsAFigureBoxedOnASliverBeforeItsTwin) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        std::string expected;
    };
    const auto next = engineWord({{"5", 40, 18}, {"\uD654", 60, 28}});
    const Case cases[] = {
        // "2, 5\uD654" read "2,5 5\uD654": the first five boxed on the comma's end.
        {"before the next word", {engineWord({{"2", 0, 18}, {",", 20, 6}, {"5", 24, 2}}), next}, "2, 5\uD654"},
        {"a sliver alone", {engineWord({{"5", 24, 2}}), next}, "5\uD654"},
        {"in its word", {engineWord({{"2", 0, 18}, {"5", 20, 3}, {"5", 24, 18}})}, "25"},
        {"wide enough for a figure", {engineWord({{"2", 0, 18}, {",", 20, 6}, {"5", 24, 7}}), next}, "2,5 5\uD654"},
        {"another figure after it", {engineWord({{"2", 0, 18}, {",", 20, 6}, {"1", 24, 2}}), next}, "2,1 5\uD654"},
    };
    for (const auto& c : cases) {
        auto label = c.read;
        FiguresReadTwice::dropSlivers(label);
        EXPECT_EQ(testing::labelText(label), c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
