#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/DrawnScreens.h"
#include "vision/EngineWords.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicQuestionMarks.h"

namespace kelvora {
namespace arabicQuestionMarksTest {

const std::string riyals = "\u0631.\u0633";

struct MarkCase {
    const char* name;
    const char* face;
    std::string drawn;  // after "ر.س"
    std::vector<std::string> expected;
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class ArabicQuestionMarksTest : public ::testing::TestWithParam<MarkCase> {};

// "ر.س" and a mark drawn on its left, read as the engine reads the question mark: a one boxed
// on the mark's lowest piece, and the word boxed short of its last letter's tail.
TEST_P(ArabicQuestionMarksTest, ReadsTheHookOverADotAsTheQuestionMark) {
    const auto& c = GetParam();
    const auto d = testing::drawnArabicLabel("question-mark", riyals + c.drawn, c.face, 36, 700);
    ASSERT_TRUE(d.gray);
    const int pad = d.box.height / 2;
    const auto marks = ArabicIndicDigits::marks(d.gray.get(), {d.box.x - pad, d.box.y - pad, d.box.width + 2 * pad, d.box.height + 2 * pad});
    ASSERT_GE(marks.size(), 2u);
    PixelRect lowest = marks[0].pieces.front();
    for (const auto& p : marks[0].pieces)
        if (p.y > lowest.y) lowest = p;
    const PixelRect word{marks[1].box.x + pad / 2, d.box.y, d.box.right() - marks[1].box.x - pad / 2, d.box.height};
    std::vector<RecognizedWord> label{testing::engineWord({{"\u0661", lowest}}), testing::engineWord({{riyals, word}})};
    ArabicQuestionMarks::restore(label, 0.75 * d.box.height, d.gray.get());
    EXPECT_EQ(testing::wordTexts(label), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, ArabicQuestionMarksTest,
    ::testing::Values(MarkCase{"kufiQuestionMark", "noto-kufi-arabic", "\u061F", {riyals + "\u061F"}},
                      MarkCase{"naskhQuestionMark", "noto-naskh-arabic", "\u061F", {riyals + "\u061F"}},
                      MarkCase{"sansQuestionMark", "noto-sans-arabic", "\u061F", {riyals + "\u061F"}},
                      // A one's single stroke, and an exclamation mark's, over its dot, stay.
                      MarkCase{"oneStays", "noto-kufi-arabic", " \u0661", {"\u0661", riyals}},
                      MarkCase{"exclamationStays", "noto-sans-arabic", "!", {"\u0661", riyals}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace arabicQuestionMarksTest
} // namespace kelvora
