#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/LettersAfterDigits.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {
// Named: the vision tests build in one unit, where plain helper names would clash.
namespace digitRunsTest {

// Glyphs 30 px tall from y = 20, drawn as blocks of ink, each `width` wide from `x`.
constexpr int top = 20, tall = 30, stroke = 4;

using Marks = std::vector<PixelRect>;

void add(Marks& marks, const Marks& more) { marks.insert(marks.end(), more.begin(), more.end()); }

Marks bar(int x) { return {{x, top, stroke, tall}}; }
Marks ring(int x, int y, int width, int height) {
    return {{x, y, width, stroke}, {x, y + height - stroke, width, stroke}, {x, y, stroke, height}, {x + width - stroke, y, stroke, height}};
}
Marks zero(int x) { return ring(x, top, 16, tall); }
Marks eight(int x) {
    Marks m = ring(x, top, 16, tall);
    m.push_back({x, top + 13, 16, stroke});
    return m;
}
Marks six(int x) {
    Marks m = ring(x, top + 13, 16, tall - 13);
    m.push_back({x, top, stroke, tall});
    m.push_back({x, top, 16, stroke});
    return m;
}
// A "G": open between its top arm and its spur.
Marks letterG(int x) {
    return {{x, top, 16, stroke}, {x, top, stroke, tall}, {x, top + tall - stroke, 16, stroke}, {x + 12, top + 16, stroke, 14},
            {x + 8, top + 16, 8, stroke}};
}
Marks colon(int x) { return {{x, top + 7, 5, 5}, {x, top + 22, 5, 5}}; }
// Counters top left and bottom right, the slash between them as a bar across both.
Marks percent(int x) {
    Marks m = ring(x, top, 10, 10);
    add(m, ring(x + 12, top + 20, 10, 10));
    m.push_back({x + 8, top, 6, tall});
    return m;
}

// The same sign in a face whose rings stand apart from the slash: a short bar between them.
Marks percentApart(int x) {
    Marks m = ring(x, top, 10, 10);
    add(m, ring(x + 12, top + 20, 10, 10));
    m.push_back({x + 8, top + 12, 6, 6});
    return m;
}

// The same in a light serif face whose upper ring stands apart from the slash, which holds the
// lower ring.
Marks percentRingApart(int x) {
    Marks m = ring(x, top, 10, 10);
    add(m, ring(x + 12, top + 20, 10, 10));
    m.push_back({x + 9, top + 12, 5, tall - 12});
    return m;
}

// The sign with rings too thin to close at small size: a blob high on the left and one low on
// the right of a slash stepping up to the right.
Marks percentThin(int x) {
    Marks m = {{x, top, 7, 9}, {x + 16, top + 21, 7, 9}};
    for (int i = 0; i < 6; ++i) m.push_back({x + 3 + 3 * i, top + tall - 5 - 5 * i, 5, 5});
    return m;
}

// The same at a size whose rings come to two thirds of the figures' height.
Marks percentThinTall(int x) {
    Marks m = {{x, top, 5, 20}, {x + 21, top + 10, 6, 20}};
    for (int i = 0; i < 6; ++i) m.push_back({x + 3 + 3 * i, top + tall - 5 - 5 * i, 5, 5});
    return m;
}

// A word whose box a mend left short of its first symbols.
RecognizedWord shortBoxed(RecognizedWord w, int from) {
    w.box.width -= from - w.box.x;
    w.box.x = from;
    return w;
}

// A word whose last symbol's box reaches on over the glyph after the word.
RecognizedWord overhung(RecognizedWord w, int to) {
    w.symbols.back().box.width = to - w.symbols.back().box.x;
    return w;
}

// A "9" set against a "6" with no gap: one piece of ink, its counters high left and low right.
Marks nineSix(int x) {
    Marks m = ring(x, top, 16, 17);
    m.push_back({x + 12, top, stroke, tall});
    m.push_back({x, top + tall - stroke, 16, stroke});
    add(m, six(x + 16));
    return m;
}

Marks bracket(int x) { return {{x, top - 3, stroke, tall + 6}}; }

// A plus sign: a cross at the digits' middle, clear of their top and baseline.
Marks plus(int x) { return {{x, top + 10, 14, 4}, {x + 5, top + 5, 4, 14}}; }
Marks dash(int x) { return {{x, top + 13, 14, 4}}; }

RecognizedWord word(const std::vector<std::pair<std::string, int>>& symbols) {
    RecognizedWord w;
    for (const auto& [text, middle] : symbols) {
        const PixelRect box{middle - 6, top, 12, tall};
        w.symbols.push_back({text, box, 0.9f});
        w.box = w.box.united(box);
    }
    w.rejoinText();
    return w;
}

std::vector<std::string> texts(const std::vector<RecognizedWord>& label) {
    std::vector<std::string> out;
    for (const auto& w : label) out.push_back(w.text);
    return out;
}

Marks drawn(const std::vector<Marks>& glyphs) {
    Marks m;
    for (const auto& g : glyphs) add(m, g);
    return m;
}

// A label as read beside the ink it was read from, and what a mend leaves of it.
struct MendCase {
    const char* name;
    Marks drawn;
    std::vector<RecognizedWord> read;
    std::vector<std::string> expected;
};

void expectMended(const std::vector<MendCase>& cases, int width, void (*mend)(std::vector<RecognizedWord>&, Pix*)) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixPtr pix = testing::inkBlocks(width, 70, c.drawn);
        auto label = c.read;
        mend(label, pix.get());
        EXPECT_EQ(texts(label), c.expected);
    }
}

TEST(DigitRunsTest, TellsGlyphsApartByTheirDotsAndCounters) {
    Marks marks;
    add(marks, colon(10));
    add(marks, percent(30));
    add(marks, eight(70));
    add(marks, six(100));
    add(marks, letterG(130));
    add(marks, zero(160));
    const PixPtr pix = testing::inkBlocks(200, 70, marks);
    const auto cells = DigitRuns::cells(pix.get(), {5, top, 190, tall});
    ASSERT_EQ(cells.size(), 6u);
    struct Expected {
        bool colon, percent, eight, open;
    };
    const std::vector<Expected> expected = {{true, false, false, false}, {false, true, false, false},
                                            {false, false, true, false}, {false, false, false, false},
                                            {false, false, false, true},  {false, false, false, false}};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(DigitRuns::isColon(cells[i], tall), expected[i].colon);
        EXPECT_EQ(DigitRuns::isPercentSign(cells[i], tall), expected[i].percent);
        EXPECT_EQ(DigitRuns::isEight(cells[i], tall), expected[i].eight);
        EXPECT_EQ(DigitRuns::isOpenLetter(cells[i], tall), expected[i].open);
    }
}

// The cells of a window are kept for the next mend that asks: asked again for the same place,
// another screenshot's ink there gives its own cells.
TEST(DigitRunsTest, TellsTheCellsOfEachScreenshotAtTheSamePlace) {
    const PixelRect box{5, top, 40, tall};
    const PixPtr withEight = testing::inkBlocks(60, 70, eight(15));
    const PixPtr withSix = testing::inkBlocks(60, 70, six(15));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const auto first = DigitRuns::cells(withEight.get(), box);
        const auto second = DigitRuns::cells(withSix.get(), box);
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(first[0].holes.size(), 2u);
        EXPECT_EQ(second[0].holes.size(), 1u);
    }
}

TEST(DigitRunsTest, MendsShortRunsWhereTheInkShowsAnotherGlyph) {
    const std::vector<MendCase> cases = {
        {"a clock's colon read as a digit", drawn({bar(10), bar(30), colon(50), zero(65), bar(95)}),
         {word({{"1", 12}, {"2", 32}, {"1", 52}, {"0", 73}, {"7", 97}})}, {"12:07"}},
        {"a percent sign read as two zeros", drawn({six(10), zero(35), percent(60)}),
         {word({{"6", 18}, {"4", 43}, {"0", 64}, {"0", 78}})}, {"64%"}},
        {"a G read as a 6 after a digit", drawn({bar(10), letterG(30)}), {word({{"4", 12}, {"6", 38}})}, {"4G"}},
        {"a G read as two figures after a digit", drawn({bar(10), letterG(30)}), {word({{"5", 12}, {"0", 33}, {"6", 41}})}, {"5G"}},
        {"two figures of their own ink stay", drawn({bar(10), zero(30), six(50)}),
         {word({{"5", 12}, {"0", 38}, {"6", 58}})}, {"506"}},
        {"an 8 read as a 6", drawn({bar(10), eight(30)}), {word({{"2", 12}, {"6", 38}})}, {"28"}},
        {"a percent sign a word space off", drawn({six(10), zero(35), percent(75)}),
         {word({{"6", 18}, {"4", 43}, {"%", 86}})}, {"64", "%"}},
        {"a percent sign set close stays", drawn({six(10), zero(32), percent(54)}),
         {word({{"6", 18}, {"4", 40}, {"%", 65}})}, {"64%"}},
        {"a narrow one's own advance is no space", drawn({six(10), bar(28), percent(42)}),
         {word({{"6", 18}, {"1", 30}, {"%", 53}})}, {"61%"}},
        {"a true 6 stays", drawn({bar(10), six(30)}), {word({{"4", 12}, {"6", 38}})}, {"46"}},
        {"a word is no run", drawn({bar(10), letterG(30), bar(60)}), {word({{"l", 12}, {"6", 38}, {"l", 62}})}, {"l6l"}},
    };
    expectMended(cases, 140, &DigitRuns::mend);
}

