#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/text/AccentMarks.h"

namespace kelvora {
namespace {

// Glyph boxes of one line, 36 px letters with a 26 px x-height.
TEST(AccentMarksTest, CountsTheLettersWithAMarkCentredOverThem) {
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        std::size_t expected;
    };
    const Case cases[] = {
        {"acute over e", {{0, 10, 22, 26}, {6, 0, 10, 8}, {24, 10, 22, 26}}, 1},
        {"umlaut dots over a", {{0, 10, 22, 26}, {3, 2, 6, 6}, {13, 2, 6, 6}}, 1},
        {"dot of a narrow i", {{0, 10, 8, 26}, {0, 2, 8, 7}, {10, 10, 22, 26}}, 0},
        {"dot off the middle of ti run together", {{0, 4, 36, 32}, {26, 0, 8, 8}}, 0},
        {"tall neighbour beside, not over", {{0, 0, 10, 36}, {12, 10, 22, 26}}, 0},
        {"two accented letters", {{0, 10, 22, 26}, {6, 0, 10, 8}, {24, 10, 22, 26}, {30, 0, 10, 8}}, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(AccentMarks::markedGlyphs(c.glyphs), c.expected) << c.name;
}

TEST(AccentMarksTest, TellsAccentedLettersAndTheSameLettersWithout) {
    EXPECT_EQ(AccentMarks::accentedLetters("Param\u00e8tres"), 1u);
    EXPECT_EQ(AccentMarks::accentedLetters("Parame\u0300tres"), 1u);  // decomposed
    EXPECT_EQ(AccentMarks::accentedLetters("\u039a\u03b1\u03bb\u03ce\u03c2 \u03ae\u03c1\u03b8\u03b1\u03c4\u03b5"), 2u);
    EXPECT_EQ(AccentMarks::accentedLetters("Settings"), 0u);
    EXPECT_TRUE(AccentMarks::sameLetters("Parametres", "Param\u00e8tres"));
    EXPECT_FALSE(AccentMarks::sameLetters("Parametres", "Param\u00e8tre"));
    EXPECT_FALSE(AccentMarks::sameLetters("Parametres", "Parametros"));
}

} // namespace
} // namespace kelvora
