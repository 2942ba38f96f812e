#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWords.h"
#include "vision/text/SignJoints.h"

namespace kelvora {
namespace {

using testing::engineWord;
using testing::expectFigureDrops;
using testing::FigureInkCase;

// Figures 17 px wide; the won sign 23 px.
TEST(SignJointsTest, DropsAOneReadOnTheJointOfASignAndADigit) {
    const std::vector<FigureInkCase> cases = {
        // "₩92,000": the sign touches the "9", one glyph across the "1" the model read.
        {"signTouchingTheDigit",
         engineWord({{"\u20A9", 100, 22}, {"1", 116, 9}, {"9", 123, 17}, {"2", 144, 17}, {"0", 164, 17}}),
         {{99, 42}, {144, 17}, {164, 17}},
         "\u20A9920"},
        // "$90": the "1" sits on the sliver between two glyphs.
        {"signBesideTheDigit",
         engineWord({{"$", 100, 16}, {"1", 113, 8}, {"9", 119, 17}, {"0", 139, 17}}),
         {{100, 15}, {119, 17}, {139, 17}},
         "$90"},
        // "₩12,400": the "1" drawn, a glyph of its own.
        {"oneDrawnApart",
         engineWord({{"\u20A9", 100, 23}, {"1", 126, 17}, {"2", 146, 17}, {"4", 166, 17}}),
         {{100, 23}, {129, 10}, {146, 17}, {166, 17}},
         "\u20A9124"},
        // "₩12": sign, "1" and "2" run into one glyph a whole figure wider.
        {"oneRunIntoBoth",
         engineWord({{"\u20A9", 100, 23}, {"1", 124, 17}, {"2", 142, 17}, {"0", 162, 17}}),
         {{100, 59}, {162, 17}},
         "\u20A9120"},
        // A "1" after a letter or at the word's end is left to the other mends.
        {"noSignBefore", engineWord({{"A", 100, 20}, {"1", 116, 9}, {"9", 123, 17}}), {{99, 42}}, "A19"},
        {"oneAtTheEnd", engineWord({{"\u20A9", 100, 22}, {"1", 124, 10}}), {{99, 24}, {124, 10}}, "\u20A91"},
    };
    expectFigureDrops(cases, SignJoints::dropDigitsOnJoints);
}

} // namespace
} // namespace kelvora