TEST(DigitRunsTest, RestoresAPercentSignReadAsTheDigitsOfItsCounters) {
    const std::vector<MendCase> cases = {
        {"read as two digits", drawn({bar(10), percentApart(30)}), {word({{"1", 12}, {"9", 36}, {"6", 46}})}, {"1%"}},
        {"closing a label of words", drawn({bar(100), percentApart(120)}),
         {word({{"o", 20}, {"f", 40}, {"f", 60}}), word({{"1", 102}, {"0", 131}})}, {"off", "1%"}},
        {"counters in one piece of ink stay digits", drawn({bar(10), percent(30)}),
         {word({{"1", 12}, {"9", 36}, {"6", 46}})}, {"196"}},
        {"a zero stays", drawn({bar(10), zero(30)}), {word({{"1", 12}, {"0", 38}})}, {"10"}},
        // Greek and Cyrillic lines take the counters for their round letters, a ring and the slash for a 3 or a 7.
        {"read as a digit and a Greek rho", drawn({bar(10), percentApart(30)}), {word({{"1", 12}, {"0", 34}, {"\u03C1", 46}})}, {"1%"}},
        {"read as a 3 and a 6", drawn({bar(10), percentApart(30)}), {word({{"1", 12}, {"3", 34}, {"6", 46}})}, {"1%"}},
        {"read as a 7 and a zero", drawn({bar(10), percentApart(30)}), {word({{"1", 12}, {"7", 36}, {"0", 46}})}, {"1%"}},
        {"a 7 of its own ink stays", drawn({bar(10), zero(30), bar(55)}), {word({{"1", 12}, {"0", 38}, {"7", 57}})}, {"107"}},
        {"the upper ring apart from the slash", drawn({eight(10), zero(30), percentRingApart(55)}),
         {word({{"8", 18}, {"0", 38}, {"9", 60}, {"0", 72}})}, {"80%"}},
        {"a ring high before a zero is no sign", drawn({bar(10), ring(30, top, 10, 10), zero(40)}),
         {word({{"1", 12}, {"0", 35}, {"0", 48}})}, {"100"}},
        {"an eight is no sign", drawn({bar(10), eight(30)}), {word({{"1", 12}, {"6", 38}})}, {"16"}},
        {"no digit before the counters", drawn({percentApart(30)}), {word({{"9", 36}, {"6", 46}})}, {"96"}},
        // The sign read, and its upper counter read again as a digit before it.
        {"a counter read again before the sign", drawn({bar(10), percentApart(30)}),
         {word({{"1", 12}, {"0", 34}, {"%", 44}})}, {"1%"}},
        {"a zero of its own before the sign stays", drawn({bar(10), zero(30), percentApart(55)}),
         {word({{"1", 12}, {"0", 38}, {"%", 66}})}, {"10%"}},
        {"a sign read alone stays", drawn({bar(10), percentApart(30)}), {word({{"1", 12}, {"%", 41}})}, {"1%"}},
        // The figure before the sign boxed past its glyph, onto the sign's left ring.
        {"a figure boxed onto the sign stays", drawn({eight(10), zero(28), percentApart(50)}),
         {word({{"8", 18}, {"0", 50}, {"%", 62}})}, {"80%"}},
        // Its left ring read again as a counter boxed across the gap after the last figure.
        {"a counter read again across the gap", drawn({bar(10), zero(30), percentApart(55)}),
         {word({{"1", 12}, {"0", 38}, {"9", 50}, {"%", 66}})}, {"10%"}},
        {"a figure read twice clear of the sign stays", drawn({bar(10), zero(30), percentApart(55)}),
         {word({{"1", 12}, {"0", 36}, {"9", 42}, {"%", 66}})}, {"109%"}},
        {"two figures run together keep their second", drawn({nineSix(10), percentApart(50)}),
         {word({{"9", 18}, {"6", 46}, {"%", 61}})}, {"96%"}},
        // Rings joined to the slash: a sign no wider than a figure and a half, not two figures.
        {"counters in one piece, as narrow as a sign", drawn({zero(10), percent(32)}),
         {word({{"0", 18}, {"9", 38}, {"6", 48}})}, {"0%"}},
        {"two digits run together stay digits", drawn({zero(10), nineSix(30)}),
         {word({{"0", 18}, {"9", 38}, {"6", 54}})}, {"096"}},
        {"rings too thin to close", drawn({zero(10), percentThin(32)}), {word({{"0", 18}, {"5", 38}, {"6", 50}})}, {"0%"}},
        {"rings too thin to close, two thirds as tall as the figures", drawn({zero(10), percentThinTall(32)}),
         {word({{"0", 18}, {"0", 38}, {"0", 50}})}, {"0%"}},
        {"inside brackets, the word's box short of its bracket and first figure",
         drawn({bracket(2), zero(12), percentApart(34), bracket(60)}),
         {shortBoxed(word({{"(", 4}, {"0", 20}, {"9", 40}, {"6", 50}, {")", 62}}), 30)}, {"(0%)"}},
        {"a figure boxed on over the next word's glyph", drawn({bar(10), zero(20), percentApart(44)}),
         {overhung(word({{"1", 12}, {"0", 28}}), 66)}, {"10"}},
        {"inside brackets", drawn({bracket(2), zero(12), percentApart(34), bracket(60)}),
         {word({{"(", 4}, {"0", 20}, {"9", 40}, {"6", 50}, {")", 62}})}, {"(0%)"}},
        // A sign of its own a word space after: the glyph before it is a figure, whatever its ink.
        {"a sign set a space off", drawn({zero(10), percentThin(32), percentApart(90)}),
         {word({{"0", 18}, {"5", 38}, {"6", 50}}), word({{"%", 100}})}, {"056", "%"}},
        // Left out after the amount that closes the label: a word of its own a space off.
        {"a sign left out a space off", drawn({bar(10), zero(30), percentApart(60)}), {word({{"1", 12}, {"0", 38}})}, {"10", "%"}},
        {"a sign left out close", drawn({bar(10), zero(30), percentApart(50)}), {word({{"1", 12}, {"0", 38}})}, {"10%"}},
        {"an eight after the amount is no sign", drawn({bar(10), zero(30), eight(60)}), {word({{"1", 12}, {"0", 38}})}, {"10"}},
        {"a sign too far off", drawn({bar(10), zero(30), percentApart(80)}), {word({{"1", 12}, {"0", 38}})}, {"10"}},
    };
    expectMended(cases, 160, &DigitRuns::restorePercentSigns);
}

TEST(DigitRunsTest, RestoresAPercentSignLeftOutUnderTheLastFiguresBox) {
    // The last figure's box runs from its own glyph on over the sign's.
    RecognizedWord boxedOver = word({{"1", 12}, {"0", 38}});
    boxedOver.symbols.back().box = {30, top, 44, tall};
    boxedOver.fitToSymbols();
    RecognizedWord fromWithin = boxedOver;
    fromWithin.symbols.back().box = {40, top, 34, tall};
    fromWithin.fitToSymbols();
    const Marks ten = drawn({bar(10), zero(30), percentApart(52)});
    auto underFigureBox = [](std::vector<RecognizedWord>& label, Pix* gray) { DigitRuns::restorePercentSigns(label, gray, true); };
    const std::vector<MendCase> cases = {
        {"the figure kept, the sign put in after it", ten, {boxedOver}, {"10%"}},
        {"a box from within the figure's glyph is the sign's", ten, {fromWithin}, {"1%"}},
        {"a figure of its own before the sign stays", drawn({bar(10), zero(30), percentApart(55)}),
         {word({{"1", 12}, {"0", 38}, {"%", 66}})}, {"10%"}},
    };
    expectMended(cases, 160, underFigureBox);
    // Elsewhere such a box is the sign's, as before.
    expectMended({{"left as the sign's", ten, {boxedOver}, {"1%"}}}, 160, &DigitRuns::restorePercentSigns);
}

