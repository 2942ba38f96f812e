#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HebrewShortCapitals.h"

namespace kelvora {
namespace {

namespace shortCapitals {

using testing::wordOnInk;

constexpr int kLetter = 20, kLine = 40;

// A piece of ink `height` px tall standing on the line at y = 40.
PixelRect piece(int x, int width, int height) { return {x, kLine - height, width, height}; }

// A word over `pieces`, one symbol each from the left, in visual order.
RecognizedWord over(const std::vector<std::string>& leftToRight, const std::vector<PixelRect>& pieces) {
    std::vector<std::pair<std::string, PixelRect>> symbols;
    for (std::size_t i = 0; i < leftToRight.size(); ++i) symbols.push_back({leftToRight[i], pieces[i]});
    return wordOnInk(symbols, 0.63f);
}

// "22A מושב · C7 שער" drawn left to right: the word read at `at` as `read` over four letters
// `height` px tall and the middle dot after them, figures `figure` px tall (none at 0) and a
// Hebrew word of the letters' usual height.
struct CapitalsLine {
    std::vector<RecognizedWord> words;
    std::vector<PixelRect> glyphs;
};

CapitalsLine line(const std::vector<std::string>& read, int height, int figure) {
    CapitalsLine l;
    const auto add = [&](const std::vector<std::string>& texts, const std::vector<PixelRect>& ink) {
        l.words.push_back(over(texts, ink));
        l.glyphs.insert(l.glyphs.end(), ink.begin(), ink.end());
    };
    if (figure > 0) add({"2", "2", "A"}, {piece(10, 12, figure), piece(24, 12, figure), piece(38, 14, figure)});
    std::vector<PixelRect> letters = {piece(70, 14, height), piece(86, 8, height), piece(96, 14, height), piece(112, 14, height)};
    if (read.size() > letters.size()) letters.push_back({136, kLine - 12, 4, 4});  // the middle dot
    letters.resize(read.size());
    add(read, letters);
    if (figure > 0) add({"C", "7"}, {piece(150, 14, figure), piece(166, 12, figure)});
    const std::string shin = "\u05E9", ayin = "\u05E2", resh = "\u05E8";
    add({resh, ayin, shin}, {piece(190, 12, kLetter), piece(204, 14, kLetter + 1), piece(220, 14, kLetter)});
    return l;
}

} // namespace shortCapitals

TEST(HebrewShortCapitalsTest, CapitalsStandAsHebrewLettersWhereTheirInkKeepsTheLettersHeight) {
    using namespace shortCapitals;
    struct Case {
        const char* name;
        std::vector<std::string> read;
        int height, figure;
        bool hebrew;
    };
    const std::vector<Case> cases = {
        {"letters under the line's figures, a dot read as a colon", {"W", "I", "N", "N", ":"}, kLetter, 24, true},
        {"capitals as tall as the figures", {"H", "D", "R", "S"}, 24, 24, false},
        {"capitals a little under the figures", {"H", "D", "R", "S"}, 23, 24, false},
        {"no figures: as tall as the Hebrew letters", {"W", "I", "N", "N"}, kLetter, 0, true},
        {"no figures: taller than the Hebrew letters", {"H", "D", "R", "S"}, 24, 0, false},
        {"lower-case Latin is read again elsewhere", {"W", "i", "n", "n"}, kLetter, 24, false},
        {"one capital and a colon", {"W", ":"}, kLetter, 24, false},
    };
    for (const auto& c : cases) {
        const CapitalsLine l = line(c.read, c.height, c.figure);
        const std::size_t at = c.figure > 0 ? 1 : 0;
        EXPECT_EQ(HebrewShortCapitals::standAsHebrewLetters(l.words, at, l.glyphs, kLetter), c.hebrew) << c.name;
    }
}

TEST(HebrewShortCapitalsTest, TheMarksClosingTheCapitalsStayAsAWordOfTheirOwn) {
    using namespace shortCapitals;
    const CapitalsLine marked = line({"W", "I", "N", "N", ":"}, kLetter, 24);
    const auto marks = HebrewShortCapitals::closingMarks(marked.words[1]);
    ASSERT_TRUE(marks.has_value());
    EXPECT_EQ(marks->text, ":");
    EXPECT_EQ(marks->box, (PixelRect{136, kLine - 12, 4, 4}));

    EXPECT_FALSE(HebrewShortCapitals::closingMarks(line({"W", "I", "N", "N"}, kLetter, 24).words[1]).has_value());
    EXPECT_FALSE(HebrewShortCapitals::closingMarks(over({":"}, {piece(10, 4, 4)})).has_value());
}

} // namespace
} // namespace kelvora
