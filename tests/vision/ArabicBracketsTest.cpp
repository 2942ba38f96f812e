/*
 * Passes a two-word line through ArabicBrackets::unmirror, which edits it in place, and checks
 * that a single pair read closing-first comes back opening-first while other readings keep their
 * text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicBrackets.h"

namespace kelvora {
namespace arabicBracketsTest {

// Strings are in stored order: ")٨٦٪(" must become "(٨٦٪)", the ends swapped and the digits
// unmoved. Equal read and expected mean the word must stay.
struct BracketCase {
    const char* name;
    std::string read;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BracketCase's namespace.
void PrintTo(const BracketCase& c, std::ostream* os) { *os << c.name; }

class ArabicBracketsTest : public ::testing::TestWithParam<BracketCase> {};

TEST_P(ArabicBracketsTest, OpensThePairFirst) {
    const auto& c = GetParam();
    std::vector<RecognizedWord> label{testing::spelledWord(c.read, 10), testing::spelledWord("\u0627\u0644\u0628\u0637\u0627\u0631\u064A\u0629", 200)};
    ArabicBrackets::unmirror(label);
    EXPECT_EQ(label[0].text, c.expected);
    // The neighbour holds no bracket and must come through unchanged.
    EXPECT_EQ(label[1].text, "\u0627\u0644\u0628\u0637\u0627\u0631\u064A\u0629");
}

// Case names become test names: keep them unique, without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Brackets, ArabicBracketsTest,
    ::testing::Values(BracketCase{"mirroredAroundAPercentage", ")\u0668\u0666\u066A(", "(\u0668\u0666\u066A)"},
                      BracketCase{"mirroredAroundAWord", ")\u0645\u062B\u0644\u0627(", "(\u0645\u062B\u0644\u0627)"},
                      BracketCase{"inOrderStays", "(\u0668\u0666\u066A)", "(\u0668\u0666\u066A)"},
                      // A lone bracket, or more than one pair, says nothing of the order.
                      BracketCase{"loneClosingStays", "\u0668\u0666)", "\u0668\u0666)"},
                      BracketCase{"twoPairsStay", ")\u0661()\u0662(", ")\u0661()\u0662("}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace arabicBracketsTest
} // namespace kelvora