TEST(DigitRunsTest, ACurrencySignPutInOnAPercentSignsInkIsThatSign) {
    const std::vector<MendCase> cases = {
        {"a space off", drawn({bar(10), zero(30), percentApart(60)}), {word({{"1", 12}, {"0", 38}}), word({{"\u20AC", 71}})},
         {"10", "%"}},
        {"set close", drawn({bar(10), zero(30), percentApart(50)}), {word({{"1", 12}, {"0", 38}, {"\u20AC", 61}})}, {"10%"}},
        {"a glyph of no percent sign's ink", drawn({bar(10), zero(30), eight(60)}), {word({{"1", 12}, {"0", 38}}), word({{"\u20AC", 68}})},
         {"10", "\u20AC"}},
        {"after a word", drawn({letterG(10), letterG(30), percentApart(60)}), {word({{"G", 18}, {"G", 38}}), word({{"\u20AC", 71}})},
         {"GG", "\u20AC"}},
        {"a sign alone", drawn({percentApart(30)}), {word({{"\u20AC", 41}})}, {"\u20AC"}},
    };
    expectMended(cases, 160, &DigitRuns::restorePercentSignsTakenForCurrency);
}

TEST(DigitRunsTest, RestoresAPlusSignReadAsADigitBeforeAnAmount) {
    // The engine's first "1" stretched from the sign's ink over the digit's.
    RecognizedWord stretched = word({{"1", 32}, {"0", 53}});
    stretched.symbols.front().box = {12, top, 26, tall};
    stretched.fitToSymbols();
    // Stretched from before the sign's middle over the digit's ink, the digit read once.
    RecognizedWord overBoth = word({{"1", 32}, {"0", 53}});
    overBoth.symbols.front().box = {8, top, 30, tall};
    overBoth.fitToSymbols();
    const std::vector<MendCase> cases = {
        {"left out under the first digit", drawn({plus(10), bar(30), zero(45)}), {stretched}, {"+10"}},
        {"left out under a box over the sign and the first digit", drawn({plus(10), bar(30), zero(45)}), {overBoth}, {"+10"}},
        {"a digit under the box over both stays", drawn({bar(15), bar(30), zero(45)}), {overBoth}, {"10"}},
        {"a digit under the stretched box stays", drawn({bar(15), bar(30), zero(45)}), {stretched}, {"10"}},
        {"read as a one", drawn({plus(10), bar(30), zero(45)}), {word({{"1", 17}, {"1", 32}, {"0", 53}})}, {"+10"}},
        {"read as two digits", drawn({plus(10), bar(30), zero(45), bar(90)}),
         {word({{"1", 13}, {"3", 20}, {"1", 32}, {"0", 53}}), word({{"1", 92}})}, {"+10", "1"}},
        {"a one of full height stays", drawn({bar(15), bar(30), zero(45)}), {word({{"1", 17}, {"1", 32}, {"0", 53}})}, {"110"}},
        {"a bar is no cross", drawn({dash(10), bar(30), zero(45)}), {word({{"1", 17}, {"1", 32}, {"0", 53}})}, {"110"}},
        {"no digit after it", drawn({plus(10)}), {word({{"1", 17}})}, {"1"}},
        // Read as a Han glyph of a word of its own: a cross of the digits' height is that glyph.
        {"read as a letter of its own", drawn({plus(10), bar(30), zero(45)}),
         {word({{"\u5341", 17}}), word({{"1", 32}, {"0", 53}})}, {"+10"}},
        {"a cross as tall as the digits stays", drawn({{{10, top + 12, 14, 4}, {15, top, 4, tall}}, bar(30), zero(45)}),
         {word({{"\u5341", 17}}), word({{"1", 32}, {"0", 53}})}, {"\u5341", "10"}},
    };
    expectMended(cases, 160, &DigitRuns::restoreLeadingPlus);
}

TEST(DigitRunsTest, RestoresAClockColonReadAsAStopOrAFigure) {
    const Marks stop = {{40, top + tall - 5, 5, 5}};
    const auto time = [](const char* mark) { return word({{"7", 17}, {mark, 42}, {"1", 62}, {"5", 82}}); };
    const std::vector<MendCase> cases = {
        {"two dots stacked", drawn({bar(15), colon(40), bar(60), zero(75)}), {word({{"·", 5}}), time(".")}, {"·", "7:15"}},
        {"a decimal mark's one dot stays", drawn({bar(15), stop, bar(60), zero(75)}), {time(".")}, {"7.15"}},
        {"a colon read stays", drawn({bar(15), colon(40), bar(60), zero(75)}), {time(":")}, {"7:15"}},
        {"two dots read as a figure", drawn({bar(15), colon(40), bar(60), zero(75)}), {time("8")}, {"7:15"}},
        // Bold figures crowd the colon: the figure read for it is boxed over the figure after it.
        {"two dots read as a figure boxed on the next one", drawn({bar(15), colon(40), bar(60), zero(75)}),
         {word({{"7", 17}, {"8", 60}, {"1", 68}, {"5", 82}})}, {"7:15"}},
        {"an eight stays", drawn({bar(15), eight(40), bar(60), zero(75)}), {time("8")}, {"7815"}},
        {"three digits after it are no minutes", drawn({bar(15), colon(40), bar(60), zero(75), bar(100)}),
         {word({{"7", 17}, {".", 42}, {"1", 62}, {"5", 82}, {"1", 102}})}, {"7.151"}},
    };
    expectMended(cases, 160, &DigitRuns::restoreClockColons);
    // Each time of a range, the dash between them.
    const std::vector<MendCase> ranges = {
        {"two dots read as a figure in a range's first time",
         drawn({bar(15), colon(40), bar(60), zero(75), dash(98), bar(125), colon(140), bar(160), zero(175)}),
         {word({{"7", 17}, {"8", 42}, {"1", 62}, {"5", 82}, {"\u2013", 105}, {"7", 127}, {":", 142}, {"1", 162}, {"5", 182}})},
         {"7:15\u20137:15"}},
        {"an eight in a range stays", drawn({bar(15), eight(40), bar(60), zero(75), dash(98), bar(125), eight(140), bar(160), zero(175)}),
         {word({{"7", 17}, {"8", 42}, {"1", 62}, {"5", 82}, {"\u2013", 105}, {"7", 127}, {"8", 142}, {"1", 162}, {"5", 182}})},
         {"7815\u20137815"}},
    };
    expectMended(ranges, 220, &DigitRuns::restoreClockColons);
}

TEST(DigitRunsTest, RestoresAMinusSignLeftOutBeforeAnAmount) {
    // The engine's first "0" stretched from the bar's ink over the digit's.
    RecognizedWord stretched = word({{"0", 53}, {"0", 73}});
    stretched.symbols.front().box = {12, top, 49, tall};
    stretched.fitToSymbols();
    RecognizedWord longStretched = word({{"0", 55}, {"0", 75}});
    longStretched.symbols.front().box = {12, top, 51, tall};
    longStretched.fitToSymbols();
    const std::vector<MendCase> cases = {
        {"a bar as long as an en dash", drawn({{{12, top + 13, 20, 4}}, zero(45), zero(65)}), {stretched}, {"\u221200"}},
        {"a short bar", drawn({{{22, top + 13, 10, 4}}, zero(45), zero(65)}), {stretched}, {"-00"}},
        {"read as a digit under a box of its own", drawn({{{12, top + 13, 20, 4}}, zero(45), zero(65)}),
         {word({{"0", 22}, {"0", 53}, {"0", 73}})}, {"\u221200"}},
        {"a bar on the baseline", drawn({{{12, top + 26, 20, 4}}, zero(45), zero(65)}), {stretched}, {"00"}},
        {"a bar a word space off", drawn({{{6, top + 13, 14, 4}}, zero(45), zero(65)}), {stretched}, {"00"}},
        {"one bar read as an equals sign", drawn({{{22, top + 13, 20, 4}}, zero(45), zero(65)}),
         {word({{"=", 32}, {"0", 53}, {"0", 73}})}, {"\u221200"}},
        {"a bold face's thick bar read as an equals sign", drawn({{{22, top + 12, 20, 7}}, zero(45), zero(65)}),
         {word({{"=", 32}, {"0", 53}, {"0", 73}})}, {"\u221200"}},
        {"a heavy face's bar near a third of the figures' height", drawn({{{18, top + 11, 24, 8}}, zero(45), zero(65)}),
         {word({{"=", 32}, {"0", 53}, {"0", 73}})}, {"\u221200"}},
        {"a block a third of their height stays", drawn({{{18, top + 10, 26, 10}}, zero(47), zero(67)}),
         {word({{"=", 32}, {"0", 55}, {"0", 75}})}, {"=00"}},
        {"an equals sign's two bars stay", drawn({{{22, top + 9, 20, 4}, {22, top + 17, 20, 4}}, zero(45), zero(65)}),
         {word({{"=", 32}, {"0", 53}, {"0", 73}})}, {"=00"}},
        {"an equals sign before a letter stays", drawn({{{22, top + 13, 20, 4}}, bar(50)}), {word({{"=", 32}, {"l", 52}})}, {"=l"}},
        {"a long bar under a box stretched over the digit after it", drawn({{{12, top + 13, 30, 4}}, zero(47), zero(67)}),
         {longStretched}, {"\u221200"}},
        {"a digit of its own ink stays", drawn({zero(25), zero(45), zero(65)}), {word({{"2", 32}, {"0", 53}, {"0", 73}})}, {"200"}},
    };
    expectMended(cases, 160, &DigitRuns::restoreLeadingMinus);
}

