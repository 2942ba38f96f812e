#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawnScreens.h"
#include "InkBlocks.h"
#include "vision/text/PlusSignInk.h"

namespace kelvora {
namespace {

using testing::inkBlocks;

// Marks of 40 px drawn with 6 px strokes from (10, 13), and their boxes as the region finder gives
// them: one pixel round the ink.
PixelRect plusMarkAround(const std::vector<PixelRect>& ink) {
    PixelRect box;
    for (const auto& r : ink) box = box.united(r);
    return {box.x - 1, box.y - 1, box.width + 2, box.height + 2};
}

// A plus, then a digit taller than it, drawn; their marks as the region finder gives them.
struct PlusThenDigit {
    PixPtr gray;
    PixelRect sign, one;
};

PlusThenDigit plusThenDigit() {
    const std::vector<PixelRect> plus = {{10, 30, 40, 6}, {27, 13, 6, 40}};
    std::vector<PixelRect> ink = plus;
    ink.push_back({60, 5, 28, 56});
    return {inkBlocks(100, 66, ink), plusMarkAround(plus), {59, 4, 30, 58}};
}

TEST(PlusSignInkTest, TellsAPlusFromOtherShortMarks) {
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        bool plus;
    };
    const Case cases[] = {
        {"plus", {{10, 30, 40, 6}, {27, 13, 6, 40}}, true},
        // A bar across the top and a stem ("T"): ink in the top corners.
        {"tee", {{10, 13, 40, 6}, {27, 13, 6, 40}}, false},
        // A frame: ink all round.
        {"frame", {{10, 13, 40, 6}, {10, 47, 40, 6}, {10, 13, 6, 40}, {44, 13, 6, 40}}, false},
        // A minus: no stroke down the middle.
        {"minus", {{10, 30, 40, 6}}, false},
    };
    for (const auto& c : cases) {
        const auto gray = inkBlocks(60, 66, c.ink);
        EXPECT_EQ(PlusSignInk::drawsPlus(gray.get(), plusMarkAround(c.ink)), c.plus) << c.name;
    }
}

TEST(PlusSignInkTest, OpensAFigureWithAPlusBeforeATallerDigit) {
    const auto [gray, sign, one] = plusThenDigit();
    EXPECT_TRUE(PlusSignInk::opensWithPlus(gray.get(), {sign, one}));
    // The plus after the digit, or alone, opens nothing.
    EXPECT_FALSE(PlusSignInk::opensWithPlus(gray.get(), {one, sign}));
    EXPECT_FALSE(PlusSignInk::opensWithPlus(gray.get(), {sign}));
}

TEST(PlusSignInkTest, ReadsADrawnBadgeOfPlusOne) {
    const testing::ScreenSpec spec{"plus-sign-ink", {"ko-KR", "en-US"}, "light",
                                   {{"+1", "short", "noto-serif-cjk-kr", 400, 96, 7, false}}};
    EXPECT_EQ(testing::linesRead(spec), "'+1' ");
}

// A black sans "+1" on an Arabic screen: the line model reads the digit alone, and the region
// finder takes the plus and the digit, set close, for one mark.
TEST(PlusSignInkTest, PutsBackThePlusOfAFigureOnAnArabicLine) {
    const testing::ScreenSpec spec{"plus-sign-arabic", {"ar-SA", "en-US"}, "light",
                                   {{"+1", "short", "noto-sans-arabic", 900, 32, 7, false}}};
    EXPECT_EQ(testing::linesRead(spec), "'+1' ");
}

TEST(PlusSignInkTest, PutsBackOnlyAPlusBeforeALoneFigure) {
    const auto [gray, sign, one] = plusThenDigit();
    const auto figure = [&](const char* text, const PixelRect& box) {
        RecognizedWord w;
        w.symbols.emplace_back(text, box, 0.9f);
        w.fitToSymbols();
        w.confidence = 0.9f;
        return w;
    };
    struct Case {
        const char* name;
        std::vector<RecognizedWord> label;
        std::vector<PixelRect> glyphs;
        std::string expected;  // the label's first word after the mend
    };
    const Case cases[] = {
        {"apart", {figure("1", one)}, {sign, one}, "+1"},
        // The region finder's one mark over both, the digit read over both: the plus is the
        // leftmost piece of the mark's ink.
        {"oneMark", {figure("1", sign.united(one))}, {sign.united(one)}, "+1"},
        {"arabicIndic", {figure("\u0661", one)}, {sign, one}, "+\u0661"},
        // Not a figure, or not alone, or no plus before it: nothing is put back.
        {"letter", {figure("l", one)}, {sign, one}, "l"},
        {"twoWords", {figure("1", one), figure("2", {90, 4, 8, 58})}, {sign, one}, "1"},
        {"noSign", {figure("1", one)}, {one}, "1"},
        {"signAfter", {figure("1", sign)}, {one, sign}, "1"},
    };
    for (auto c : cases) {
        PlusSignInk::restoreBeforeFigure(c.label, gray.get(), c.glyphs);
        EXPECT_EQ(c.label.front().text, c.expected) << c.name;
    }
}

// A code's capital as a block at x 10..40, then `sign` 28 px tall at x 50..78, drawn; and a plus.
PixPtr capitalThenSign(std::vector<PixelRect> sign) {
    sign.push_back({10, 6, 30, 34});
    return inkBlocks(90, 48, sign);
}
const std::vector<PixelRect> plusAfterCapital = {{50, 24, 28, 4}, {62, 12, 4, 28}};

// A "G" and a plus (or a "T"), read with a "t" before the sign whose box reaches `reach` px over
// the sign's.
TEST(PlusSignInkTest, DropsALetterReadOnAPlusSetCloseAfterACapital) {
    const auto& plus = plusAfterCapital;
    const std::vector<PixelRect> tee = {{50, 12, 28, 4}, {62, 12, 4, 28}};
    struct Case {
        const char* name;
        std::vector<PixelRect> sign;
        int reach;
        const char* expected;
    };
    const Case cases[] = {
        {"t over the plus's bar", plus, 6, "5G+"},
        {"t clear of the plus", plus, 1, "5Gt+"},
        {"a tee drawn, no plus", tee, 6, "5Gt+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gray = capitalThenSign(c.sign);
        RecognizedWord w;
        w.symbols = {{"5", {0, 6, 8, 34}, 0.9f}, {"G", {10, 6, 30, 34}, 0.9f}, {"t", {39 + c.reach, 6, 10, 34}, 0.8f},
                     {"+", {49, 11, 30, 30}, 0.9f}};
        w.fitToSymbols();
        std::vector<RecognizedWord> label{w};
        EXPECT_EQ(PlusSignInk::dropLettersReadOnPlus(label, gray.get()), std::string(c.expected) == "5G+");
        EXPECT_EQ(label[0].text, c.expected);
    }
}

// An "H" and a plus (or a "t": a stem, a bar near its top, a foot turned right) read as a "t".
TEST(PlusSignInkTest, ReadsAPlusReadAsALetterAfterACapital) {
    const std::vector<PixelRect> tee = {{50, 18, 28, 4}, {58, 12, 4, 28}, {58, 36, 20, 4}};
    struct Case {
        const char* name;
        std::vector<PixelRect> sign;
        std::string read, expected;
    };
    const Case cases[] = {
        {"a plus read as a t", plusAfterCapital, "Ht", "H+"},
        {"a t drawn", tee, "Ht", "Ht"},
        // After a small letter the "t" ends a word.
        {"after a small letter", plusAfterCapital, "ht", "ht"},
    };
    for (const auto& c : cases) {
        RecognizedWord w;
        w.symbols = {{c.read.substr(0, 1), {10, 6, 30, 34}, 0.9f}, {c.read.substr(1), {49, 11, 30, 30}, 0.8f}};
        w.fitToSymbols();
        std::vector<RecognizedWord> label{w};
        EXPECT_EQ(PlusSignInk::restorePlusReadAsLetter(label, capitalThenSign(c.sign).get()), c.expected != c.read) << c.name;
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kelvora
