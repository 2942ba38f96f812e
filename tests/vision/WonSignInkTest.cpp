#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/WonSignInk.h"

namespace kelvora {
namespace {
namespace wonSignInkTest {

// Glyphs 30 px tall from y = 20, drawn as blocks. The won sign at x = 30: a W 24 wide (two
// outer stems, two inner ones under an apex, two feet `feet` px tall) whose bar runs 2 px out
// past its sides.
constexpr int signX = 30, digitsX = 62;
std::vector<PixelRect> wonInk(bool barred, int feet = 4) {
    const int x = signX;
    std::vector<PixelRect> m = {{x, 20, 4, 30},      {x + 20, 20, 4, 30},  {x + 7, 26, 4, 24}, {x + 13, 26, 4, 24},
                                {x + 7, 26, 10, 4},  {x, 50 - feet, 11, feet}, {x + 13, 50 - feet, 11, feet}};
    if (barred) m.push_back({x - 2, 33, 28, 3});
    return m;
}
// An H as wide, crossed by the same bar: two stems only below it.
std::vector<PixelRect> barredH() { return {{signX, 20, 4, 30}, {signX + 20, 20, 4, 30}, {signX - 2, 33, 28, 3}}; }
// A minus before the sign, run into its bar or 4 px apart.
PixelRect minusInk(bool apart) { return apart ? PixelRect{signX - 18, 33, 12, 3} : PixelRect{signX - 14, 33, 12, 3}; }

// A digit: a ring 16 wide, 20 apart from `digitsX` on.
std::vector<PixelRect> digitInk(int k) {
    const int x = digitsX + 20 * k;
    return {{x, 20, 16, 4}, {x, 46, 16, 4}, {x, 20, 4, 30}, {x + 12, 20, 4, 30}};
}

TEST(WonSignInkTest, ALoneLabelBeforeAnAmountIsTheWonSignWhereItsInkIsABarredW) {
    struct Case {
        const char* name;
        const char* sign;   // "won", "light" (its feet joined in the lowest row only), "plain" (no bar), "H"
        int minus;          // a minus before the sign: 0 none, 1 run into its bar, 2 apart
        int shift;          // the amount moved right by as much
        const char* read;   // the lone label's reading
        std::vector<std::string> expected;  // each label's text
        bool sameLabel = false;  // the sign read as a word of the amount's label
    };
    const Case cases[] = {
        {"read as letters", "won", 0, 0, "ri", {"\u20A91450"}},
        {"read as a jamo", "won", 0, 0, "\u3163", {"\u20A91450"}},
        {"a minus run into its bar", "won", 1, 0, "iii", {"\u2212\u20A91450"}},
        {"a minus apart", "won", 2, 0, "ri", {"\u2212\u20A91450"}},
        {"read as a syllable of the amount's label", "light", 2, 0, "\uAC1C", {"\u2212\u20A91450"}, true},
        // No bar, or no W under it: a letter of its own.
        {"a W with no bar", "plain", 0, 0, "ri", {"ri", "1450"}},
        {"an H crossed by a bar", "H", 0, 0, "ri", {"ri", "1450"}},
        {"a space off the amount", "won", 0, 24, "ri", {"ri", "1450"}},
        {"a digit in the reading", "won", 0, 0, "4", {"4", "1450"}},
        {"a syllable over a W with no bar", "plain", 0, 0, "\uAC1C", {"\uAC1C 1450"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sign = c.sign;
        std::vector<PixelRect> marks = sign == "H" ? barredH() : sign == "light" ? wonInk(true, 1) : wonInk(sign == "won");
        if (c.minus > 0) marks.push_back(minusInk(c.minus == 2));
        std::vector<std::pair<std::string, PixelRect>> digits;
        for (int k = 0; k < 4; ++k) {
            for (auto m : digitInk(k)) marks.push_back({m.x + c.shift, m.y, m.width, m.height});
            digits.emplace_back(std::string(1, "1450"[k]), PixelRect{digitsX + 20 * k + c.shift, 20, 16, 30});
        }
        const PixPtr pix = testing::inkBlocks(200, 70, marks);
        const int left = c.minus == 1 ? signX - 14 : signX;
        std::vector<std::vector<RecognizedWord>> labels = {{testing::engineWord({{c.read, {left, 20, signX + 24 - left, 30}}})},
                                                          {testing::engineWord(digits)}};
        if (c.sameLabel) labels[0].push_back(labels[1][0]), labels.pop_back();
        WonSignInk::joinToAmounts(labels, pix.get());
        EXPECT_EQ(testing::labelTexts(labels), c.expected);
    }
}

TEST(WonSignInkTest, TheSignAndTheFigureRunIntoOneScrapOpenTheAmountAgain) {
    struct Case {
        const char* name;
        bool barred;        // the sign's W crossed by its bar
        bool eaten;         // the amount's first figure left out of its reading
        const char* figure; // what the reader reads on the figure's mark
        bool wordsBefore;   // a word a space before the sign, in a label of its own
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"the figure read again", true, true, "1", false, {"\u20A91450"}},
        {"the words before take the amount", true, true, "1", true, {"\uC608\uC57D \u20A91450"}},
        // Only a figure read on a mark after a barred W.
        {"a W with no bar", false, true, "1", false, {"450", "iji"}},
        {"a letter read on the mark", true, true, "A", false, {"450", "iji"}},
        {"no figure left out", true, false, "1", false, {"1450", "iji"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> marks = wonInk(c.barred);
        std::vector<std::pair<std::string, PixelRect>> digits;
        for (int k = 0; k < 4; ++k) {
            for (const auto& m : digitInk(k)) marks.push_back(m);
            if (k > 0 || !c.eaten) digits.emplace_back(std::string(1, "1450"[k]), PixelRect{digitsX + 20 * k, 20, 16, 30});
        }
        std::vector<std::vector<RecognizedWord>> labels;
        if (c.wordsBefore) {
            marks.push_back({2, 20, 16, 30});
            labels.push_back({testing::engineWord({{"\uC608\uC57D", {2, 20, 16, 30}}})});
        }
        labels.push_back({testing::engineWord(digits)});
        labels.push_back({testing::engineWord({{"iji", {signX + 6, 36, 30, 14}}})});
        const PixPtr pix = testing::inkBlocks(200, 70, marks);
        WonSignInk::restoreEatenFigures(labels, pix.get(), [&](const PixelRect& ink) -> std::optional<std::string> {
            if (ink.x != digitsX) return std::nullopt;
            return std::string(c.figure);
        });
        EXPECT_EQ(testing::labelTexts(labels), c.expected);
    }
}

TEST(WonSignInkTest, TheBarOutPastTheSignsStrokesIsNoGapBeforeIt) {
    struct Case {
        const char* name;
        const char* sign;  // "won", "plain" (no bar)
        bool minus;        // a minus run into the bar
        int inkLeft;       // the word's left ink edge after
    };
    const Case cases[] = {
        {"the bar's end gives way to the stem", "won", false, signX},
        {"no bar", "plain", false, signX},
        // Bar ink as long as a minus is no overhang.
        {"a minus run into the bar", "won", true, signX - 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> marks = wonInk(std::string(c.sign) == "won");
        if (c.minus) marks.push_back(minusInk(false));
        for (const auto& m : digitInk(0)) marks.push_back(m);
        const PixPtr pix = testing::inkBlocks(200, 70, marks);
        const int left = c.minus ? signX - 14 : std::string(c.sign) == "won" ? signX - 2 : signX;
        std::vector<RecognizedWord> label = {testing::engineWord({{"\u20A9", {left, 20, signX + 24 - left, 30}}, {"1", {digitsX, 20, 16, 30}}})};
        label[0].inkLeft = left, label[0].inkRight = digitsX + 16;
        WonSignInk::trimBarOverhangs(label, pix.get());
        EXPECT_EQ(label[0].inkLeft, c.inkLeft);
    }
}

TEST(WonSignInkTest, AYenSignReadOverAWsInkIsTheWon) {
    // A Y of the sign's size: two arms meeting over one stem, crossed by the bar.
    const std::vector<PixelRect> yen = {{signX, 20, 4, 8},      {signX + 20, 20, 4, 8},  {signX + 4, 26, 4, 4}, {signX + 16, 26, 4, 4},
                                        {signX + 8, 28, 8, 4},  {signX + 10, 28, 4, 22}, {signX - 2, 33, 28, 3}};
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "a W" : "a Y");
        std::vector<PixelRect> marks = won ? wonInk(true) : yen;
        for (const auto& m : digitInk(0)) marks.push_back(m);
        const PixPtr pix = testing::inkBlocks(200, 70, marks);
        std::vector<RecognizedWord> label = {testing::engineWord({{"\u00A5", {signX, 20, 24, 30}}, {"1", {digitsX, 20, 16, 30}}})};
        WonSignInk::mendYenReadings(label, pix.get());
        EXPECT_EQ(label[0].text, won ? "\u20A91" : "\u00A51");
    }
}

TEST(WonSignInkTest, AStemBetweenTheSignAndTheDigitsIsAOne) {
    struct Case {
        const char* name;
        bool barred;
        std::vector<std::string> read;  // the sign's symbol, then one per digit
        std::string expected;
    };
    const Case cases[] = {
        {"a W whose ink is the sign", true, {"W", "l", "4", "5", "0"}, "\u20A91450"},
        {"the sign read", true, {"\u20A9", "I", "4", "5", "0"}, "\u20A91450"},
        {"before a separator", true, {"\u20A9", "|", ",", "5", "0"}, "\u20A91,50"},
        // A W with no bar is a letter, and so may be the stem after it.
        {"a W with no bar", false, {"W", "l", "4", "5", "0"}, "Wl450"},
        {"no digit after the stem", true, {"\u20A9", "l", "a", "b", "c"}, "\u20A9labc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> marks = wonInk(c.barred);
        for (int k = 0; k < 4; ++k)
            for (const auto& m : digitInk(k)) marks.push_back(m);
        const PixPtr pix = testing::inkBlocks(200, 70, marks);
        std::vector<std::pair<std::string, PixelRect>> symbols = {{c.read[0], {signX, 20, 24, 30}}};
        for (int k = 0; k < 4; ++k) symbols.emplace_back(c.read[static_cast<std::size_t>(k) + 1], PixelRect{digitsX + 20 * k, 20, 16, 30});
        std::vector<RecognizedWord> label = {testing::engineWord(symbols)};
        WonSignInk::readOnesAfterSigns(label, pix.get());
        EXPECT_EQ(label[0].text, c.expected);
    }
}

}  // namespace wonSignInkTest
}  // namespace
}  // namespace kelvora