TEST(DigitRunsTest, RestoresAMinusSignLeftOutBeforeACurrencySign) {
    // A sign's box stretched from the bar's ink over its own; a dollar sign runs above and below
    // the figures.
    auto stretched = [](RecognizedWord w) {
        w.symbols.front().box = {12, top, 40, tall};
        w.fitToSymbols();
        return w;
    };
    const Marks bar20{{12, top + 13, 20, 4}};
    const RecognizedWord dollars = stretched(word({{"$", 48}, {"0", 68}, {"0", 88}}));
    auto beforeSigns = [](std::vector<RecognizedWord>& label, Pix* gray) { DigitRuns::restoreLeadingMinus(label, gray, true); };
    const std::vector<MendCase> cases = {
        {"a dollar sign, the bar measured by the figures", drawn({bar20, bracket(45), zero(60), zero(80)}), {dollars}, {"\u2212$00"}},
        {"a real sign, the figures a word apart", drawn({bar20, bar(45), bracket(60), zero(90), zero(110)}),
         {stretched(word({{"R", 48}, {"$", 62}})), word({{"0", 98}, {"0", 118}})}, {"\u2212R$", "00"}},
        {"a sign before letters stays", drawn({bar20, bracket(45), letterG(60)}), {stretched(word({{"$", 48}, {"G", 68}}))}, {"$G"}},
        {"a bar on the baseline stays", drawn({{{12, top + 26, 20, 4}}, bracket(45), zero(60), zero(80)}), {dollars}, {"$00"}},
    };
    expectMended(cases, 160, beforeSigns);
    expectMended({{"elsewhere as read", drawn({bar20, bracket(45), zero(60), zero(80)}), {dollars}, {"$00"}}}, 160,
                 &DigitRuns::restoreLeadingMinus);
}

TEST(DigitRunsTest, RestoresADegreeSignFromTheRingAfterTheDigits) {
    const Marks ten = drawn({bar(10), zero(30)});
    auto after = [&](Marks more) {
        Marks m = ten;
        add(m, more);
        return m;
    };
    const Marks degree = ring(50, top, 12, 12), spaced = ring(60, top, 12, 12);
    const std::vector<MendCase> cases = {
        {"read as a question mark", after(degree), {word({{"1", 12}, {"0", 38}, {"?", 56}})}, {"10\u00B0"}},
        {"read as a digit", after(degree), {word({{"1", 12}, {"0", 38}, {"5", 56}})}, {"10\u00B0"}},
        {"left out", after(degree), {word({{"1", 12}, {"0", 38}})}, {"10\u00B0"}},
        {"drawn on the left by a right-to-left line", drawn({ring(10, top, 12, 12), bar(30), zero(45), bar(80), bar(95)}),
         {word({{"5", 16}, {"1", 32}, {"0", 53}}), word({{"\u05D0", 82}, {"\u05D1", 97}})}, {"10\u00B0", "\u05D0\u05D1"}},
        {"after words", drawn({bar(10), bar(25), bar(60), zero(80), ring(100, top, 12, 12)}),
         {word({{"a", 12}, {"b", 27}}), word({{"1", 62}, {"0", 88}, {"*", 106}})}, {"ab", "10\u00B0"}},
        {"read a word apart, set tight after a narrow figure", drawn({zero(10), bar(40), ring(58, top, 12, 12)}),
         {word({{"3", 18}, {"1", 42}}), word({{"\u00B0", 64}})}, {"31\u00B0"}},
        {"a word apart, a space off a narrow figure", drawn({zero(10), bar(40), ring(70, top, 12, 12)}),
         {word({{"3", 18}, {"1", 42}}), word({{"\u00B0", 76}})}, {"31", "\u00B0"}},
        {"a word space off the digits", after(drawn({spaced, bar(80)})),
         {word({{"1", 12}, {"0", 38}, {"\u00B0", 66}, {"C", 82}})}, {"10", "\u00B0C"}},
        {"a look-alike a word space off", after(drawn({spaced, bar(80)})),
         {word({{"1", 12}, {"0", 38}}), word({{"?", 66}, {"C", 82}})}, {"10", "\u00B0C"}},
        {"a stop read on the digit where none is drawn, the ring a word space off", after(drawn({spaced, bar(80)})),
         {word({{"1", 12}, {"0", 38}, {".", 42}, {"\u00BA", 66}, {"C", 82}})}, {"10", "\u00B0C"}},
        {"a stop of its own ink before the ring stays", after(drawn({{{50, top + 26, 4, 4}}, spaced, bar(80)})),
         {word({{"1", 12}, {"0", 38}, {".", 52}, {"\u00BA", 66}, {"C", 82}})}, {"10.\u00BAC"}},
        {"set close before a letter", after(drawn({degree, bar(70)})),
         {word({{"1", 12}, {"0", 38}, {"\u00B0", 56}, {"C", 72}})}, {"10\u00B0C"}},
        {"a ring on the baseline is a letter", after(ring(50, top + 18, 12, 12)),
         {word({{"1", 12}, {"0", 38}, {"o", 56}})}, {"10o"}},
        {"an underlined ring is an ordinal", after(drawn({degree, {{50, top + 15, 12, 3}}})),
         {word({{"1", 12}, {"0", 38}, {"\u00BA", 56}})}, {"10\u00BA"}},
        {"no digit before the ring", drawn({letterG(30), degree}), {word({{"n", 38}, {"2", 56}})}, {"n2"}},
        {"a comma whose box strays over the ring keeps its own mark", after(drawn({degree, {{66, top + 24, 4, 8}}})),
         {word({{"1", 12}, {"0", 38}, {"\u00B0", 50}, {",", 57}})}, {"10\u00B0,"}},
        // The engine's boxes drifted left: the sign's look-alike on the digit, the comma on the ring.
        {"a look-alike read on the digit's ink, a comma on the ring", after(drawn({degree, {{66, top + 24, 4, 8}}})),
         {word({{"1", 12}, {"0", 34}, {"?", 42}, {",", 56}})}, {"10\u00B0,"}},
        {"a question mark of its own ink after the digits stays", after(drawn({{{52, top, 8, 14}, {54, top + 24, 4, 4}}})),
         {word({{"1", 12}, {"0", 34}, {"?", 42}})}, {"10?"}},
        {"right to left, the sign closes the number before its comma",
         drawn({{{2, top + 24, 4, 8}}, ring(10, top, 12, 12), bar(30), zero(45), bar(80), bar(95)}),
         {word({{"1", 32}, {"0", 53}, {"\"", 16}, {",", 4}}), word({{"\u05D0", 82}, {"\u05D1", 97}})}, {"10\u00B0,", "\u05D0\u05D1"}},
    };
    expectMended(cases, 160, &DigitRuns::restoreDegreeSigns);
}

