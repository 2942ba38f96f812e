#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiMarkPlaces.h"

namespace kelvora {
namespace {
namespace placing {

const std::string cho = "\u0E0A", o = "\u0E2D", uee = "\u0E37", maiEk = "\u0E48", saraAe = "\u0E41", ko = "\u0E01";

// Letters 30 px tall from y = 40, side by side.
const PixelRect first{10, 40, 20, 30}, second{40, 40, 20, 30}, third{70, 40, 20, 30};
const PixelRect vowelOverFirst{12, 30, 16, 8}, toneOverFirst{18, 18, 4, 10}, offBox{46, 30, 16, 8};

RecognizedWord wordOf(const std::vector<std::pair<std::string, PixelRect>>& symbols) {
    return testing::engineWord(symbols, 0.95f);
}

std::vector<PixelRect> boxesOf(const RecognizedWord& w) {
    std::vector<PixelRect> boxes;
    for (const auto& s : w.symbols) boxes.push_back(s.box);
    return boxes;
}

TEST(ThaiMarkPlacesTest, PutsEachMarkOverTheLetterItFollows) {
    struct Case {
        const char* name;
        std::vector<PixelRect> letters, marks;
        std::vector<std::pair<std::string, PixelRect>> read;
        std::vector<PixelRect> expected;  // the symbols' boxes after
    };
    const std::vector<Case> cases = {
        {"vowel boxed over the next letter", {first, second}, {vowelOverFirst},
         {{cho, first}, {uee, offBox}, {o, second}}, {first, vowelOverFirst, second}},
        // Two marks over one letter: the vowel is the lower, the tone mark the upper.
        {"vowel and tone stacked", {first, second}, {toneOverFirst, vowelOverFirst},
         {{cho, first}, {uee, offBox}, {maiEk, offBox}, {o, second}}, {first, vowelOverFirst, toneOverFirst, second}},
        // Drawn into one piece, both take it.
        {"vowel and tone drawn into one", {first, second}, {vowelOverFirst},
         {{cho, first}, {uee, offBox}, {maiEk, offBox}, {o, second}}, {first, vowelOverFirst, vowelOverFirst, second}},
        // Sara ae stands on the line in two strokes.
        {"sara ae's two strokes", {first, second, third}, {{72, 30, 6, 8}},
         {{saraAe, first}, {ko, third}, {maiEk, {40, 30, 6, 8}}}, {first, third, {72, 30, 6, 8}}},
        {"no mark over the letter", {first, second}, {{42, 30, 16, 8}},
         {{cho, first}, {uee, {12, 30, 16, 8}}, {o, second}}, {first, {12, 30, 16, 8}, second}},
        // A box with a mark's ink under it is taken as the engine gave it.
        {"mark under its own box", {first, second}, {vowelOverFirst, {42, 30, 16, 8}},
         {{cho, first}, {uee, {44, 30, 12, 8}}, {o, second}}, {first, {44, 30, 12, 8}, second}},
        // The ink and the reading disagree on the letters: nothing is matched.
        {"a letter more than the ink shows", {first}, {vowelOverFirst},
         {{cho, first}, {uee, offBox}, {o, second}}, {first, offBox, second}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{wordOf(c.read)};
        ThaiMarkPlaces::placeOverLetters(words, c.letters, c.marks);
        EXPECT_EQ(boxesOf(words[0]), c.expected) << c.name;
        EXPECT_EQ(words[0].text, wordOf(c.read).text) << c.name;
    }
}

TEST(ThaiMarkPlacesTest, FindsTheLettersAndMarksInTheInk) {
    // The vowel over the first letter, a dot under the second: the dot is no letter of the line.
    const PixPtr gray = testing::inkBlocks(120, 90, {first, vowelOverFirst, second, {48, 74, 4, 4}});
    std::vector<RecognizedWord> words{wordOf({{cho, first}, {uee, offBox}, {o, second}})};
    ThaiMarkPlaces::placeOverLetters(words, gray.get());
    EXPECT_EQ(words[0].symbols[1].box, vowelOverFirst);
    // No image: the boxes stay.
    std::vector<RecognizedWord> unseen{wordOf({{cho, first}, {uee, offBox}, {o, second}})};
    ThaiMarkPlaces::placeOverLetters(unseen, nullptr);
    EXPECT_EQ(unseen[0].symbols[1].box, offBox);
}

} // namespace placing
} // namespace
} // namespace kelvora
