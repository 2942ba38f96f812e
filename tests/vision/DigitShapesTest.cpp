#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/InkBlocks.h"
#include "vision/text/DigitShapes.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {
// Named: the vision tests build in one unit, where plain helper names would clash.
namespace digitShapesTest {

// Figures 30 px tall from y = 20, 16 px wide, strokes 4 px, drawn as blocks of ink.
constexpr int top = 20, tall = 30, wide = 16, stroke = 4;

using Marks = std::vector<PixelRect>;

struct Glyph {
    Marks ink;
    int x = 0, width = wide;
};

Glyph ring(int x) {
    return {{{x, top, wide, stroke}, {x, top + tall - stroke, wide, stroke}, {x, top, stroke, tall}, {x + wide - stroke, top, stroke, tall}}, x};
}
Glyph eight(int x) {
    Glyph g = ring(x);
    g.ink.push_back({x, top + 13, wide, stroke});
    return g;
}
// A "3": three arms joined on the right, no counter.
Glyph three(int x) {
    return {{{x, top, wide, stroke}, {x, top + 13, wide, stroke}, {x, top + tall - stroke, wide, stroke}, {x + wide - stroke, top, stroke, tall}}, x};
}
// An "8" of thin strokes that broke at the waist on the left: no counter, its left sides kept.
Glyph brokenEight(int x) {
    return {{{x, top, wide, stroke}, {x, top + 13, wide, stroke}, {x, top + tall - stroke, wide, stroke}, {x + wide - stroke, top, stroke, tall},
             {x, top, stroke, 11}, {x, top + 19, stroke, 11}},
            x};
}
// A "5": a bar across the top, a stem down the left to the waist, a bowl open on the left below.
Glyph five(int x) {
    return {{{x, top, wide, stroke}, {x, top, stroke, 15}, {x, top + 13, wide, stroke}, {x + wide - stroke, top + 13, stroke, 17},
             {x, top + tall - stroke, wide, stroke}},
            x};
}
// A light "5" whose bowl starts high: under it the bowl's right side stands alone.
Glyph highFive(int x) {
    return {{{x, top, wide, 2}, {x, top, 2, 11}, {x, top + 9, wide, 2}, {x + wide - 2, top + 9, 2, 19}, {x, top + tall - 2, wide, 2}}, x};
}
// A "7": a bar across the top, its stem slanting down to the left in steps.
Glyph seven(int x) {
    Glyph g{{{x, top, wide, stroke}}, x};
    for (int k = 0; k < 13; ++k) g.ink.push_back({x + 12 - k, top + stroke + 2 * k, stroke, 2});
    return g;
}
// A "9": a counter over the figure's upper half and a stem down its right side.
Glyph nine(int x) {
    return {{{x, top, wide, stroke}, {x, top + 13, wide, stroke}, {x, top, stroke, 17}, {x + wide - stroke, top, stroke, tall}}, x};
}
// A serif "5": a serif hangs from the right end of its bar.
Glyph serifFive(int x) {
    Glyph g = five(x);
    g.ink.push_back({x + wide - stroke, top, stroke, 8});
    return g;
}
// A serif "3": a ball end hangs from the left end of its top arm.
Glyph serifThree(int x) {
    Glyph g = three(x);
    g.ink.push_back({x, top, 5, 9});
    return g;
}
// A question mark: a hook the figures' height, a dot under it below the baseline, out of the box.
Glyph questionMark(int x) {
    return {{{x, top, wide, stroke}, {x + wide - stroke, top, stroke, 16}, {x + 6, top + 14, wide - 6, stroke}, {x + 6, top + 14, stroke, 16},
             {x + 6, top + tall + 3, 5, 5}},
            x};
}
// A "9" over such a dot: its counter closes its top.
Glyph nineOverDot(int x) {
    Glyph g = nine(x);
    g.ink.push_back({x + 6, top + tall + 3, 5, 5});
    return g;
}
// A light "5" whose thin stem broke off the bar: two pieces.
Glyph brokenFive(int x) {
    return {{{x, top, wide, 3}, {x, top + 5, 2, 10}, {x, top + 13, wide, stroke}, {x + wide - stroke, top + 13, stroke, 17},
             {x, top + tall - stroke, wide, stroke}},
            x};
}
// An "F": a bar across the top over a stem on the left, but no bowl on the right below.
Glyph capitalF(int x) { return {{{x, top, wide, stroke}, {x, top, stroke, tall}, {x, top + 13, 12, stroke}}, x}; }
// A "9" of thin strokes broken at the foot of its counter's left side: no counter left.
Glyph brokenNine(int x) {
    return {{{x, top, wide, stroke}, {x, top + 13, wide, stroke}, {x, top, stroke, 10}, {x + wide - stroke, top, stroke, tall}}, x};
}
// A "6": its counter in the lower part, under the left stem that rises to the top.
Glyph six(int x) {
    return {{{x, top, wide, stroke}, {x, top + 12, wide, stroke}, {x, top, stroke, tall}, {x + wide - stroke, top + 12, stroke, 18},
             {x, top + tall - stroke, wide, stroke}},
            x};
}
// A bold "1": a flag as wide as the figure at its top, on an upright stem.
Glyph one(int x) { return {{{x, top + 2, wide, 5}, {x + 8, top, 6, tall}}, x}; }
// A plus as wide as a figure, across its middle.
Glyph plus(int x) { return {{{x, top + 13, wide, stroke}, {x + 6, top + 7, stroke, 16}}, x}; }
// A "4": a stem on the right, a bar across its lower part, and a slanted stroke from the stem's top
// down to the bar's left end, closing a counter; an open one's stroke stops short of the stem.
Glyph four(int x, bool open = false) {
    Glyph g{{{x + 11, top + (open ? 8 : 0), 5, tall - (open ? 8 : 0)}, {x, top + 19, wide, stroke}}, x};
    for (int k = 0; k < 10; ++k) g.ink.push_back({x + 9 - k, top + 2 * k, 3, 2});
    return g;
}
// A Han glyph beside the figures: a box of strokes parted down its middle, a fifth taller than
// they stand.
Glyph hanGlyph(int x) {
    return {{{x, top - 3, 20, stroke}, {x, top + tall + 3 - stroke, 20, stroke}, {x, top - 3, stroke, tall + 6}, {x + 16, top - 3, stroke, tall + 6},
             {x + 8, top - 3, stroke, tall + 6}},
            x, 20};
}
// A serif "1": a foot as wide as the figure under the stem.
Glyph serifOne(int x) { return {{{x + 6, top, stroke, tall}, {x + 2, top + 2, 4, 3}, {x, top + tall - stroke, wide, stroke}}, x}; }

struct Case {
    const char* name;
    std::vector<Glyph> glyphs;
    std::string read;
    std::string expected;
    int offset = 0;  // how far the engine's boxes stand right of the glyphs
};

// What the stage makes of one word read as `read` (a symbol per glyph) over `glyphs`, each symbol
// boxed by `boxOf`; the word's box leaves out its first `unboxed` symbols.
template <typename BoxOf>
std::string mendedText(const std::vector<Glyph>& glyphs, const std::string& read, BoxOf boxOf, std::size_t unboxed = 0) {
    Marks ink;
    RecognizedWord word;
    const auto symbols = text::codePoints(read);
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        const Glyph& g = glyphs[k];
        ink.insert(ink.end(), g.ink.begin(), g.ink.end());
        const PixelRect box = boxOf(k, g);
        word.symbols.push_back({text::fromCodePoints(symbols.substr(k, 1)), box, 0.99f});
        if (k >= unboxed) word.box = word.box.united(box);
    }
    word.rejoinText();
    const PixPtr pix = testing::inkBlocks(120, 70, ink);
    std::vector<RecognizedWord> label{word};
    DigitShapes::mend(label, pix.get());
    return label.front().text;
}