TEST(DigitRunsTest, ReadsSignsWhoseThinStrokesFadeUnderTheHalfwayInk) {
    // A light face's thin strokes are anti-aliased to mid grey: the right side of each ring here.
    struct Case {
        const char* name;
        Marks drawn, faint;
        std::vector<RecognizedWord> read;
        void (*mend)(std::vector<RecognizedWord>&, Pix*);
        std::vector<std::string> expected;
    };
    const Marks ten = drawn({bar(10), zero(30)});
    auto with = [&](Marks more) {
        Marks m = ten;
        add(m, more);
        return m;
    };
    // A degree ring and a percent sign's rings, each with its right side left out of the ink.
    const Marks degreeOpen = {{50, top, 12, stroke}, {50, top + 8, 12, stroke}, {50, top, stroke, 12}};
    const Marks degreeSide = {{58, top, stroke, 12}};
    const Marks percentOpen = {{60, top, 10, stroke}, {60, top + 6, 10, stroke}, {60, top, stroke, 10},
                         {72, top + 20, 10, stroke}, {72, top + 26, 10, stroke}, {72, top + 20, stroke, 10}, {68, top + 12, 6, 6}};
    const Marks percentSides = {{66, top, stroke, 10}, {78, top + 20, stroke, 10}};
    const std::vector<Case> cases = {
        {"a degree ring read as a quote", with(degreeOpen), degreeSide, {word({{"1", 12}, {"0", 38}, {"\"", 56}})},
         &DigitRuns::restoreDegreeSigns, {"10\u00B0"}},
        {"a percent sign read as two zeros", with(percentOpen), percentSides,
         {word({{"1", 12}, {"0", 38}, {"0", 64}, {"0", 78}})}, &DigitRuns::mend, {"10%"}},
        {"a ring open on the ground stays as read", with(degreeOpen), {}, {word({{"1", 12}, {"0", 38}, {"\"", 56}})},
         &DigitRuns::restoreDegreeSigns, {"10\""}},
        {"an ordinal's ring raised after a letter, read as a degree sign",
         drawn({{{10, top + 10, 14, 20}}, {{30, top, 10, stroke}, {30, top + 8, 10, stroke}, {30, top, stroke, 12}}}),
         {{36, top, stroke, 12}}, {word({{"n", 17}, {"\u00B0", 35}})}, &DigitRuns::restoreOrdinalIndicators, {"n\u00BA"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixPtr pix = testing::inkBlocks(160, 70, c.drawn);
        for (const auto& m : c.faint)
            for (int y = m.y; y < m.bottom(); ++y)
                for (int x = m.x; x < m.right(); ++x) pixSetPixel(pix.get(), x, y, 165);
        auto label = c.read;
        c.mend(label, pix.get());
        EXPECT_EQ(texts(label), c.expected);
    }
}

TEST(DigitRunsTest, RestoresAnOrdinalIndicatorAfterAFigure) {
    const Marks stop = {{18, top + 26, 4, 4}};
    // Thick sides and thin top and bottom, as a letter's stress draws them.
    const Marks letterO = {{20, top, 14, 3}, {20, top + 13, 14, 3}, {20, top, 5, 16}, {29, top, 5, 16}};
    const std::vector<MendCase> cases = {
        {"left out after a stop", drawn({bar(10), stop, ring(26, top, 10, 10)}), {word({{"1", 12}, {".", 20}})}, {"1.\u00BA"}},
        {"read as a degree sign after a stop", drawn({bar(10), stop, ring(26, top, 10, 10)}),
         {word({{"1", 12}, {".", 20}, {"\u00B0", 31}})}, {"1.\u00BA"}},
        {"underlined, read as a degree sign", drawn({bar(10), ring(20, top, 10, 10), {{20, top + 13, 10, 3}}}),
         {word({{"1", 12}, {"\u00B0", 25}})}, {"1\u00BA"}},
        {"a ring of one even stroke is a degree sign", drawn({bar(10), ring(20, top, 10, 12)}), {word({{"1", 12}, {"\u00B0", 25}})},
         {"1\u00B0"}},
        {"a letter o, its counter taller than wide, read as a degree sign", drawn({bar(10), letterO}),
         {word({{"1", 12}, {"\u00B0", 27}})}, {"1\u00BA"}},
        {"a round counter is a degree sign's", drawn({bar(10), ring(20, top, 14, 14)}), {word({{"1", 12}, {"\u00B0", 27}})},
         {"1\u00B0"}},
        {"underlined near the baseline, read as a last digit", drawn({bar(10), ring(20, top, 10, 12), {{20, top + 24, 10, 3}}}),
         {word({{"1", 12}, {"2", 25}})}, {"1\u00BA"}},
        {"a last digit on the baseline stays", drawn({bar(10), bar(24)}), {word({{"1", 12}, {"1", 26}})}, {"11"}},
        {"a raised ring past the digits read is not the last digit",
         drawn({{{10, top, 20, tall}, {36, top, 9, 2}, {36, top + 10, 9, 2}, {36, top, 3, 12}, {42, top, 3, 12}}}),
         {word({{"6", 14}, {"4", 26}})}, {"64"}},
        {"in a label of another script it is a degree sign", drawn({bar(10), stop, ring(26, top, 10, 10), {{54, top, 12, tall}}}),
         {word({{"1", 12}, {".", 20}}), word({{"\u5EA6", 60}})}, {"1.", "\u5EA6"}},
        {"a stop with nothing after it stays", drawn({bar(10), stop}), {word({{"1", 12}, {".", 20}})}, {"1."}},
        // The stop may come back as a comma, the ring as a digit or as nothing.
        {"read as a comma and a digit", drawn({bar(10), stop, ring(26, top, 10, 10)}), {word({{"1", 12}, {",", 20}, {"2", 31}})},
         {"1.\u00BA"}},
        {"read as a comma, the ring left out", drawn({bar(10), stop, ring(26, top, 10, 10)}), {word({{"1", 12}, {",", 20}})},
         {"1.\u00BA"}},
        {"a decimal comma before a figure stays", drawn({bar(10), stop, bar(26)}), {word({{"1", 12}, {",", 20}, {"1", 28}})},
         {"1,1"}},
        {"a ring on the baseline after a stop is a letter", drawn({bar(10), stop, ring(26, top + 16, 12, 14)}),
         {word({{"1", 12}, {".", 20}})}, {"1."}},
    };
    expectMended(cases, 100, &DigitRuns::restoreOrdinalIndicators);
}

TEST(DigitRunsTest, TellsALargeOrdinalFromADegreeSignByItsOutline) {
    // A figure 50 px tall from y = 14 and, after it, a ring read as a degree sign: its sides
    // `side` px thick, its top and bottom `cap` px.
    struct Case {
        const char* name;
        PixelRect ring;
        int side, cap;
        const char* expected;
    };
    const Case cases[] = {
        {"a letter o, taller than wide, its counter a little so", {26, 14, 22, 25}, 4, 4, "1\u00BA"},
        {"a round ring of a like counter", {26, 14, 24, 24}, 4, 4, "1\u00B0"},
        {"a heavy round ring, its small counter taller by a pixel or two", {26, 14, 24, 25}, 8, 7, "1\u00B0"},
        {"a bold letter o, round, its sides heavier and its counter plainly tall", {26, 14, 24, 25}, 6, 4, "1\u00BA"},
        {"a round letter rising above the figures", {26, 10, 28, 28}, 6, 4, "1\u00BA"},
        {"the same ring level with the figures' top", {26, 14, 28, 28}, 6, 4, "1\u00B0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelRect& r = c.ring;
        const Marks ink = {{10, 14, 8, 50}, {r.x, r.y, r.width, c.cap}, {r.x, r.bottom() - c.cap, r.width, c.cap},
                           {r.x, r.y, c.side, r.height}, {r.right() - c.side, r.y, c.side, r.height}};
        const PixPtr pix = testing::inkBlocks(140, 80, ink);
        RecognizedWord w;
        w.symbols = {{"1", {8, 14, 12, 50}, 0.9f}, {"\u00B0", r, 0.9f}};
        w.fitToSymbols();
        std::vector<RecognizedWord> label = {w};
        DigitRuns::restoreOrdinalIndicators(label, pix.get());
        EXPECT_EQ(texts(label), std::vector<std::string>{c.expected});
    }
}

TEST(DigitRunsTest, KeepsADegreeSignAfterAFigureWhereTheLanguageWritesNoOrdinals) {
    // A ring taller than wide, as a serif face draws its degree sign.
    const Marks oval = {{20, top, 14, 3}, {20, top + 13, 14, 3}, {20, top, 5, 16}, {29, top, 5, 16}};
    for (const bool afterNumbers : {true, false}) {
        SCOPED_TRACE(afterNumbers);
        const PixPtr pix = testing::inkBlocks(100, 70, drawn({bar(10), oval}));
        std::vector<RecognizedWord> label = {word({{"8", 12}, {"\u00B0", 27}})};
        DigitRuns::restoreOrdinalIndicators(label, pix.get(), afterNumbers);
        EXPECT_EQ(texts(label), std::vector<std::string>{afterNumbers ? "8\u00BA" : "8\u00B0"});
    }
    // After a letter it is an indicator in every language ("nº").
    const PixPtr pix = testing::inkBlocks(100, 70, drawn({{{10, top + 10, 14, 20}}, ring(30, top, 10, 12)}));
    std::vector<RecognizedWord> label = {word({{"n", 17}, {"\u00B0", 35}})};
    DigitRuns::restoreOrdinalIndicators(label, pix.get(), false);
    EXPECT_EQ(texts(label), std::vector<std::string>{"n\u00BA"});
}

TEST(DigitRunsTest, TellsTheLanguagesThatWriteOrdinalsAfterNumbers) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"spa", true}, {"ita+eng", true}, {"eng+por", true}, {"heb+eng", false}, {"eng", false}, {"fra", false}, {"", false},
        {"spanish", false},
    };
    for (const auto& [languages, writes] : cases) EXPECT_EQ(DigitRuns::writesOrdinalsAfterNumbers(languages), writes) << languages;
}

