#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicLoneGuillemets.h"

namespace kelvora {
namespace arabicLoneGuillemetsTest {

// "ألبوم «صيف" right to left: "صيف" three glyphs from x = 100 (to 146), the guillemet after a
// gap, "ألبوم" from x = 200. Glyphs 20 px tall.
struct GuillemetCase {
    const char* name;
    std::string guillemet;
    int leftGap;   // from "صيف" to the guillemet
    int rightGap;  // from the guillemet to "ألبوم"
    std::string expected;  // the words left to right, parted by "|"
};

void PrintTo(const GuillemetCase& c, std::ostream* os) { *os << c.name; }

const std::string summer = "\u0635\u064A\u0641", album = "\u0623\u0644\u0628\u0648\u0645";

class ArabicLoneGuillemetsTest : public ::testing::TestWithParam<GuillemetCase> {};

TEST_P(ArabicLoneGuillemetsTest, JoinsTheWordItIsTightTo) {
    const auto& c = GetParam();
    const int at = 146 + c.leftGap;
    std::vector<RecognizedWord> label{testing::spelledWord(summer, 100), testing::spelledWord(c.guillemet, at),
                                      testing::spelledWord(album, at + 14 + c.rightGap)};
    ArabicLoneGuillemets::attach(label, 20);
    EXPECT_EQ(testing::labelText(label, "|"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Guillemets, ArabicLoneGuillemetsTest,
    ::testing::Values(
        // Read as drawn, mirrored, tight on the right of the quoted word: it opens the quote.
        GuillemetCase{"opensTheWordOnItsLeft", "\u00BB", 2, 18, "\u00AB" + summer + "|" + album},
        GuillemetCase{"opensReadAsTheOpener", "\u00AB", 0, 18, "\u00AB" + summer + "|" + album},
        // Tight on the left of a word, a space off the other: it closes that word's quote.
        GuillemetCase{"closesTheWordOnItsRight", "\u00AB", 18, 2, summer + "|" + album + "\u00BB"},
        // A space off both words, or tight to both, it belongs to neither.
        GuillemetCase{"spacedStays", "\u00BB", 10, 10, summer + "|\u00BB|" + album},
        GuillemetCase{"tightToBothStays", "\u00BB", 2, 2, summer + "|\u00BB|" + album}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace arabicLoneGuillemetsTest
} // namespace kelvora
