#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/DrawnScreens.h"
#include "vision/text/ArabicGuillemetCommas.h"

namespace kelvora {
namespace arabicGuillemetCommasTest {

const std::string day = "\u0627\u0644\u0627\u062B\u0646\u064A\u0646";
const std::string closing = "\u00BB";

struct GuillemetCase {
    const char* name;
    const char* face;
    std::string mark;       // drawn after the word, before " ٨"
    std::size_t pieces;     // the mark's connected pieces
    bool quoteOpened;       // the line also holds a "«"
    std::string expected;   // what ends the word after the mend, read as "»"
};

void PrintTo(const GuillemetCase& c, std::ostream* os) { *os << c.name; }

class ArabicGuillemetCommasTest : public ::testing::TestWithParam<GuillemetCase> {};

// "الاثنين، ٨" and its like drawn, read as the engine reads them: the number over the leftmost
// piece, and the word with a "»" over the mark after the number.
TEST_P(ArabicGuillemetCommasTest, ReadsTheCommaWhereOneStrokeIsDrawn) {
    const auto& c = GetParam();
    const auto d = testing::drawnArabicLabel("guillemet-comma", day + c.mark + " \u0668", c.face, 36, 400);
    ASSERT_TRUE(d.gray);
    const auto pieces = testing::inkPieces(d);
    ASSERT_GE(pieces.size(), c.pieces + 2);
    PixelRect mark, letters;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        PixelRect& into = i <= c.pieces ? mark : letters;
        into = into.united(pieces[i]);
    }
    std::vector<RecognizedWord> label{testing::engineWord({{"\u0668", pieces[0]}}),
                                      testing::engineWord({{day, letters}, {closing, mark}})};
    const int pad = d.box.height / 2;
    if (c.quoteOpened) label.push_back(testing::engineWord({{"\u00AB", {letters.right() + pad, letters.y, pad, letters.height}}}));
    ArabicGuillemetCommas::restore(label, 0.75 * d.box.height, d.gray.get());
    EXPECT_EQ(label[0].text, "\u0668");
    EXPECT_EQ(label[1].text, day + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, ArabicGuillemetCommasTest,
    ::testing::Values(GuillemetCase{"aNaskhComma", "noto-naskh-arabic", "\u060C", 1, false, "\u060C"},
                      GuillemetCase{"aSansComma", "noto-sans-arabic", "\u060C", 1, false, "\u060C"},
                      // A guillemet's two chevrons, each much like a comma.
                      GuillemetCase{"aNaskhGuillemetStays", "noto-naskh-arabic", closing, 2, false, closing},
                      GuillemetCase{"aSansGuillemetStays", "noto-sans-arabic", closing, 2, false, closing},
                      GuillemetCase{"aGuillemetReadOverOneChevronStays", "noto-naskh-arabic", closing, 1, false, closing},
                      // A round stop, and a comma closing what may be a quote.
                      GuillemetCase{"aStopStays", "noto-naskh-arabic", ".", 1, false, closing},
                      GuillemetCase{"aCommaInAQuoteStays", "noto-naskh-arabic", "\u060C", 1, true, closing}),
    [](const auto& info) { return std::string(info.param.name); });

struct CodeCase {
    const char* name;
    std::string mark;      // drawn after the code, which the line sets on the code's left
    std::size_t pieces;    // the mark's connected pieces
    std::string expected;  // the code's word after the mend, read as "«F"
};

// "الصف F،": the comma after a Latin code stands on its left, and the engine reads the two as one
// word opening with a guillemet.
TEST(ArabicGuillemetCommasCodeTest, ReadsTheCommaAfterACode) {
    const std::string row = "\u0627\u0644\u0635\u0641";
    const std::vector<CodeCase> cases = {
        {"comma", "\u060C", 1, "F\u060C"},
        // Two chevrons are a guillemet.
        {"guillemet", "\u00AB", 2, "\u00ABF"},
    };
    for (const auto& c : cases) {
        const auto d = testing::drawnArabicLabel("code-comma", row + " F" + c.mark, "noto-sans-arabic", 36, 400);
        ASSERT_TRUE(d.gray) << c.name;
        const auto pieces = testing::inkPieces(d);
        ASSERT_GE(pieces.size(), c.pieces + 3) << c.name;
        PixelRect mark, letters;
        for (std::size_t i = 0; i < c.pieces; ++i) mark = mark.united(pieces[i]);
        for (std::size_t i = c.pieces + 1; i < pieces.size(); ++i) letters = letters.united(pieces[i]);
        std::vector<RecognizedWord> label{testing::engineWord({{"\u00AB", mark}, {"F", pieces[c.pieces]}}),
                                          testing::engineWord({{row, letters}})};
        ArabicGuillemetCommas::restore(label, 0.75 * d.box.height, d.gray.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
        EXPECT_EQ(label[1].text, row) << c.name;
    }
}

} // namespace arabicGuillemetCommasTest
} // namespace kelvora