TEST(DigitRunsTest, RestoresAnOrdinalIndicatorFromARingRaisedAfterALetter) {
    // An "n" of x-height 20 standing on the digits' baseline.
    const Marks n = {{10, top + 10, 14, 20}};
    const std::vector<MendCase> cases = {
        {"read as a degree sign", drawn({n, ring(30, top, 10, 12)}), {word({{"n", 17}, {"\u00B0", 35}})}, {"n\u00BA"}},
        {"underlined, read as a digit after a stop", drawn({n, {{27, top + 26, 4, 4}}, ring(36, top, 10, 10), {{36, top + 13, 10, 3}}}),
         {word({{"n", 17}, {".", 29}, {"2", 41}})}, {"n.\u00BA"}},
        {"a letter on the baseline stays", drawn({n, ring(30, top + 14, 12, 16)}), {word({{"n", 17}, {"o", 36}})}, {"no"}},
        {"after a digit it is no ordinal", drawn({bar(10), ring(20, top, 10, 12)}), {word({{"1", 12}, {"\u00B0", 25}})},
         {"1\u00B0"}},
        // A "y" hanging below the baseline, then an "e" under its accent: the letter read there stays.
        {"an accented letter after a descender stays", drawn({{{10, top + 10, 14, 30}}, ring(30, top + 10, 12, 20), {{33, top + 2, 6, 5}}}),
         {word({{"y", 17}, {"\u00E9", 36}})}, {"y\u00E9"}},
    };
    expectMended(cases, 100, &DigitRuns::restoreOrdinalIndicators);
}

TEST(DigitRunsTest, LeavesALabelAloneWithoutClearInk) {
    const PixPtr plain = testing::inkBlocks(140, 70, {});
    std::vector<RecognizedWord> label = {word({{"4", 12}, {"6", 38}})};
    DigitRuns::mend(label, plain.get());
    EXPECT_EQ(texts(label), std::vector<std::string>{"46"});
    DigitRuns::mend(label, nullptr);
    EXPECT_EQ(texts(label), std::vector<std::string>{"46"});
}

// A "C": a "G" without its spur.
Marks letterC(int x) { return {{x, top, 16, stroke}, {x, top, stroke, tall}, {x, top + tall - stroke, 16, stroke}}; }

TEST(DigitRunsTest, TakesTheLetterAfterDigitsWhereTheRoundGlyphEnclosesNoCounter) {
    auto seat = [](const std::string& last) { return word({{"1", 12}, {"4", 32}, {last, 58}}); };
    const std::vector<MendCase> cases = {
        {"C read as a zero", drawn({bar(10), bar(30), letterC(50)}), {seat("0")}, {"14C"}},
        {"C read as a six", drawn({bar(10), bar(30), letterC(50)}), {seat("6")}, {"14C"}},
        {"G read as a six", drawn({bar(10), bar(30), letterG(50)}), {seat("6")}, {"14G"}},
        {"a zero stays", drawn({bar(10), bar(30), zero(50)}), {seat("0")}, {"140"}},
        {"a six stays", drawn({bar(10), bar(30), six(50)}), {seat("6")}, {"146"}},
        {"a digit of no round shape stays", drawn({bar(10), bar(30), letterC(50)}), {seat("5")}, {"145"}},
        // One glyph read as two figures, a round one last.
        {"C read as a five and a six", drawn({bar(10), bar(30), letterC(50)}), {word({{"1", 12}, {"4", 32}, {"5", 54}, {"6", 62}})},
         {"14C"}},
        {"a zero read twice stays", drawn({bar(10), bar(30), zero(50)}), {word({{"1", 12}, {"4", 32}, {"0", 54}, {"0", 62}})},
         {"1400"}},
        {"two figures a round one first stay", drawn({bar(10), bar(30), letterC(50)}), {word({{"1", 12}, {"4", 32}, {"6", 54}, {"5", 62}})},
         {"1465"}},
        {"a letter before it", drawn({bar(10), bar(30), letterC(50)}), {word({{"1", 12}, {"A", 32}, {"0", 58}})}, {"1A0"}},
        {"read alone", drawn({letterC(50)}), {word({{"0", 58}})}, {"0"}},
        // The box reached over the unit after the figures ("36分"): its glyph stands taller.
        {"a taller glyph after the digits stays",
         drawn({bar(10), bar(30), {{50, top - 6, 24, stroke}, {50, top - 6, stroke, tall + 6}, {50, top + tall - stroke, 24, stroke}}}),
         {word({{"1", 12}, {"4", 32}, {"6", 60}})},
         {"146"}},
    };
    expectMended(cases, 90, &LettersAfterDigits::mend);
}

// A "g" of x-height 16 whose tail hangs 8 px below the digits' baseline.
Marks letterG(int x, int hang) {
    return {{x, top + 14, 16, stroke}, {x, top + 14, stroke, 14}, {x, top + 24, 16, stroke}, {x + 12, top + 14, stroke, 16 + hang},
            {x, top + tall + hang - stroke, 16, stroke}};
}
// An "A" standing on two legs, and a "4" on its stem.
Marks letterA(int x) { return {{x, top, 16, stroke}, {x, top, stroke, tall}, {x + 12, top, stroke, tall}, {x, top + 16, 16, stroke}}; }
Marks four(int x) { return {{x, top, stroke, 20}, {x, top + 16, 16, stroke}, {x + 10, top, stroke, tall}}; }
// A serif face's four: its stem stands on a slab wider than half the glyph.
Marks slabFour(int x) {
    Marks m = four(x);
    m.push_back({x + 7, top + tall - stroke, 11, stroke});
    return m;
}

// The right leg of a serif "A" with its foot's slab, the left hairline too faint to be ink.
Marks rightLegOfA(int x) { return {{x, top + 16, 6, stroke}, {x + 6, top, stroke, tall}, {x + 4, top + tall - stroke, 8, stroke}}; }

// The word as read with its last symbol's box reaching `hang` px below the others'.
RecognizedWord hanging(RecognizedWord w, int hang) {
    w.symbols.back().box.height += hang;
    w.box = w.box.united(w.symbols.back().box);
    return w;
}

TEST(DigitRunsTest, TakesTheLetterAfterDigitsThatHangsBelowThemOrStandsOnTwoFeet) {
    auto weight = [](const std::string& last) { return word({{"5", 12}, {"0", 32}, {last, 58}}); };
    const std::vector<MendCase> cases = {
        {"g read as an eight", drawn({zero(10), zero(30), letterG(50, 8)}), {hanging(weight("8"), 8)}, {"50g"}},
        {"g read as a nine", drawn({zero(10), zero(30), letterG(50, 8)}), {hanging(weight("9"), 8)}, {"50g"}},
        {"an eight on the line stays", drawn({zero(10), zero(30), eight(50)}), {weight("8")}, {"508"}},
        {"a small letter on the line is no g", drawn({zero(10), zero(30), letterG(50, 0)}), {weight("8")}, {"508"}},
        {"A read as a four", drawn({zero(10), zero(30), letterA(50)}), {weight("4")}, {"50A"}},
        {"A read as an eight", drawn({zero(10), zero(30), letterA(50)}), {weight("8")}, {"50A"}},
        {"a four stays", drawn({zero(10), zero(30), four(50)}), {weight("4")}, {"504"}},
    };
    expectMended(cases, 90, &LettersAfterDigits::mend);
}

// "64 %" set tight: the engine's box of the four reaches over the percent sign, whose thin rings'
// feet stand like an A's.
TEST(DigitRunsTest, KeepsTheFourWhoseBoxReachesOverTheSignAfterIt) {
    RecognizedWord number = word({{"6", 18}, {"4", 38}});
    number.symbols.back().box = {32, top, 38, tall};
    number.box = number.box.united(number.symbols.back().box);
    RecognizedWord sign = word({{"%", 62}});
    sign.box = sign.symbols.front().box = {50, top, 23, tall};
    const RecognizedWord clear = word({{"6", 18}, {"4", 38}});
    const std::vector<MendCase> cases = {
        {"a four beside the sign", drawn({six(10), four(30), percentThin(50)}), {number, sign}, {"64", "%"}},
        {"an A clear of the sign", drawn({six(10), letterA(30), percentThin(50)}), {clear, sign}, {"6A", "%"}},
    };
    expectMended(cases, 90, &LettersAfterDigits::mend);
}

