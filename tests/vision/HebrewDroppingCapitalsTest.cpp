/*
 * Tests three questions asked of a word, the ink boxes under it and the letter height: whether
 * capitals cover a letter that drops below the line, and whether a Hebrew reading, without or with
 * marks, has its dropping letters on such ink. The boxes are built by hand, so a symbol shares its
 * glyph's rectangle and the depth of a drop is an exact number of pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HebrewDroppingCapitals.h"

namespace kelvora {
namespace {

namespace dropping {

using testing::wordOnInk;

constexpr int kLetter = 18;

// Four letters of a small line, 18 px tall on the line at y = 28, the one at `low` (or none)
// reaching `drop` px below it: the ink under "אובך", its final kaf at the left.
std::vector<PixelRect> fourLetters(int low, int drop) {
    std::vector<PixelRect> ink;
    // A `low` of -1 matches no index, so all four letters end at y = 28. With `low` 0 and `drop` 6
    // the first is 24 px tall and ends at y = 34.
    for (int i = 0; i < 4; ++i) ink.push_back({10 + 14 * i, 10, 12, kLetter + (i == low ? drop : 0)});
    return ink;
}

// A word read over the four letters, one symbol each from the left, in visual order.
RecognizedWord readOver(const std::vector<std::string>& leftToRight, const std::vector<PixelRect>& ink, float confidence = 0.93f) {
    std::vector<std::pair<std::string, PixelRect>> symbols;
    // `ink` needs at least as many boxes as there are texts; spare ones, such as the dot or those
    // beside a lone J, simply get no symbol.
    for (std::size_t i = 0; i < leftToRight.size(); ++i) symbols.push_back({leftToRight[i], ink[i]});
    auto w = wordOnInk(symbols, 0.99f);
    // Sets the word's own confidence apart from the 0.99 its symbols were built with, so a case
    // varies the word's alone.
    w.confidence = confidence;
    return w;
}

const std::string alef = "\u05D0", vav = "\u05D5", bet = "\u05D1", kaf = "\u05DB", finalKaf = "\u05DA", qof = "\u05E7";

} // namespace dropping

TEST(HebrewDroppingCapitalsTest, CapitalsAreHebrewOnlyWhereALetterOfTheirInkDrops) {
    using namespace dropping;
    struct Case {
        const char* name;
        std::vector<std::string> read;
        std::vector<PixelRect> ink;
        bool drops;
    };
    auto dotBelow = fourLetters(-1, 0);
    // The dot spans y 30 to 34, as low as a letter with a 6 px drop, but it is a box of its own
    // with no symbol over it.
    dotBelow.push_back({12, 30, 4, 4});
    const std::vector<Case> cases = {
        {"a final kaf a third below the line, read as J", {"J", "A", "I", "N"}, fourLetters(0, 6), true},
        {"capitals of one height", {"H", "D", "R", "S"}, fourLetters(-1, 0), false},
        {"a capital J dipping a sixth", {"J", "S", "O", "N"}, fourLetters(0, 3), false},
        {"a dot below the line is no letter", {"G", "B", "P", "S"}, dotBelow, false},
        {"lower-case Latin is read again elsewhere", {"J", "a", "i", "n"}, fourLetters(0, 6), false},
        {"one capital alone", {"J"}, fourLetters(0, 6), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HebrewDroppingCapitals::dropsBelowLine(readOver(c.read, c.ink), c.ink, kLetter), c.drops) << c.name;
}

TEST(HebrewDroppingCapitalsTest, TheHebrewReadingStandsWhereItsDroppingLettersMeetTheDrop) {
    using namespace dropping;
    struct Case {
        const char* name;
        std::vector<std::string> read;  // left to right
        std::vector<PixelRect> ink;
        float confidence;
        bool stands;
    };
    // Texts and boxes pair by index, so a letter meets the drop only when its place in the list
    // equals `low`: the qof is second, and `low` 1 lengthens the second box, at x = 24.
    const std::vector<Case> cases = {
        {"a final kaf over the drop", {finalKaf, bet, vav, alef}, fourLetters(0, 6), 0.93f, true},
        {"a qof inside the word", {alef, qof, vav, bet}, fourLetters(1, 6), 0.93f, true},
        {"a kaf that stands on the line over the drop", {kaf, bet, vav, alef}, fourLetters(0, 6), 0.93f, false},
        {"the final letter beside the drop", {alef, finalKaf, vav, bet}, fourLetters(0, 6), 0.93f, false},
        {"an unsure reading", {finalKaf, bet, vav, alef}, fourLetters(0, 6), 0.8f, false},
        {"no drop to meet", {finalKaf, bet, vav, alef}, fourLetters(-1, 0), 0.93f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HebrewDroppingCapitals::readsTheDrop(readOver(c.read, c.ink, c.confidence), c.ink, kLetter), c.stands) << c.name;
}

TEST(HebrewDroppingCapitalsTest, AReadingWithMarksStandsWhereItsMarksFollowLettersAndItsLettersMeetTheDrop) {
    using namespace dropping;
    const std::string tsadi = "\u05E6", yod = "\u05D9", finalNun = "\u05DF";
    // The ink of "צ'ק-אין", right to left: a geresh at the top after the tsadi, the qof and the
    // final nun 6 px below the line, a hyphen in the middle of the line, a short yod.
    const PixelRect tsadiInk{110, 10, 12, kLetter}, mark{100, 10, 4, 6}, qofInk{84, 10, 12, kLetter + 6},
        hyphen{74, 18, 6, 2}, alefInk{58, 10, 12, kLetter}, yodInk{48, 10, 6, 8}, nunInk{34, 10, 10, kLetter + 6};
    // Listed left to right, while the cases give their symbols right to left; every symbol carries
    // its own box, so the two orders need not match.
    const std::vector<PixelRect> ink{nunInk, yodInk, alefInk, hyphen, qofInk, mark, tsadiInk};
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, PixelRect>> read;  // in reading order
        float confidence;
        bool stands;
    };
    // A reading with marks between its letters stands at 0.6, a confidence refused without marks.
    // The closing hyphen keeps its box at x = 74 and only moves to the end of the list. In the kaf
    // case the final nun still meets its drop, but the qof's ink lies under a letter that does not
    // descend.
    const std::vector<Case> cases = {
        {"a geresh and a hyphen between letters",
         {{tsadi, tsadiInk}, {"'", mark}, {qof, qofInk}, {"-", hyphen}, {alef, alefInk}, {yod, yodInk}, {finalNun, nunInk}},
         0.6f, true},
        {"an unsure reading",
         {{tsadi, tsadiInk}, {"'", mark}, {qof, qofInk}, {"-", hyphen}, {alef, alefInk}, {yod, yodInk}, {finalNun, nunInk}},
         0.4f, false},
        {"letters alone need a sure reading",
         {{tsadi, tsadiInk}, {yod, mark}, {qof, qofInk}, {alef, alefInk}, {yod, yodInk}, {finalNun, nunInk}}, 0.6f, false},
        {"a hyphen closing the word",
         {{tsadi, tsadiInk}, {"'", mark}, {qof, qofInk}, {alef, alefInk}, {yod, yodInk}, {finalNun, nunInk}, {"-", hyphen}},
         0.6f, false},
        {"a kaf standing on the line over the drop",
         {{tsadi, tsadiInk}, {"'", mark}, {kaf, qofInk}, {"-", hyphen}, {alef, alefInk}, {yod, yodInk}, {finalNun, nunInk}},
         0.6f, false},
    };
    for (const auto& c : cases) {
        auto read = testing::wordOnInk(c.read);
        read.confidence = c.confidence;
        EXPECT_EQ(HebrewDroppingCapitals::readsTheDropWithMarks(read, ink, kLetter), c.stands) << c.name;
    }
}

} // namespace
} // namespace kelvora
