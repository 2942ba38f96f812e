#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vision/DrawnScreens.h"
#include "vision/EngineWords.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicSplitNumbers.h"

namespace kelvora {
namespace {

struct DrawnSplit {
    testing::DrawnLabel label;
    PixelRect area;  // the label with a margin
    std::vector<ArabicIndicDigits::Number> numbers;
};

DrawnSplit draw(const std::string& text, const char* face) {
    DrawnSplit d{testing::drawnArabicLabel("splitNumbers", text, face, 64, 700), {}, {}};
    if (!d.label.gray) return d;
    const auto& b = d.label.box;
    const int pad = b.height / 3;
    d.area = {b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad};
    d.numbers = ArabicIndicDigits::numbers(d.label.gray.get(), d.area);
    return d;
}

// The label's ink cut in two regions at column `x`, as the region finder cuts a line, the
// marks up to column `shedTo` shed.
std::vector<TextRegion> cutAt(const DrawnSplit& d, int x, int shedTo = 0) {
    std::vector<PixelRect> left, right;
    for (const auto& m : ArabicIndicDigits::marks(d.label.gray.get(), d.area))
        for (const auto& p : m.pieces)
            if (p.centerX() < x) left.push_back(p);
            else if (p.centerX() >= shedTo) right.push_back(p);
    if (left.empty() || right.empty()) return {};
    return {testing::regionOfGlyphs(left, testing::GlyphHeight::median), testing::regionOfGlyphs(right, testing::GlyphHeight::median)};
}

// A large amount cut after its first digit, which stays with the sign on its left, the small
// separator and zero after it shed: one label again in every face, with the glyphs of both
// parts.
TEST(ArabicSplitNumbersTest, JoinsAnAmountCutAfterItsFirstDigit) {
    const std::string amount = "\u0661\u066C\u0660\u0664\u0669\u066B\u0669\u0669";
    for (const char* face : {"noto-kufi-arabic", "noto-naskh-arabic", "noto-sans-arabic"}) {
        const auto d = draw(amount + " \u0631.\u0633", face);
        ASSERT_EQ(d.numbers.size(), 1u) << face;
        ASSERT_EQ(d.numbers.front().text, amount) << face;
        const auto& digits = d.numbers.front().glyphs;
        const auto next = std::find_if(digits.begin() + 1, digits.end(), [&](const RecognizedSymbol& g) {
            return g.box.height >= 0.6 * digits.front().box.height;
        });
        ASSERT_NE(next, digits.end()) << face;
        const auto regions = cutAt(d, digits.front().box.right() + 1, next->box.x);
        ASSERT_EQ(regions.size(), 2u) << face;
        const auto joined = ArabicSplitNumbers::join(d.label.gray.get(), regions);
        ASSERT_EQ(joined.size(), 1u) << face;
        EXPECT_EQ(joined[0].glyphs.size(), regions[0].glyphs.size() + regions[1].glyphs.size()) << face;
        EXPECT_TRUE(joined[0].box.contains(regions[0].box) && joined[0].box.contains(regions[1].box)) << face;
    }
}

// Regions cut where no number runs across stay apart: a word beside a number, and two numbers
// a space apart, which the digit reader may take for one (nothing of it lies between them).
TEST(ArabicSplitNumbersTest, KeepsApartWhatNoNumberRunsAcross) {
    for (const char* face : {"noto-kufi-arabic", "noto-naskh-arabic", "noto-sans-arabic"}) {
        const auto word = draw("\u0661\u0664 \u0645\u0627\u0631\u0633", face);
        ASSERT_EQ(word.numbers.size(), 1u) << face;
        const auto beside = cutAt(word, word.numbers.front().box.x - 1);
        ASSERT_EQ(beside.size(), 2u) << face;
        EXPECT_EQ(ArabicSplitNumbers::join(word.label.gray.get(), beside).size(), 2u) << face;

        const auto two = draw("\u0662\u0663 \u0664\u0665", face);
        ASSERT_FALSE(two.numbers.empty()) << face;
        const auto apart = cutAt(two, two.area.x + two.area.width / 2);
        ASSERT_EQ(apart.size(), 2u) << face;
        EXPECT_EQ(ArabicSplitNumbers::join(two.label.gray.get(), apart).size(), 2u) << face;
    }
}

} // namespace
} // namespace kelvora