TEST(DigitShapesTest, ReadsAFigureWhoseInkShowsAnotherFiguresShape) {
    const std::vector<Case> cases = {
        {"an eight read as a three", {one(10), eight(30)}, "13", "18"},
        {"an eight read as a five", {eight(10), three(30), eight(50)}, "835", "838"},
        {"a seven read as a one", {seven(10), one(30)}, "11", "71"},
        {"a bold one stays", {one(10), seven(30)}, "17", "17"},
        {"a serif one stays", {serifOne(10), eight(30)}, "18", "18"},
        // A bar across the lower half out left of a stem on the right, a "1"'s flag and foot
        // nowhere: a "4".
        {"a four read as a one", {serifOne(10), four(30)}, "11", "14"},
        {"a lone four read as a one", {four(10)}, "1", "4"},
        // Read a glyph off, the "1" on a "4" and the "4" on the taller Han glyph after it.
        {"a four read as a one beside a taller glyph stays", {four(10), hanGlyph(30)}, "14", "14"},
        // A signed figure alone: upright stem, nothing across its lower half, a "1", never a "4";
        // in running figures a "4" read stays one.
        {"a bold one read as a four after its plus", {plus(10), one(30)}, "+4", "+1"},
        {"a serif one read as a four after its plus", {plus(10), serifOne(30)}, "+4", "+1"},
        {"a four stays after its plus", {plus(10), four(30)}, "+4", "+4"},
        {"an open four stays after its plus", {plus(10), four(30, true)}, "+4", "+4"},
        {"a lone one-shaped four stays", {one(10)}, "4", "4"},
        {"a one-shaped four among figures stays", {eight(10), serifOne(30)}, "84", "84"},
        {"a three stays", {three(10), ring(30)}, "30", "30"},
        // No counter and both bowls open on the left: a "3", never an "8".
        {"a lone three read as an eight", {three(10)}, "8", "3"},
        {"a three read as an eight in a number", {one(10), three(30)}, "18", "13"},
        {"an eight stays", {eight(10)}, "8", "8"},
        // Under the top bar a "5"'s stem keeps the left side inked; a "3"'s upper bowl does not.
        {"a three read as a five", {one(10), three(30)}, "15", "13"},
        {"a five stays", {three(10), five(30)}, "35", "35"},
        {"a lone five stays", {five(10)}, "5", "5"},
        {"a five whose bowl starts high stays", {highFive(10)}, "5", "5"},
        // A "5"'s stem alone inks rows under its bar, even under a serif at the bar's right end.
        {"a five read as a three", {five(10), one(30)}, "31", "51"},
        {"a serif five read as a three", {serifFive(10)}, "3", "5"},
        {"a serif three stays", {serifThree(10), one(30)}, "31", "31"},
        {"an eight broken open at its waist stays", {brokenEight(10)}, "8", "8"},
        // One counter: where it stands tells a "9" and a "6" from a "0".
        {"a lone nine read as a zero", {nine(10)}, "0", "9"},
        {"a six read as a zero", {one(10), six(30)}, "10", "16"},
        {"a zero stays", {nine(10), ring(30)}, "90", "90"},
        // A bar across the lower half out left of a stem on the right, which no "0" has.
        {"a four read as a zero", {one(10), four(30), ring(50)}, "100", "140"},
        {"a lone four read as a zero", {four(10)}, "0", "4"},
        {"a four read as a zero beside a taller glyph stays", {four(10), hanGlyph(30)}, "04", "04"},
        // No counter and only the stem on the left under the top bar: a "5", never a "9".
        {"a five read as a nine", {five(10), one(30)}, "91", "51"},
        {"a lone five read as a nine", {five(10)}, "9", "5"},
        {"a five broken at its stem read as a nine", {brokenFive(10)}, "9", "5"},
        {"a nine stays", {nine(10), five(30)}, "95", "95"},
        {"a letter F read as a nine stays", {capitalF(10)}, "9", "9"},
        {"a nine broken open on its left stays", {brokenNine(10)}, "9", "9"},
        // A hook over a dot of its own, clear of it below: a question mark read on its hook.
        {"a question mark read as a nine", {questionMark(10)}, "9", "?"},
        {"a question mark after figures", {nine(10), questionMark(30)}, "99", "9?"},
        {"a nine over a dot stays", {nineOverDot(10)}, "9", "9"},
        {"a three read as a nine stays", {three(10)}, "9", "9"},
        {"boxes off the glyphs tell nothing", {one(10), eight(30)}, "13", "13", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto boxOf = [&](std::size_t, const Glyph& g) { return PixelRect{g.x + c.offset, top, g.width, tall}; };
        EXPECT_EQ(mendedText(c.glyphs, c.read, boxOf), c.expected);
    }
}

// A degree sign's ring, 12 px from the figures' top down; or a letter's, standing on the baseline.
Glyph degree(int x) {
    return {{{x, top, 12, 3}, {x, top + 9, 12, 3}, {x, top, 3, 12}, {x + 9, top, 3, 12}}, x, 12};
}
Glyph lowRing(int x) {
    return {{{x, top + 10, 14, 3}, {x, top + tall - 3, 14, 3}, {x, top + 10, 3, 20}, {x + 11, top + 10, 3, 20}}, x, 14};
}
Glyph capitalC(int x) { return {{{x, top, wide, stroke}, {x, top + tall - stroke, wide, stroke}, {x, top, stroke, tall}}, x}; }

TEST(DigitShapesTest, ReadsAnEightThatADegreeSignFollows) {
    const std::vector<Case> cases = {
        {"the ring read as a letter", {eight(10), degree(30)}, "go", "8o"},
        {"the ring read as the sign", {eight(10), degree(30)}, "g\u00B0", "8\u00B0"},
        {"with the unit after it", {eight(10), degree(30), capitalC(46)}, "g\u00B0C", "8\u00B0C"},
        {"a letter on the baseline after a g", {eight(10), lowRing(30)}, "go", "go"},
        {"a nine", {nine(10), degree(30)}, "g\u00B0", "9\u00B0"},
        {"a g of one closed counter", {ring(10), degree(30)}, "go", "go"},
        {"a longer word", {eight(10), degree(30), ring(46), ring(66)}, "gooo", "gooo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto boxOf = [](std::size_t, const Glyph& g) { return PixelRect{g.x, top, g.width, tall}; };
        EXPECT_EQ(mendedText(c.glyphs, c.read, boxOf), c.expected);
    }
}

// An "S": its top arc curves down to the bowl on the left, clear of the glyph's top-left corner.
Glyph capitalS(int x) {
    return {{{x + 6, top, wide - 6, stroke}, {x + 3, top + 3, 4, 4}, {x, top + 6, stroke, 8}, {x, top + 13, wide, stroke},
             {x + wide - stroke, top + 13, stroke, 17}, {x, top + tall - stroke, wide, stroke}},
            x};
}
// An "E" with an upturned serif at its lower arm: its stem runs down its whole left side.
Glyph serifE(int x) {
    return {{{x, top, wide, stroke}, {x, top, stroke, tall}, {x, top + 13, wide, stroke}, {x, top + tall - stroke, wide, stroke},
             {x + wide - stroke, top + 20, stroke, 10}},
            x};
}

// A serif "I": its stem runs down the middle from the top serif to the foot.
Glyph serifI(int x) { return {{{x, top, wide, 3}, {x + 6, top, stroke, tall}, {x, top + tall - 3, wide, 3}}, x}; }

TEST(DigitShapesTest, ReadsAFiveReadAsALetterBeforeTheCapitalOfACode) {
    const std::vector<Case> cases = {
        {"a serif five read as an S", {serifFive(10), capitalC(30)}, "SG", "5G"},
        {"a five read as an o before a plus", {five(10), capitalC(30), plus(50)}, "oG+", "5G+"},
        {"a five whose stem broke off its bar", {brokenFive(10), capitalC(30)}, "SG", "5G"},
        {"an S stays", {capitalS(10), capitalC(30)}, "SG", "SG"},
        {"an E stays", {serifE(10), capitalC(30)}, "EG", "EG"},
        {"an I stays", {serifI(10), capitalC(30)}, "IB", "IB"},
        // A small letter after it, or more than a sign after the capital: a word, not a code.
        {"before a small letter", {serifFive(10), capitalC(30)}, "Sc", "Sc"},
        {"in a longer word", {serifFive(10), capitalC(30), ring(50), ring(70)}, "SCOO", "SCOO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto boxOf = [](std::size_t, const Glyph& g) { return PixelRect{g.x, top, g.width, tall}; };
        EXPECT_EQ(mendedText(c.glyphs, c.read, boxOf), c.expected);
    }
}

// A slash: a stroke slanting down to the left the figures' whole height, no bar across its top.
Glyph slash(int x) {
    Glyph g{{}, x};
    for (int k = 0; k < 15; ++k) g.ink.push_back({x + 12 - (12 * k) / 14, top + 2 * k, stroke, 2});
    return g;
}
Glyph colon(int x) { return {{{x, top + 8, 4, 4}, {x, top + 22, 4, 4}}, x, 4}; }

TEST(DigitShapesTest, ReadsASevenReadAsASlashOnItsStem) {
    struct SlashCase {
        const char* name;
        std::vector<Glyph> glyphs;
        std::string read;
        std::string expected;
        bool boxedOnTheStem = true;  // the first symbol boxed on the right half of its glyph alone
        bool wordFromTheSecond = false;  // the word's box starting at the symbol after it
    };
    const std::vector<SlashCase> cases = {
        {"before a colon", {seven(10), colon(32), eight(42), ring(62)}, "/:80", "7:80"},
        {"the glyph out of the word's box", {seven(10), colon(32), eight(42), ring(62)}, "/:80", "7:80", true, true},
        {"before a figure", {seven(10), eight(30)}, "/8", "78"},
        {"a slash between figures stays", {one(10), slash(30), eight(50)}, "1/8", "1/8", false},
        {"a slash before a figure stays", {slash(10), eight(30)}, "/8", "/8", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto boxOf = [&](std::size_t k, const Glyph& g) {
            const bool stem = c.read[k] == '/' && c.boxedOnTheStem;
            return stem ? PixelRect{g.x + g.width / 2, top, g.width / 2, tall} : PixelRect{g.x, top, g.width, tall};
        };
        EXPECT_EQ(mendedText(c.glyphs, c.read, boxOf, c.wordFromTheSecond ? 1 : 0), c.expected);
    }
}

TEST(DigitShapesTest, LeavesWordsWithoutDigitsOrInkAlone) {
    const PixPtr pix = testing::inkBlocks(120, 70, eight(10).ink);
    RecognizedWord word;
    word.symbols.push_back({"B", {10, top, wide, tall}, 0.99f});
    word.fitToSymbols();
    std::vector<RecognizedWord> label{word};
    DigitShapes::mend(label, pix.get());
    EXPECT_EQ(label.front().text, "B");
    label.front().symbols.front().text = "3";
    label.front().rejoinText();
    const PixPtr blank = testing::inkBlocks(120, 70, {});
    DigitShapes::mend(label, blank.get());
    EXPECT_EQ(label.front().text, "3");
    DigitShapes::mend(label, nullptr);
    EXPECT_EQ(label.front().text, "3");
}

} // namespace digitShapesTest
} // namespace
} // namespace kelvora
