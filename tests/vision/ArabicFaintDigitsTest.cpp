#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vision/generated/GeneratedScreens.h"
#include "vision/text/ArabicFaintDigits.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ScreenImage.h"

namespace kelvora {
namespace {

// One caption drawn alone, as apps set small grey type: the screenshot in grey and the area
// around the label's ink.
struct Caption {
    PixPtr gray;
    PixelRect area;
};

Caption caption(const std::string& text, const char* face, int weight, int size, const char* theme = "light") {
    const auto screen = testing::generateScreen({"faint", {"ar-SA"}, theme, {{text, "caption", face, weight, size, 3.5, false}}});
    Caption c;
    const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
    if (!image || screen.labels.size() != 1u) {
        ADD_FAILURE() << "no single label drawn for " << text;
        return c;
    }
    c.gray.reset(pixConvertRGBToLuminance(image->pix()));
    const auto& b = screen.labels.front().box;
    const int pad = std::max(4, b.height / 3);
    c.area = {b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad};
    return c;
}

// The marks of a caption that are as tall as its tallest, left to right.
std::vector<ArabicIndicDigits::Mark> tallMarks(const Caption& c) {
    auto marks = ArabicIndicDigits::marks(c.gray.get(), c.area);
    int tallest = 0;
    for (const auto& m : marks) tallest = std::max(tallest, m.box.height);
    std::erase_if(marks, [&](const auto& m) { return m.box.height < 0.8 * tallest; });
    return marks;
}

struct TeethCase {
    const char* face;
    int weight;
    int size;
};

class ArabicFaintDigitsTeethTest : public ::testing::TestWithParam<TeethCase> {};

// A two has two teeth and a three three, in light small type where the cut at half the
// contrast runs the three's middle tooth into its neighbour, and in regular type.
TEST_P(ArabicFaintDigitsTeethTest, CountsTheTeethOfTwoAndThree) {
    const auto& c = GetParam();
    for (const auto& [text, teeth] : {std::pair{"\u0662", 2}, std::pair{"\u0663", 3}}) {
        const auto drawn = caption(text, c.face, c.weight, c.size);
        const auto marks = tallMarks(drawn);
        ASSERT_EQ(marks.size(), 1u) << text;
        EXPECT_EQ(ArabicFaintDigits::teeth(drawn.gray.get(), marks.front().box), teeth) << c.face << " " << c.size << " px: " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, ArabicFaintDigitsTeethTest,
                         ::testing::Values(TeethCase{"noto-naskh-arabic", 300, 20}, TeethCase{"noto-naskh-arabic", 300, 23},
                                           TeethCase{"noto-naskh-arabic", 300, 26}, TeethCase{"noto-naskh-arabic", 400, 30},
                                           TeethCase{"noto-sans-arabic", 400, 24}, TeethCase{"noto-sans-arabic", 300, 22}));

TEST(ArabicFaintDigitsTest, OnlyATwoWithThreeTeethChanges) {
    const auto three = caption("\u0663", "noto-naskh-arabic", 300, 23);
    const auto marks = tallMarks(three);
    ASSERT_EQ(marks.size(), 1u);
    const PixelRect box = marks.front().box;
    EXPECT_EQ(ArabicFaintDigits::told(three.gray.get(), box, U'\u0662'), U'\u0663');
    EXPECT_EQ(ArabicFaintDigits::told(three.gray.get(), box, U'\u0663'), U'\u0663');
    EXPECT_EQ(ArabicFaintDigits::told(three.gray.get(), box, U'\u0661'), U'\u0661');
    // A Kufi two, drawn square, stays a two.
    for (int size : {22, 28}) {
        const auto two = caption("\u0662", "noto-kufi-arabic", 400, size);
        const auto kufi = tallMarks(two);
        ASSERT_EQ(kufi.size(), 1u);
        EXPECT_EQ(ArabicFaintDigits::told(two.gray.get(), kufi.front().box, U'\u0662'), U'\u0662') << size << " px";
    }
    // Without the ring around the ink (at the image's edge) nothing is counted.
    EXPECT_EQ(ArabicFaintDigits::teeth(three.gray.get(), {0, 0, box.width, box.height}), 0);
    EXPECT_EQ(ArabicFaintDigits::teeth(nullptr, box), 0);
}

// The thin stroke of a light four breaks in two where the cut is at half the contrast; its
// faint ink joins it. The two dots of a colon stay apart.
TEST(ArabicFaintDigitsTest, JoinsABrokenStrokeButNotAColon) {
    const auto four = caption("\u0664", "noto-naskh-arabic", 300, 27);
    const auto fourMarks = tallMarks(four);
    ASSERT_EQ(fourMarks.size(), 1u);
    ASSERT_EQ(fourMarks.front().pieces.size(), 2u) << "the cut no longer breaks the stroke";
    EXPECT_TRUE(ArabicFaintDigits::joined(four.gray.get(), fourMarks.front().box, fourMarks.front().ink));

    const auto time = caption("\u0666:\u0664\u0660", "noto-naskh-arabic", 300, 27);
    auto marks = ArabicIndicDigits::marks(time.gray.get(), time.area);
    const auto colon = std::find_if(marks.begin(), marks.end(), [](const auto& m) {
        return m.pieces.size() == 2 && m.pieces[0].width <= 4 && m.pieces[1].width <= 4;
    });
    ASSERT_NE(colon, marks.end());
    EXPECT_FALSE(ArabicFaintDigits::joined(time.gray.get(), colon->box, colon->ink));
}

// Light small Naskh numbers read whole: threes that binarise as twos, fours broken in two and
// run into the eight beside them.
TEST(ArabicFaintDigitsTest, LightSmallNumbersReadWhole) {
    const std::string text = "\u0631\u0642\u0645 \u0664\u0668\u0662\u0661\u0663 \u0662\u0663\u0662";
    for (const char* theme : {"light", "dark"})
        for (int size : {23, 26, 27, 28}) {
            const auto drawn = caption(text, "noto-naskh-arabic", 300, size, theme);
            std::vector<std::string> read;
            for (const auto& n : ArabicIndicDigits::numbers(drawn.gray.get(), drawn.area)) read.push_back(n.text);
            EXPECT_EQ(read, (std::vector<std::string>{"\u0664\u0668\u0662\u0661\u0663", "\u0662\u0663\u0662"}))
                << theme << " " << size << " px";
        }
}

} // namespace
} // namespace kelvora
