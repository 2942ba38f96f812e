#include <gtest/gtest.h>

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
// outer stems, two inner ones under an apex, two feet) whose bar runs 2 px out past its sides.
constexpr int signX = 30, digitsX = 62;
std::vector<PixelRect> wonInk(bool barred) {
    const int x = signX;
    std::vector<PixelRect> m = {{x, 20, 4, 30},      {x + 20, 20, 4, 30},  {x + 7, 26, 4, 24}, {x + 13, 26, 4, 24},
                                {x + 7, 26, 10, 4},  {x, 46, 11, 4},       {x + 13, 46, 11, 4}};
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
        const char* sign;   // "won", "plain" (no bar), "H"
        int minus;          // a minus before the sign: 0 none, 1 run into its bar, 2 apart
        int shift;          // the amount moved right by as much
        const char* read;   // the lone label's reading
        std::vector<std::string> expected;  // each label's text
    };
    const Case cases[] = {
        {"read as letters", "won", 0, 0, "ri", {"\u20A91450"}},
        {"read as a jamo", "won", 0, 0, "\u3163", {"\u20A91450"}},
        {"a minus run into its bar", "won", 1, 0, "iii", {"\u2212\u20A91450"}},
        {"a minus apart", "won", 2, 0, "ri", {"\u2212\u20A91450"}},
        // No bar, or no W under it: a letter of its own.
        {"a W with no bar", "plain", 0, 0, "ri", {"ri", "1450"}},
        {"an H crossed by a bar", "H", 0, 0, "ri", {"ri", "1450"}},
        {"a space off the amount", "won", 0, 24, "ri", {"ri", "1450"}},
        {"a digit in the reading", "won", 0, 0, "4", {"4", "1450"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> marks = std::string(c.sign) == "H" ? barredH() : wonInk(std::string(c.sign) == "won");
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
        WonSignInk::joinToAmounts(labels, pix.get());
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

}  // namespace wonSignInkTest
}  // namespace
}  // namespace kelvora
