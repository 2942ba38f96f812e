#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/CyrillicDigitLookalikes.h"

namespace kelvora {
namespace {
namespace cyrillicDigitLookalikesTest {

// Shapes 30 px tall, as blocks from their top left corner.
using Shape = std::vector<PixelRect>;

const Shape capital = {{0, 0, 18, 3}, {0, 0, 3, 30}, {0, 27, 18, 3}};
// A bowl at the foot, its stem rising into a flag whose end at the top right is the highest ink.
const Shape be = {{0, 6, 3, 24}, {3, 4, 9, 3}, {12, 2, 6, 3}, {18, 0, 4, 3},
                  {0, 12, 20, 3}, {17, 12, 3, 18}, {0, 27, 20, 3}};
// A flag flat along its top, its end rounded off below the highest ink.
const Shape flatBe = {{0, 6, 3, 24}, {3, 4, 9, 3}, {12, 2, 10, 3}, {21, 5, 2, 2},
                      {0, 12, 20, 3}, {17, 12, 3, 18}, {0, 27, 20, 3}};
// A stroke topping out at its middle, the bowl under it reaching past its end.
const Shape six = {{0, 5, 3, 22}, {3, 2, 4, 3}, {7, 0, 8, 3}, {15, 1, 4, 3},
                   {3, 12, 16, 3}, {19, 12, 3, 15}, {0, 27, 22, 3}};
// A serif face's six: a ball at the stroke's end hangs over the bowl's side.
const Shape ballSix = {{0, 5, 3, 22}, {3, 2, 4, 3}, {7, 0, 8, 3}, {15, 2, 7, 7},
                       {3, 12, 16, 3}, {19, 12, 3, 15}, {0, 27, 22, 3}};

// A six-like "б" whose stroke rises above the capital's height.
const Shape tallBe = {{0, 5, 3, 22}, {3, 2, 4, 3}, {7, 0, 8, 3}, {13, -3, 3, 6}, {3, 12, 16, 3}, {19, 12, 3, 15}, {0, 27, 22, 3}};
// A two standing on the capitals' foot, and a question mark whose hook ends above its dot.
const Shape two = {{0, 0, 18, 3}, {15, 0, 3, 15}, {0, 12, 18, 3}, {0, 12, 3, 18}, {0, 27, 18, 3}};
const Shape question = {{0, 0, 18, 3}, {15, 0, 3, 12}, {6, 10, 12, 3}, {6, 10, 3, 10}, {6, 25, 3, 5}};

std::string mended(const char* first, const char* second, const Shape& shape,
                   const CyrillicDigitLookalikes::Dictionary& isWord = {}) {
    const auto drawn = testing::shapedWord({{first, &capital}, {second, &shape}}, 4);
    std::vector<RecognizedWord> label{drawn.word};
    auto gray = testing::inkBlocks(80, 50, drawn.blocks);
    CyrillicDigitLookalikes::mend(label, gray.get(), isWord);
    return label[0].text;
}

// A capital and a six or be drawn after it, read as `first` and `second`.
struct PairCase {
    const char* name;
    const char* first;
    const char* second;
    const Shape* shape;
    const char* expected;
};

template <std::size_t N>
void expectMended(const PairCase (&cases)[N], const CyrillicDigitLookalikes::Dictionary& isWord = {}) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mended(c.first, c.second, *c.shape, isWord), c.expected);
    }
}

TEST(CyrillicDigitLookalikesTest, ASixAfterACapitalIsABeWhereItsStrokeRisesToItsEnd) {
    const PairCase cases[] = {
        {"a flag read as a six", "C", "6", &be, "\u0421\u0431"},
        {"the letter is left as read", "\u0410", "\u0431", &six, "\u0410\u0431"},
        {"a six stays", "C", "6", &six, "C6"},
        {"the letter stays", "\u0421", "\u0431", &be, "\u0421\u0431"},
        {"a ball over the bowl stays a six", "A", "6", &ballSix, "A6"},
        {"after a figure", "3", "6", &be, "36"},
        {"a stroke rising above the capital", "C", "6", &tallBe, "\u0421\u0431"},
        {"a flag flat along its top, its end rounded", "C", "6", &flatBe, "\u0421\u0431"},
    };
    expectMended(cases);
}

TEST(CyrillicDigitLookalikesTest, ACapitalAndBeTheDictionaryDoesNotKnowIsALatinCode) {
    const PairCase cases[] = {
        {"a code read in Cyrillic", "\u0410", "\u0431", &six, "A6"},
        {"the weekday stays", "\u0421", "\u0431", &six, "\u0421\u0431"},
        {"a flag read as a six spells the weekday", "C", "6", &be, "\u0421\u0431"},
        {"a flag read as a six spelling no word stays", "A", "6", &be, "A6"},
        {"a capital with no Latin twin", "\u0411", "\u0431", &six, "\u0411\u0431"},
    };
    const auto isWord = [](const std::string& w) { return w == "\u0421\u0431"; };
    expectMended(cases, isWord);
}

TEST(CyrillicDigitLookalikesTest, AQuestionMarkStandingOnTheCapitalsFootIsACodesTwo) {
    const PairCase cases[] = {
        {"after a Cyrillic capital", "\u0412", "?", &two, "B2"},
        {"after a Latin capital", "B", "?", &two, "B2"},
        {"a question mark stays", "\u0412", "?", &question, "\u0412?"},
        {"after a capital with no Latin twin", "\u0411", "?", &two, "\u0411?"},
    };
    expectMended(cases);
}

} // namespace cyrillicDigitLookalikesTest
} // namespace
} // namespace kelvora
