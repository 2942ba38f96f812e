#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/SmallLetterK.h"

namespace kelvora {
namespace {
// Named: the vision tests build in one unit, where plain helper names would clash.
namespace smallLetterKTest {

// Letters 30 px tall from y = 10, the x-height 18 px, the stroke 4 px.
constexpr int top = 10, tall = 30, stroke = 4;

// A stem and two strokes running right from its middle: up to `armTop`, down to the foot, in
// steps of ink as a diagonal is drawn.
std::vector<PixelRect> letterK(int x, int armTop) {
    std::vector<PixelRect> m = {{x, top, stroke, tall}};
    const int middle = top + 18, steps = 5;
    for (int i = 1; i <= steps; ++i) {
        const int dx = x + stroke + 3 * (i - 1);
        m.push_back({dx, middle - (middle - armTop) * i / steps, stroke, stroke + 1});
        m.push_back({dx, middle + (top + tall - stroke - middle) * i / steps, stroke, stroke});
    }
    return m;
}

using testing::operator+;

TEST(SmallLetterKTest, TellsTheSmallLetterByWhereItsArmStarts) {
    struct Case {
        const char* name;
        std::vector<PixelRect> drawn;
        const char* read;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"an arm from the x-height is a small k", letterK(10, top + 12), "K", "k"},
        {"an arm reaching the stem's top is a capital", letterK(10, top), "K", "K"},
        {"a k read small stays", letterK(10, top + 12), "k", "k"},
        // A thin face's arm parts from its serif at the threshold: the serif still marks the top.
        {"a capital's serif apart from its arm", letterK(10, top + 6) + std::vector<PixelRect>{{24, top, 6, 3}}, "K", "K"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixPtr pix = testing::inkBlocks(60, 50, c.drawn);
        std::vector<RecognizedWord> label = {testing::engineWord({{c.read, 10, 20}})};
        SmallLetterK::mend(label, pix.get());
        EXPECT_EQ(label.front().text, c.expected);
    }
}

TEST(SmallLetterKTest, LeavesTheLettersBesideAndAWordWithoutInk) {
    // "kW" set tight: the small k's box reaches over the capital's first stroke, which stands
    // as tall as the k's stem.
    std::vector<PixelRect> drawn = letterK(10, top + 12);
    drawn.push_back({32, top, stroke, tall});
    const PixPtr pix = testing::inkBlocks(80, 50, drawn);
    std::vector<RecognizedWord> label = {testing::engineWord({{"K", 10, 24}, {"W", 34, 20}})};
    SmallLetterK::mend(label, pix.get());
    EXPECT_EQ(label.front().text, "kW");

    const PixPtr blank = testing::inkBlocks(80, 50, {});
    std::vector<RecognizedWord> unread = {testing::engineWord({{"K", 10, 20}})};
    SmallLetterK::mend(unread, blank.get());
    EXPECT_EQ(unread.front().text, "K");
    SmallLetterK::mend(unread, nullptr);
    EXPECT_EQ(unread.front().text, "K");
}

} // namespace smallLetterKTest
} // namespace
} // namespace kelvora
