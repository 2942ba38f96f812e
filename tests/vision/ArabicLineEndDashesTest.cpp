#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/DrawnScreens.h"
#include "vision/text/ArabicLineEndDashes.h"

namespace kelvora {
namespace arabicLineEndDashesTest {

const std::string battery = "\u0627\u0644\u0628\u0637\u0627\u0631\u064A\u0629";

struct LineEndCase {
    const char* name;
    const char* face;
    std::string drawn;
    bool strokeAtTheEnd;  // the line's leftmost ink is a stroke the engine left unread
    std::string lastWord;  // what the engine read of the rest, as one word
    std::string expected;  // the word closing the line after the mend
};

void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.name; }

class ArabicLineEndDashesTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(ArabicLineEndDashesTest, EndsTheLineWithTheDashItsInkDraws) {
    const auto& c = GetParam();
    const auto d = testing::drawnArabicLabel("line-end-dash", c.drawn, c.face, 40, 400);
    ASSERT_TRUE(d.gray);
    const auto& b = d.box;
    const auto pieces = testing::inkPieces(d);
    ASSERT_GE(pieces.size(), 2u);
    PixelRect read;
    for (std::size_t i = c.strokeAtTheEnd ? 1 : 0; i < pieces.size(); ++i) read = read.united(pieces[i]);
    // The word read over the line's right end holds its Arabic letters.
    std::vector<RecognizedWord> label{testing::engineWord({{c.lastWord, read}}), testing::engineWord({{battery, pieces.back()}})};
    ArabicLineEndDashes::restore(label, 0.75 * b.height, d.gray.get());
    ASSERT_EQ(label.size(), c.expected == c.lastWord ? 2u : 3u);
    EXPECT_EQ(label.front().text, c.expected);
    if (label.size() == 3) {
        EXPECT_EQ(label.front().box, pieces.front());
        EXPECT_EQ(label[1].text, c.lastWord);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dashes, ArabicLineEndDashesTest,
    ::testing::Values(LineEndCase{"emDashAfterABracket", "noto-naskh-arabic", battery + " (\u0668\u0666\u066A) \u2014", true,
                                  "(\u0668\u0666\u066A)", "\u2014"},
                      LineEndCase{"emDashInKufi", "noto-kufi-arabic", battery + " \u2014", true, battery, "\u2014"},
                      LineEndCase{"emDashInSans", "noto-sans-arabic", battery + " \u2014", true, battery, "\u2014"},
                      // Shorter strokes are left as read.
                      LineEndCase{"anEnDashStays", "noto-sans-arabic", battery + " \u2013", true, battery, battery},
                      LineEndCase{"noDash", "noto-naskh-arabic", battery, false, battery, battery},
                      LineEndCase{"aHyphenIsNoDash", "noto-naskh-arabic", battery + " -", true, battery, battery},
                      // A stroke before a number is its minus sign, which the mends of figures read.
                      LineEndCase{"aMinusStays", "noto-naskh-arabic", battery + " \u2212\u0664\u0665", true, "\u0664\u0665",
                                  "\u0664\u0665"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace arabicLineEndDashesTest
} // namespace kelvora
