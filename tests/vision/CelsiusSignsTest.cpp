/*
 * Feeds CelsiusSigns::restore number readings in which the C after a degree sign came out as
 * another character, and checks both the text and how it is split into words. label() lays the
 * symbols out by x position, restore changes the words in place, and the tests then read them
 * back. Gaps and overlaps between boxes decide the outcome, so the x values matter as much as the
 * characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/CelsiusSigns.h"

namespace kelvora {
namespace {
// Named: the vision tests build in one unit, where plain helper names would clash.
namespace celsiusSignsTest {

// Symbols as read, left to right: figures and letters 30 px tall from y = 10, a ring 12 px
// tall at the top; words part where `word` is set; a letter `width` wide.
struct Read {
    const char* text;
    int x;
    // A ring's box is 12 by 12 whatever `width` says.
    bool ring = false;
    bool word = false;
    int width = 18;
};

std::vector<RecognizedWord> label(const std::vector<Read>& read) {
    std::vector<RecognizedWord> words;
    for (const auto& r : read) {
        // The first symbol opens a word even without `word` set, so back() below has a word to
        // work on.
        if (words.empty() || r.word) words.emplace_back();
        words.back().symbols.push_back({r.text, r.ring ? PixelRect{r.x, 10, 12, 12} : PixelRect{r.x, 10, r.width, 30}, 0.9f});
        words.back().fitToSymbols();
    }
    return words;
}

TEST(CelsiusSignsTest, ReadsTheUnitAfterADegreeSign) {
    struct Case {
        const char* name;
        std::vector<Read> read;
        std::vector<std::string> expected;
    };
    // The ring at x = 22 ends at 34. A letter at 36 is 2 px off and becomes the unit, one at 70 is
    // 36 px off and stays. Of the letters boxed from 22, the one 34 wide ends at 56 and is taken,
    // while the one 14 wide ends at 36 and is not.
    const std::vector<Case> cases = {
        {"a round digit closing the word", {{"3", 0}, {"\u00B0", 22, true}, {"0", 36}}, {"3\u00B0C"}},
        {"a small letter a word of its own",
         {{"2", 0}, {"1", 20}, {",", 40}, {"5", 48}, {"\u00B0", 80, true, true}, {"c", 94, false, true}},
         {"21,5", "\u00B0C"}},
        {"a Cyrillic look-alike after the number's word", {{"3", 0}, {"\u00B0", 22, true}, {"\u0421", 36, false, true}}, {"3\u00B0C"}},
        {"a final sigma closing the word", {{"3", 0}, {"\u00B0", 22, true}, {"\u03C2", 36}}, {"3\u00B0C"}},
        {"a word of its own boxed over the ring", {{"3", 0}, {"\u00B0", 22, true}, {"\u038C", 22, false, true, 34}}, {"3\u00B0C"}},
        {"a box over the ring not reaching past it is no letter", {{"3", 0}, {"\u00B0", 22, true}, {"o", 22, false, true, 14}}, {"3\u00B0", "o"}},
        {"a unit read right stays", {{"3", 0}, {"\u00B0", 22, true}, {"C", 36}}, {"3\u00B0C"}},
        {"a letter far from the ring is a word of its own", {{"3", 0}, {"\u00B0", 22, true}, {"o", 70, false, true}}, {"3\u00B0", "o"}},
        {"a mark no taller than the ring is no letter", {{"3", 0}, {"\u00B0", 22, true}, {"o", 36, true}}, {"3\u00B0o"}},
        {"no figure before the ring", {{"\u00B0", 22, true}, {"0", 36}}, {"\u00B00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto words = label(c.read);
        CelsiusSigns::restore(words);
        EXPECT_EQ(testing::wordTexts(words), c.expected);
    }
}

TEST(CelsiusSignsTest, SetsTheLetterBoxedOverTheRingBesideIt) {
    auto words = label({{"3", 0}, {"\u00B0", 22, true}, {"c", 22, false, true, 34}});
    CelsiusSigns::restore(words);
    // Stops the test here on a mismatch, since the lines below index the last two symbols of the
    // first word.
    ASSERT_EQ(testing::wordTexts(words), (std::vector<std::string>{"3\u00B0C"}));
    const auto& symbols = words.front().symbols;
    // The C's left edge moves from 22 to the ring's right edge at 34 while its right edge keeps 22
    // + 34 = 56.
    EXPECT_EQ(symbols.back().box.x, symbols[symbols.size() - 2].box.right());
    EXPECT_EQ(symbols.back().box.right(), 56);
}

TEST(CelsiusSignsTest, LeavesARightToLeftLineAlone) {
    // The figures repeat the first case above shifted by 40 px, so the Hebrew letter is what keeps
    // the 0 from becoming a C.
    auto words = label({{"\u05DE", 0}, {"3", 40, false, true}, {"\u00B0", 62, true}, {"0", 76}});
    CelsiusSigns::restore(words);
    EXPECT_EQ(testing::wordTexts(words), (std::vector<std::string>{"\u05DE", "3\u00B00"}));
}

} // namespace celsiusSignsTest
} // namespace
} // namespace kelvora