TEST(DigitRunsTest, TakesTheGramSignSetApartFromItsNumberWhereItHangsBelowThem) {
    const RecognizedWord number = word({{"5", 12}, {"0", 32}});
    auto unit = [](const std::string& read, int hang) { return hanging(word({{read, 68}}), hang); };
    const std::vector<MendCase> cases = {
        {"g read as an eight", drawn({zero(10), zero(30), letterG(62, 8)}), {number, unit("8", 8)}, {"50", "g"}},
        {"g read as a q", drawn({zero(10), zero(30), letterG(62, 8)}), {number, unit("q", 8)}, {"50", "g"}},
        {"an eight on the line stays", drawn({zero(10), zero(30), eight(62)}), {number, unit("8", 0)}, {"50", "8"}},
        {"a tail with no counter stays", drawn({zero(10), zero(30), {{62, top + 14, stroke, 24}}}), {number, unit("y", 8)},
         {"50", "y"}},
        {"after a word of letters", drawn({zero(10), zero(30), letterG(62, 8)}), {word({{"o", 12}, {"o", 32}}), unit("8", 8)},
         {"oo", "8"}},
    };
    expectMended(cases, 100, &LettersAfterDigits::mend);
}

TEST(DigitRunsTest, TakesTheFourReadAsAnAWhereItStandsOnItsStem) {
    const std::vector<MendCase> cases = {
        {"four after a digit", drawn({six(10), four(30)}), {word({{"6", 18}, {"A", 38}})}, {"64"}},
        {"four before a letter", drawn({four(10), letterG(30)}), {word({{"A", 18}, {"G", 38}})}, {"4G"}},
        {"an A after a digit stays", drawn({six(10), letterA(30)}), {word({{"6", 18}, {"A", 38}})}, {"6A"}},
        {"four on a serif slab after a capital", drawn({eight(10), slabFour(30)}), {word({{"B", 18}, {"A", 38}})}, {"B4"}},
        {"the leg of an A read wider stays", drawn({six(10), rightLegOfA(34)}), {word({{"6", 18}, {"A", 36}})}, {"6A"}},
        {"a word of letters stays", drawn({four(10), letterG(30), letterG(50)}), {word({{"A", 18}, {"G", 38}, {"G", 58}})},
         {"AGG"}},
        {"a word's capital before a small letter stays", drawn({four(10), letterG(30, 0)}), {word({{"A", 18}, {"n", 38}})},
         {"An"}},
    };
    expectMended(cases, 90, &LettersAfterDigits::mend);
}

TEST(DigitRunsTest, TakesTheAReadAsASyllableAfterFiguresWhereItIsOneMarkOnTwoFeet) {
    // The legs of a syllable's jamo set apart from its head ("스" drawn so stands on two feet too).
    const Marks jamoApart = {{30, top, 16, stroke}, {30, top, stroke, 12}, {42, top, stroke, 12}, {30, top + 8, 16, stroke},
                             {30, top + 16, stroke, tall - 16}, {42, top + 16, stroke, tall - 16}};
    const Marks tallA = {{30, top - 8, 16, stroke}, {30, top - 8, stroke, tall + 8}, {42, top - 8, stroke, tall + 8},
                         {30, top + 16, 16, stroke}};
    const std::vector<MendCase> cases = {
        {"an A read as a syllable", drawn({six(10), letterA(30)}), {word({{"6", 18}, {"\uC2A4", 38}})}, {"6A"}},
        {"a syllable whose jamo stand apart stays", drawn({six(10), jamoApart}), {word({{"6", 18}, {"\uC2A4", 38}})},
         {"6\uC2A4"}},
        {"a mark taller than the figures stays", drawn({six(10), tallA}), {word({{"6", 18}, {"\uC2A4", 38}})},
         {"6\uC2A4"}},
    };
    expectMended(cases, 90, &LettersAfterDigits::mend);
}

TEST(DigitRunsTest, TakesTheFourReadAsAnAOnTheInkItsWordWasFoundOn) {
    // "14日" read "1A" with the A's box strayed onto the glyph after; the word's ink found again
    // on the line ends with the four's.
    const auto found = [](int inkRight, const std::string& read = "A") {
        RecognizedWord w = word({{"1", 32}, {read, 62}});
        w.inkLeft = 10, w.inkRight = inkRight;
        return w;
    };
    const Marks han = ring(56, top - 2, 20, tall + 4);
    // The same read as two words, "1" and "A", the A's ink `gap` px after the figure's.
    const auto apart = [](int gap) {
        RecognizedWord one = word({{"1", 12}}), a = word({{"A", 40}});
        one.inkLeft = 10, one.inkRight = 14, a.inkLeft = 14 + gap, a.inkRight = 30 + gap;
        return std::vector<RecognizedWord>{one, a};
    };
    // The A's word known by its text alone, no symbol under it.
    const auto textOnly = [](std::vector<RecognizedWord> words) {
        words.back().symbols.clear();
        return words;
    };
    // A serif four whose hairline faded: the top of its left stroke stands apart from the rest.
    const Marks fadedFour = {{17, top, stroke, 10}, {17, top + 16, 16, stroke}, {27, top, stroke, tall}};
    const std::vector<MendCase> cases = {
        {"four before a glyph", drawn({bar(10), four(30), han}), {found(46)}, {"14"}},
        {"four read apart", drawn({bar(10), four(17), han}), apart(3), {"14"}},
        {"four of two pieces read apart", drawn({bar(10), fadedFour, han}), apart(3), {"14"}},
        {"an A read apart stays", drawn({bar(10), letterA(17), han}), apart(3), {"1", "A"}},
        {"a four a space after the figure stays", drawn({bar(10), four(30), han}), apart(16), {"1", "A"}},
        {"an A of no symbol stays", drawn({bar(10), four(17), han}), textOnly(apart(3)), {"1", "A"}},
        {"an A before a glyph stays", drawn({bar(10), letterA(30), han}), {found(46)}, {"1A"}},
        {"four read as an eight", drawn({bar(10), four(30), han}), {found(46, "8")}, {"14"}},
        {"an eight stays", drawn({bar(10), eight(30), han}), {found(46, "8")}, {"18"}},
        {"no ink found", drawn({bar(10), four(30), han}), {found(0)}, {"1A"}},
    };
    expectMended(cases, 90, &LettersAfterDigits::mendFoursOnWordInk);
}

TEST(DigitRunsTest, TakesTheFourOpeningANumberReadAsAnEightOnItsWordsInk) {
    // "48213" read "88213" in small type, the word's ink found again on the line.
    const auto found = [](bool spaceBefore) {
        RecognizedWord w = word({{"8", 18}, {"1", 32}});
        if (spaceBefore) w.symbols.insert(w.symbols.begin(), {" ", {0, top, 6, tall}, 0.9f}), w.rejoinText();
        w.inkLeft = 8, w.inkRight = 36;
        return w;
    };
    RecognizedWord unfound = found(false);
    unfound.inkLeft = unfound.inkRight = 0;
    // A stage before may have set a text its symbols do not hold.
    RecognizedWord textPastSymbols = found(false);
    textPastSymbols.text += "%";
    const std::vector<MendCase> cases = {
        {"four opening a number", drawn({four(10), bar(30)}), {found(false)}, {"41"}},
        {"after the space before the word", drawn({four(10), bar(30)}), {found(true)}, {" 41"}},
        {"an eight stays", drawn({eight(10), bar(30)}), {found(false)}, {"81"}},
        // The word's ink found a glyph off: its first glyph the zero of "80%", the sign next.
        {"ink a glyph off the symbols stays", drawn({four(10), percentApart(30)}), {found(false)}, {"81"}},
        {"no ink found", drawn({four(10), bar(30)}), {unfound}, {"81"}},
        {"a word left as read keeps its text", drawn({eight(10), bar(30)}), {textPastSymbols}, {"81%"}},
    };
    expectMended(cases, 90, &LettersAfterDigits::mendFoursOnWordInk);
}

