#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/DrawnScreens.h"
#include "vision/text/ArabicCodeLetters.h"
#include "vision/text/ArabicIndicDigits.h"

namespace kelvora {
namespace {

using testing::engineWord;

const std::string row = "\u0627\u0644\u0635\u0641";  // الصف
const std::string comma = "\u060C";

// How the engine read the capital and the comma on its left.
enum class Read { asFigure, asFigureAndComma, commaAlone, asLetterAndComma, commaFirst, asArabicDigit, nothing };

struct LoneCapitalCase {
    const char* name;
    const char* face;
    Read read;
    std::optional<std::string> latin;  // what the capital's ink reads as alone
    std::string expected;              // the line, right to left as read
};

void PrintTo(const LoneCapitalCase& c, std::ostream* os) { *os << c.name; }

class ArabicLoneCapitalTest : public ::testing::TestWithParam<LoneCapitalCase> {};

// The line's words right to left, as a label's text reads.
std::string lineText(std::vector<RecognizedWord> words) {
    std::sort(words.begin(), words.end(), [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.x > b.box.x; });
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : " ") + w.text;
    return text;
}

// "الصف F،" drawn: the comma on the far left, the capital beside it, then the word.
TEST_P(ArabicLoneCapitalTest, ReadsTheCapitalFromItsInk) {
    const auto& c = GetParam();
    const auto d = testing::drawnArabicLabel("lone-capital", row + " F" + comma, c.face, 40, 400);
    ASSERT_TRUE(d.gray);
    const auto& b = d.box;
    const int pad = b.height / 2;
    const auto marks = ArabicIndicDigits::marks(d.gray.get(), {b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad});
    ASSERT_GE(marks.size(), 3u);
    const PixelRect commaInk = marks[0].box, capital = marks[1].box;
    PixelRect letters;
    for (std::size_t i = 2; i < marks.size(); ++i) letters = letters.united(marks[i].box);
    std::vector<RecognizedWord> words{engineWord({{row, letters}})};
    switch (c.read) {
    case Read::asFigure: words.push_back(engineWord({{"3", capital.united(commaInk)}})); break;
    case Read::asFigureAndComma: words.push_back(engineWord({{"5", capital}, {",", commaInk}})); break;
    case Read::commaAlone: words.push_back(engineWord({{".", commaInk}})); break;
    case Read::asLetterAndComma: words.push_back(engineWord({{"\u0637", capital}, {",", commaInk}})); break;
    case Read::commaFirst: words.push_back(engineWord({{",", commaInk}, {"F", capital}})); break;
    case Read::asArabicDigit: words.push_back(engineWord({{"\u0662", capital}, {comma, commaInk}})); break;
    case Read::nothing: break;
    }
    // The line's ink, the engine's words or not.
    std::vector<PixelRect> glyphs;
    for (const auto& m : marks) glyphs.insert(glyphs.end(), m.pieces.begin(), m.pieces.end());
    int asked = 0;
    ArabicCodeLetters::readLoneCapitals(words, d.gray.get(), [&](const PixelRect& ink) {
        ++asked;
        EXPECT_EQ(ink, capital);
        return c.latin;
    }, glyphs);
    EXPECT_EQ(lineText(words), c.expected);
    // A capital already read, or a glyph of the line's own script, is not read again.
    const bool ownScript = c.read == Read::asArabicDigit || c.read == Read::asLetterAndComma;
    EXPECT_LE(asked, c.read == Read::commaFirst || ownScript ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Capitals, ArabicLoneCapitalTest,
    ::testing::Values(LoneCapitalCase{"readAsAFigure", "noto-sans-arabic", Read::asFigure, "F", row + " F" + comma},
                      LoneCapitalCase{"readAsAFigureInKufi", "noto-kufi-arabic", Read::asFigureAndComma, "F", row + " F" + comma},
                      LoneCapitalCase{"droppedBesideItsComma", "noto-sans-arabic", Read::commaAlone, "F", row + " F" + comma},
                      LoneCapitalCase{"readWithItsCommaFirst", "noto-kufi-arabic", Read::commaFirst, "F", row + " F" + comma},
                      // Both dropped at the line's end, past the words the line's box was taken from.
                      LoneCapitalCase{"droppedWithItsComma", "noto-kufi-arabic", Read::nothing, "F", row + " F" + comma},
                      // The ink reads as no capital alone: what the engine read stands.
                      LoneCapitalCase{"noCapitalAlone", "noto-sans-arabic", Read::asFigure, std::nullopt, row + " 3"},
                      LoneCapitalCase{"aFigureAlone", "noto-sans-arabic", Read::asFigure, "7", row + " 3"},
                      // A lam before a tatweel ("لـ") is such a stroke too: an Arabic letter stands.
                      LoneCapitalCase{"anArabicLetter", "noto-naskh-arabic", Read::asLetterAndComma, "F", row + " \u0637,"},
                      LoneCapitalCase{"anArabicIndicDigit", "noto-naskh-arabic", Read::asArabicDigit, "F",
                                      row + " \u0662" + comma}),
    [](const auto& info) { return std::string(info.param.name); });

// A lone capital with no Arabic word beside it is a code of its own, left to its stage.
TEST(ArabicLoneCapitalTest, LeavesALineWithoutArabicWords) {
    const auto d = testing::drawnArabicLabel("lone-capital-alone", "F 3", "noto-sans-arabic", 40, 400);
    ASSERT_TRUE(d.gray);
    std::vector<RecognizedWord> words{engineWord({{"3", {d.box.x, d.box.y, d.box.width / 3, d.box.height}}}),
                                      engineWord({{"3", {d.box.x + d.box.width / 2, d.box.y, d.box.width / 2, d.box.height}}})};
    ArabicCodeLetters::readLoneCapitals(words, d.gray.get(), [](const PixelRect&) { return std::optional<std::string>("F"); }, {});
    EXPECT_EQ(words[0].text, "3");
    EXPECT_EQ(words[1].text, "3");
}

} // namespace
} // namespace kelvora
