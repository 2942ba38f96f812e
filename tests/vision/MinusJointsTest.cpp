#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "DrawnScreens.h"
#include "EngineWords.h"
#include "InkBlocks.h"
#include "vision/text/MinusJoints.h"

namespace kelvora {
namespace {

using testing::inkBlocks;
using testing::regionOfGlyphs;

// A won sign drawn as two stems, the bar between them and the valley of its "W" at the foot, from
// column 32 on, 50 px tall at y = 20.
std::vector<PixelRect> wonSignInk() { return {{32, 20, 6, 50}, {52, 20, 6, 50}, {32, 43, 26, 4}, {38, 60, 14, 10}}; }

std::vector<PixelRect> minusInkWith(std::vector<PixelRect> ink, const std::vector<PixelRect>& more) {
    ink.insert(ink.end(), more.begin(), more.end());
    return ink;
}

TEST(MinusJointsTest, FindsWhereABarRunIntoTheSignEnds) {
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        std::optional<int> end;
    };
    const Case cases[] = {
        // "−₩" set tight: the minus touches the sign's bar.
        {"minusRunIn", minusInkWith(wonSignInk(), {{10, 42, 22, 6}}), 32},
        // A bar along the top before a stem ("T"-like strokes): no minus.
        {"barAtTop", minusInkWith(wonSignInk(), {{10, 20, 22, 6}}), std::nullopt},
        // A stub as short as a serif: no bar of a sign's length.
        {"shortStub", minusInkWith(wonSignInk(), {{26, 42, 6, 6}}), std::nullopt},
        // The sign alone.
        {"signAlone", wonSignInk(), std::nullopt},
        // A plus run into the digit after it: its bar goes on past its stroke.
        {"plusRunIn", {{10, 42, 50, 6}, {32, 24, 6, 42}, {60, 20, 6, 50}}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto gray = inkBlocks(80, 90, c.ink);
        PixelRect mark;
        for (const auto& r : c.ink) mark = mark.united(r);
        mark = {mark.x - 1, mark.y - 1, mark.width + 2, mark.height + 2};
        EXPECT_EQ(MinusJoints::barEnd(gray.get(), mark), c.end) << c.name;
    }
}

TEST(MinusJointsTest, CutsTheBarOffTheFirstMarkOfAnAmount) {
    const std::vector<PixelRect> digits = {{70, 20, 28, 50}, {102, 20, 28, 50}};
    const auto gray = inkBlocks(140, 90, minusInkWith(minusInkWith(wonSignInk(), {{10, 42, 22, 6}}), digits));
    const PixelRect joined{9, 19, 50, 52};
    const std::vector<PixelRect> marks = {joined, {69, 19, 30, 52}, {101, 19, 30, 52}};
    const auto cut = MinusJoints::cutLeadingBars(gray.get(), {regionOfGlyphs(marks)});
    ASSERT_EQ(cut.size(), 1u);
    ASSERT_EQ(cut[0].glyphs.size(), 4u);
    EXPECT_EQ(cut[0].glyphs[0], (PixelRect{9, 41, 23, 8}));
    EXPECT_EQ(cut[0].glyphs[1], (PixelRect{32, 19, 27, 52}));
    EXPECT_EQ(cut[0].glyphs[2], marks[1]);
    // Without figures after it the mark is left whole.
    const auto alone = MinusJoints::cutLeadingBars(gray.get(), {regionOfGlyphs({joined, marks[1]})});
    EXPECT_EQ(alone[0].glyphs.size(), 2u);
}

TEST(MinusJointsTest, ReadsADrawnAmountWhoseMinusTouchesTheWonSign) {
    const testing::ScreenSpec spec{"minus-joints", {"ko-KR", "en-US"}, "light",
                                   {{"\u2212\u20A94,750", "number", "noto-sans-cjk-kr", 700, 72, 7, false}}};
    EXPECT_EQ(testing::linesRead(spec), "'\u2212\u20A94,750' ");
}

}  // namespace
}  // namespace kelvora