TEST(DigitRunsTest, KeepsARoundDigitWhoseThinStrokeFadesUnderTheHalfwayMark) {
    // The zero's top stroke is drawn grey: ink at the lighter threshold only.
    const auto read = [](int grey) {
        const PixPtr pix = testing::inkBlocks(90, 70, drawn({bar(10), bar(30), zero(50)}));
        for (int y = top; y < top + stroke; ++y)
            for (int x = 56; x < 60; ++x) pixSetPixel(pix.get(), x, y, static_cast<l_uint32>(grey));
        std::vector<RecognizedWord> label = {word({{"1", 12}, {"4", 32}, {"0", 58}})};
        LettersAfterDigits::mend(label, pix.get());
        return texts(label);
    };
    EXPECT_EQ(read(150), std::vector<std::string>{"140"});
    // Gone at either threshold, the ring is open: a letter.
    EXPECT_EQ(read(235), std::vector<std::string>{"14G"});
}

TEST(DigitRunsTest, SplitsAFigureFromALetterAWordSpaceAway) {
    const std::vector<MendCase> cases = {
        {"a unit a space after the figure", drawn({zero(10), zero(30), letterC(62), bar(82)}),
         {word({{"4", 18}, {"0", 38}, {"k", 70}, {"m", 84}})}, {"40", "km"}},
        {"a unit set close stays", drawn({zero(10), zero(30), letterC(50), bar(70)}),
         {word({{"4", 18}, {"0", 38}, {"k", 58}, {"m", 72}})}, {"40km"}},
        // A "1" leaves the rest of its figure's cell beside its stroke.
        {"an ordinal after a narrow figure stays", drawn({bar(10), letterC(26), bar(46)}),
         {word({{"1", 12}, {"s", 34}, {"t", 48}})}, {"1st"}},
        {"a narrow figure a space before a word", drawn({bar(10), letterC(34), bar(54)}),
         {word({{"1", 12}, {"k", 42}, {"m", 56}})}, {"1", "km"}},
        // Large type leaves a wide gap beside a lone "1"; an ordinal's ending is set tight all the same.
        {"an ordinal's ending a gap after a lone figure stays", drawn({bar(10), letterC(34), bar(54)}),
         {word({{"1", 12}, {"s", 42}, {"t", 56}})}, {"1st"}},
        {"a French ordinal likewise", drawn({bar(10), letterC(34), bar(54)}), {word({{"1", 12}, {"e", 42}, {"r", 56}})}, {"1er"}},
        {"a Greek ordinal likewise", drawn({bar(10), letterC(34)}), {word({{"1", 12}, {"\u03B7", 42}})}, {"1\u03B7"}},
        // Off a Greek line a Latin letter a space after the figure is a word of its own.
        {"a lone Latin letter a gap after a lone figure", drawn({bar(10), letterC(34)}), {word({{"1", 12}, {"n", 42}})}, {"1", "n"}},
        {"a code a space before its number", drawn({letterC(10), bar(42), bar(52)}),
         {word({{"C", 18}, {"1", 44}, {"2", 54}})}, {"C", "12"}},
        {"letters alone are no figure", drawn({letterC(10), letterC(42)}), {word({{"C", 18}, {"C", 50}})}, {"CC"}},
        {"a percent sign a space after the figure", drawn({zero(10), zero(30), zero(62)}),
         {word({{"4", 18}, {"0", 38}, {"%", 70}})}, {"40", "%"}},
        {"a percent sign set close stays", drawn({zero(10), zero(30), zero(50)}), {word({{"4", 18}, {"0", 38}, {"%", 58}})},
         {"40%"}},
        // A French colon stands a space off the figures after it.
        {"a colon a space before figures", drawn({colon(10), zero(34), zero(54)}),
         {word({{":", 12}, {"1", 42}, {"4", 62}})}, {":", "14"}},
        {"a colon set close stays", drawn({colon(10), zero(22), zero(42)}), {word({{":", 12}, {"1", 30}, {"4", 50}})}, {":14"}},
        {"a time's colon between figures stays", drawn({zero(10), colon(30), zero(58)}),
         {word({{"7", 18}, {":", 32}, {"1", 66}})}, {"7:1"}},
        // A narrow figure's own advance beside another figure is no gap to measure a space by.
        {"a unit a space after a narrow figure's number", drawn({bar(10), zero(22), letterC(48)}),
         {word({{"1", 12}, {"5", 30}, {"h", 56}})}, {"15", "h"}},
        {"a unit set close after a narrow figure's number stays", drawn({bar(10), zero(22), letterC(42)}),
         {word({{"1", 12}, {"5", 30}, {"h", 50}})}, {"15h"}},
        // A serif "h" whose stem stands a pixel off its arch: both are the letter's ink.
        {"a unit whose stem stands apart", drawn({zero(10), zero(30), bar(58), {{63, top + 12, 10, stroke}, {69, top + 12, stroke, tall - 12}}}),
         {word({{"4", 18}, {"0", 38}, {"h", 65}})}, {"40", "h"}},
        {"a unit whose stem stands apart set close stays", drawn({zero(10), zero(30), bar(50), {{55, top + 12, 10, stroke}, {61, top + 12, stroke, tall - 12}}}),
         {word({{"4", 18}, {"0", 38}, {"h", 57}})}, {"40h"}},
    };
    expectMended(cases, 120, &DigitRuns::splitAtWordSpaces);
}

// The Greek line model reads an ordinal's ending now and then in Latin look-alikes ("1n" for
// "1η"), which the look-alike mend gives back in Greek only while the ending stays on its figure.
TEST(DigitRunsTest, KeepsAGreekOrdinalReadInLatinLookAlikesOnItsFigure) {
    const std::vector<MendCase> cases = {
        {"a one-letter ending", drawn({bar(10), letterC(34)}), {word({{"1", 12}, {"n", 42}})}, {"1n"}},
        {"a two-letter ending", drawn({bar(10), letterC(34), letterC(54)}), {word({{"2", 12}, {"o", 42}, {"u", 62}})}, {"2ou"}},
        {"a unit a space after the figure still parts", drawn({zero(10), zero(30), letterC(62), bar(82)}),
         {word({{"4", 18}, {"0", 38}, {"k", 70}, {"m", 84}})}, {"40", "km"}},
    };
    expectMended(cases, 120, [](std::vector<RecognizedWord>& label, Pix* gray) { DigitRuns::splitAtWordSpaces(label, gray, true); });
}

// Figures 30 px tall standing on y = 50, a mark between them: a comma runs below their baseline.
TEST(DigitRunsTest, PartsAnAmountAtAGroupSpaceRunTogether) {
    const Marks comma{{100, top + 24, 4, 9}};
    const std::vector<MendCase> cases = {
        {"a group space before three digits", drawn({zero(10), zero(40), zero(60), zero(80)}),
         {word({{"0", 18}, {"0", 48}, {"0", 68}, {"0", 88}})}, {"0", "000"}},
        {"a group space before three digits and the decimal mark",
         drawn({zero(10), zero(40), zero(60), zero(80), comma, zero(108), zero(128)}),
         {word({{"0", 18}, {"0", 48}, {"0", 68}, {"0", 88}, {",", 102}, {"0", 116}, {"0", 136}})}, {"0", "000,00"}},
        {"a narrow one's own advance is no space", drawn({bar(14), zero(30), zero(50), zero(70)}),
         {word({{"1", 16}, {"0", 38}, {"0", 58}, {"0", 78}})}, {"1000"}},
        {"no group of three after the gap", drawn({zero(10), zero(40), zero(60), zero(80), zero(100)}),
         {word({{"0", 18}, {"0", 48}, {"0", 68}, {"0", 88}, {"0", 108}})}, {"00000"}},
    };
    expectMended(cases, 160, &DigitRuns::restoreGroupSpaces);
}

TEST(DigitRunsTest, PutsBackADecimalMarkLeftOutBetweenFigures) {
    const auto figures = [](const PixelRect& mark) { return drawn({zero(10), {mark}, zero(36)}); };
    const PixelRect comma{28, 44, 4, 10}, stop{28, 46, 4, 4}, raised{28, 20, 4, 8};
    const std::vector<MendCase> cases = {
        {"a comma left out", figures(comma), {word({{"7", 18}, {"4", 44}})}, {"7,4"}},
        {"a stop left out", figures(stop), {word({{"7", 18}, {"4", 44}})}, {"7.4"}},
        {"a mark read stays", figures(comma), {word({{"7", 18}, {",", 30}, {"4", 44}})}, {"7,4"}},
        {"a raised mark is no decimal mark", figures(raised), {word({{"7", 18}, {"4", 44}})}, {"74"}},
        {"a speck smaller than a stop is no mark", figures({29, 47, 2, 2}), {word({{"7", 18}, {"4", 44}})}, {"74"}},
        {"figures with nothing between stay", drawn({zero(10), zero(30)}), {word({{"7", 18}, {"4", 38}})}, {"74"}},
    };
    expectMended(cases, 90, &DigitRuns::restoreDecimalMarks);
}

} // namespace digitRunsTest
} // namespace
} // namespace kelvora
