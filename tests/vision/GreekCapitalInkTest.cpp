/*
 * Draws labels as solid blocks of ink under the letters an engine is said to have read, and checks
 * that mending by the ink changes the letters whose shape disagrees and leaves the others. The
 * shape tables supply the ink; mended() turns glyphs into an image and words, mends them and
 * returns the text to compare. For doubted titles, readingOf() builds a reading per size over one
 * image instead. Some shapes are near twins, such as Xi and Epsilon, so moving one block can
 * change what a case proves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/GreekCapitalInk.h"

namespace kelvora {
namespace {
// Named: the vision tests build in one unit, where plain helper names would clash.
namespace greekCapitalInkTest {

// Shapes 30 px tall, as blocks from their top left corner.
using Shape = std::vector<PixelRect>;

// Rows 4 to 12 and 17 to 25 are blank across the full width. The Epsilon's bars sit at the same
// heights but hang on a stem, so those clear bands are what tells the two apart.
const Shape xi = {{0, 0, 24, 4}, {4, 13, 16, 4}, {0, 26, 24, 4}};
// The serifs shrink the clear bands to rows 8 and 9 and rows 20 and 21. Lengthening one by 2 px
// would close a band.
const Shape xiWithSerifs = {{0, 0, 26, 5}, {0, 5, 4, 3}, {22, 5, 4, 3}, {6, 10, 3, 10}, {17, 10, 3, 10},
                            {6, 13, 14, 4}, {0, 22, 4, 3}, {22, 22, 4, 3}, {0, 25, 26, 5}};
const Shape epsilon = {{0, 0, 4, 30}, {0, 0, 22, 4}, {0, 13, 16, 4}, {0, 26, 22, 4}};
// Two closed bowls, the upper one narrower, joined by a neck.
const Shape eight = {{3, 0, 14, 3},  {3, 0, 3, 12},  {14, 0, 3, 12}, {3, 9, 14, 3}, {8, 12, 4, 5},
                     {1, 17, 18, 3}, {1, 17, 3, 13}, {16, 17, 3, 13}, {1, 27, 18, 3}};
// The left edge is straight from top to foot, where the eight's moves from x = 3 at the upper bowl
// to 8 at the neck and 1 at the lower bowl. Both have two closed bowls, so the left side has to
// decide.
const Shape beta = {{0, 0, 4, 30}, {0, 0, 14, 3}, {12, 0, 3, 14}, {0, 12, 17, 3}, {14, 12, 3, 18}, {0, 27, 16, 3}};
// The flag steps down to the left of the stem and nothing stands to its right, while the Tau's bar
// overhangs its stem by 9 px on both sides.
const Shape one = {{10, 0, 5, 30}, {6, 2, 5, 3}, {3, 5, 4, 3}};
const Shape latinF = {{0, 0, 4, 30}, {0, 0, 22, 4}, {0, 13, 16, 4}};
const Shape serifF = {{3, 0, 4, 30}, {0, 0, 22, 4}, {3, 13, 14, 4}, {0, 27, 10, 3}};
const Shape tau = {{0, 0, 22, 4}, {9, 0, 4, 30}};
const Shape iotaWithTonos = {{0, 0, 3, 7}, {6, 0, 4, 30}};
const Shape small = {{0, 10, 16, 20}};  // a small letter at the x-height
// One bowl at the x-height: under a tonos apart, and with a hook up off its top.
const Shape omicronWithTonos = {{8, 0, 4, 6}, {0, 12, 18, 3}, {0, 12, 3, 18}, {15, 12, 3, 18}, {0, 27, 18, 3}};
const Shape smallDelta = {{4, 0, 14, 3}, {4, 0, 3, 12}, {0, 12, 18, 3}, {0, 12, 3, 18}, {15, 12, 3, 18}, {0, 27, 18, 3}};
const Shape xiMiddleBar = {{4, 13, 16, 4}};
// Two legs down from a peak at the middle of a 26 px width, drawn as steps; on a bar across
// their foot they are a Delta.
Shape legs(Shape feet) {
    // Blocks 6 px tall at steps of 5 overlap by a row, so a leg stays one connected stroke. The
    // last right block starts at x = 21 and ends at 26, the width of the Delta's bar.
    for (int step = 0; step < 6; ++step) {
        feet.push_back({10 - 2 * step, 5 * step, 5, 6});
        feet.push_back({11 + 2 * step, 5 * step, 5, 6});
    }
    return feet;
}
const Shape delta = legs({{0, 26, 26, 4}});
const Shape lambda = legs({});
const Shape lambdaWithSerifs = legs({{0, 27, 8, 3}, {18, 27, 8, 3}});
// Feet reaching near each other, the gap between them off the middle.
const Shape lambdaWithWideSerifs = legs({{0, 27, 9, 3}, {14, 27, 12, 3}});

struct Glyph {
    const char* text;  // as read
    const Shape* shape;
    int x;
    bool opensWord = false;  // the engine set a space before it
    const Shape* boxed = nullptr;  // the part of the shape the engine's box holds, else all of it
};

// Draws the whole shape but boxes the symbol on `boxed` where given, so a case can have ink
// outside the engine's box. Words come back joined by a space, so a wrong split fails a case as a
// wrong letter does.
std::string mended(const std::vector<Glyph>& glyphs) {
    std::vector<PixelRect> blocks;
    std::vector<RecognizedWord> label;
    for (const auto& g : glyphs) {
        PixelRect box;
        for (PixelRect b : *g.shape) {
            // The 10 px shift puts the foot of a 30 px shape at row 40. The deepest tail, 38 px
            // down its shape, ends at 48, inside the 50 px image.
            b.x += g.x, b.y += 10;
            blocks.push_back(b);
            box = box.united(b);
        }
        if (g.boxed) {
            box = {};
            for (PixelRect b : *g.boxed) box = box.united({b.x + g.x, b.y + 10, b.width, b.height});
        }
        if (label.empty() || g.opensWord) label.emplace_back();
        label.back().symbols.push_back({g.text, box, 0.9f});
        label.back().fitToSymbols();
    }
    auto gray = testing::inkBlocks(240, 50, blocks);
    GreekCapitalInk::mend(label, gray.get());
    std::string read;
    for (const auto& w : label) read += (read.empty() ? "" : " ") + w.text;
    return read;
}

TEST(GreekCapitalInkTest, CapitalsReadOnAnotherShapeAreToldByTheirInk) {
    struct Case {
        const char* name;
        std::vector<Glyph> glyphs;
        const char* expected;
    };
    // Some cases share their ink and differ in what surrounds it. The eight ends at x = 29: a
    // letter at 42 leaves 13 px and gets a space, one at 31 leaves 2 px and stays joined. The
    // flagged stem is a 1 before one letter but stays an Iota before two.
    const Case cases[] = {
        {"three bars apart are a Xi", {{"Μ", &xi, 10}, {"υ", &small, 40}}, "Ξυ"},
        {"with serifs on the bars", {{"Β", &xiWithSerifs, 10}, {"υ", &small, 42}}, "Ξυ"},
        {"read as an Omega", {{"Ω", &xi, 10}, {"υ", &small, 40}}, "Ξυ"},
        {"bars on a stem stay an Epsilon", {{"Ε", &epsilon, 10}, {"υ", &small, 38}}, "Ευ"},
        {"an Epsilon alone with no bar across its foot is an F", {{"ο", &small, 10}, {"Ε", &latinF, 40, true}}, "ο F"},
        {"with a serif at its foot", {{"ο", &small, 10}, {"Ε", &serifF, 40, true}}, "ο F"},
        {"an Epsilon alone stays", {{"ο", &small, 10}, {"Ε", &epsilon, 40, true}}, "ο Ε"},
        {"a pinched left side is an eight, a space after it", {{"Β", &eight, 10}, {"λ", &small, 42}}, "8 λ"},
        {"an eight set tight to its letter", {{"Β", &eight, 10}, {"λ", &small, 31}}, "8λ"},
        {"a straight stem stays a Beta", {{"Β", &beta, 10}, {"λ", &small, 30}}, "Βλ"},
        {"an eight read as a small letter", {{"ό", &eight, 10}, {"Σ", &epsilon, 42, true}}, "8 Σ"},
        {"read as a delta run into its word", {{"δ", &eight, 10}, {"λ", &small, 42}}, "8 λ"},
        {"an omicron with its tonos apart stays", {{"ό", &omicronWithTonos, 10}, {"Σ", &epsilon, 42, true}}, "ό Σ"},
        {"a delta's one bowl stays", {{"δ", &smallDelta, 10}, {"ε", &small, 34}}, "δε"},
        {"a flag off the top is a one", {{"Τ", &one, 10}, {"η", &small, 28}}, "1η"},
        {"read with a tonos", {{"Ί", &one, 10}, {"η", &small, 28}}, "1η"},
        {"a bar both ways stays a Tau", {{"Τ", &tau, 10}, {"η", &small, 35}}, "Τη"},
        {"a tonos apart stays", {{"Ί", &iotaWithTonos, 10}, {"η", &small, 24}}, "Ίη"},
        {"a flagged stem opening a word of more letters stays", {{"Ι", &one, 10}, {"σ", &small, 28}, {"ω", &small, 46}},
         "Ισω"},
        {"a bar across the foot is a Delta", {{"Λ", &delta, 10}, {"ε", &small, 40}}, "Δε"},
        {"legs apart are a Lambda", {{"Δ", &lambda, 10}, {"ο", &small, 40}}, "Λο"},
        {"with serifs on its feet", {{"Δ", &lambdaWithSerifs, 10}, {"ο", &small, 40}}, "Λο"},
        {"with serifs reaching across the middle", {{"Δ", &lambdaWithWideSerifs, 10}, {"ο", &small, 40}}, "Λο"},
        {"a Delta stays", {{"Δ", &delta, 10}, {"ε", &small, 40}}, "Δε"},
        {"a Delta inside a word", {{"α", &small, 10}, {"Λ", &delta, 30}}, "αΔ"},
        {"a Xi inside a word", {{"α", &small, 10}, {"Μ", &xi, 30}}, "αΞ"},
        {"a Xi read as a dash on its middle bar", {{"-", &xi, 10, false, &xiMiddleBar}, {"υ", &small, 40}, {"π", &small, 58}},
         "Ξυπ"},
        {"a dash before letters stays", {{"-", &xiMiddleBar, 10}, {"υ", &small, 40}, {"π", &small, 58}}, "-υπ"},
        {"an eight's shape inside a word stays", {{"α", &small, 10}, {"Β", &eight, 30}}, "αΒ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mended(c.glyphs), c.expected);
    }
}

TEST(GreekCapitalInkTest, ACapitalOpeningTheLabelReadSmallIsToldByItsInkClearOfItsNeighbour) {
    // It is 20 px tall under the same 30 px box as the capital, so the box cannot tell them apart.
    // That box also runs to x = 40 while the next letter starts at 36, so its full width would
    // take in the neighbour's ink.
    const Shape smallTau = {{0, 10, 16, 4}, {6, 10, 4, 20}};
    const Shape overNext = {{0, 0, 30, 30}};  // the engine's box runs over the next letter's
    const Shape figure = {{0, 0, 16, 30}};
    // Two arms meeting over a stem: an Upsilon's stem stands on the line, a gamma's tail hangs
    // below it.
    const Shape upsilon = {{0, 0, 4, 10}, {18, 0, 4, 10}, {4, 8, 14, 4}, {9, 10, 4, 20}};
    const Shape gamma = {{0, 10, 4, 10}, {14, 10, 4, 10}, {7, 18, 4, 18}};
    // Its top is level with the Upsilon's, so height cannot part them. The foot does: the Upsilon
    // ends at 30 with the small letters, this one at 38.
    const Shape tallGamma = {{0, 0, 4, 10}, {18, 0, 4, 10}, {4, 8, 14, 4}, {9, 10, 4, 28}};
    struct Case {
        const char* name;
        std::vector<Glyph> glyphs;
        const char* expected;
    };
    const Case cases[] = {
        {"as tall as a capital", {{"τ", &tau, 10, false, &overNext}, {"ο", &small, 36}, {"κ", &small, 56}, {"ο", &small, 76}},
         "Τοκο"},
        {"at the x-height", {{"τ", &smallTau, 10, false, &overNext}, {"ο", &small, 36}, {"κ", &small, 56}, {"ο", &small, 76}},
         "τοκο"},
        {"with too few letters to measure it by", {{"τ", &tau, 10, false, &overNext}, {"ο", &small, 36}}, "το"},
        {"as tall as the label's figures", {{"τ", &tau, 10, false, &overNext}, {"ο", &small, 36}, {"1", &figure, 70, true}, {"4", &figure, 90}},
         "Το 14"},
        {"short of the label's figures", {{"τ", &smallTau, 10, false, &overNext}, {"ο", &small, 36}, {"1", &figure, 70, true}, {"4", &figure, 90}},
         "το 14"},
        {"an upsilon read as a gamma", {{"γ", &upsilon, 10}, {"γ", &gamma, 36}, {"ε", &small, 56}, {"ο", &small, 76}}, "Υγεο"},
        {"a tall gamma whose tail hangs below the line", {{"γ", &tallGamma, 10}, {"γ", &gamma, 36}, {"ε", &small, 56}, {"ο", &small, 76}},
         "γγεο"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mended(c.glyphs), c.expected);
    }
}

// One word as read at one size: its first glyph over `first`, then small letters 18 px apart
// from x = 40.
std::vector<RecognizedWord> readingOf(const std::vector<std::string>& texts, const PixelRect& first) {
    // A space uses up an index but adds no symbol. In "A", " ", "υ", "π" the "υ" has k = 2 and so
    // lands at x = 58, over the second small letter of the image.
    std::vector<RecognizedWord> words;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (k == 0 || texts[k] == " ") words.emplace_back();
        if (texts[k] == " ") continue;
        words.back().symbols.push_back({texts[k], k == 0 ? first : PixelRect{40 + 18 * static_cast<int>(k - 1), 20, 16, 20}, 0.0f});
        words.back().fitToSymbols();
    }
    return words;
}

TEST(GreekCapitalInkTest, ADoubtedTitleStandsWhereTwoSizesReadItsLettersAndItOpensWithAXi) {
    using Texts = std::vector<std::string>;
    struct Case {
        const char* name;
        const Shape* opening;
        std::vector<Texts> readings;  // one per size
        const char* expected;         // empty: none
    };
    const PixelRect bar{14, 23, 16, 4};  // the box of the middle bar alone
    // Two sizes have to agree on the Greek letters after the first glyph, whose own readings may
    // differ: "π" and "Μ" before the same "υπν" leave the opening to the ink. In the case of three
    // readings, an odd one first does not spoil the pair after it.
    const Case cases[] = {
        {"its first glyph read two ways", &xi, {{"π", "υ", "π", "ν"}, {"Μ", "υ", "π", "ν"}}, "Ξυπν"},
        {"after a reading that is no word of the line", &xi, {{"A", " ", "υ", "π"}, {"“", "υ", "π", "ν"}, {"-", "υ", "π", "ν"}}, "Ξυπν"},
        {"a stem with its bars is no Xi", &epsilon, {{"Π", "υ", "π", "ν"}, {"Μ", "υ", "π", "ν"}}, ""},
        {"the letters after it read apart", &xi, {{"π", "υ", "π", "ν"}, {"Μ", "π", "υ", "π"}}, ""},
        {"letters of another script", &xi, {{"π", "u", "n", "v"}, {"Μ", "u", "n", "v"}}, ""},
        {"read once", &xi, {{"π", "υ", "π", "ν"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> blocks;
        for (PixelRect b : *c.opening) blocks.push_back({b.x + 10, b.y + 10, b.width, b.height});
        for (int k = 0; k < 3; ++k) blocks.push_back({40 + 18 * k, 20, 16, 20});
        auto gray = testing::inkBlocks(120, 50, blocks);
        std::vector<double> sizes;
        // Sizes run 1.0, 2.0, 3.0 so that the callback can turn a factor back into an index; a
        // factor outside them would index past the readings.
        for (std::size_t k = 0; k < c.readings.size(); ++k) sizes.push_back(1.0 + static_cast<double>(k));
        const auto title = GreekCapitalInk::doubtedXiTitle(gray.get(), {10, 10, 96, 30}, sizes, [&](double factor) {
            return readingOf(c.readings[static_cast<std::size_t>(factor) - 1], bar);
        });
        EXPECT_EQ(title ? title->text : "", c.expected);
        if (title) {
            // The readings box the first glyph on its middle bar alone; the title's box has to
            // cover the full ink of the Xi.
            EXPECT_EQ(title->symbols[0].box, (PixelRect{10, 10, 24, 30}));
        }
    }
    EXPECT_FALSE(GreekCapitalInk::doubtedXiTitle(nullptr, {0, 0, 96, 30}, {1.0, 2.0}, [&](double) {
        return readingOf({"π", "υ", "π", "ν"}, bar);
    }));
}

TEST(GreekCapitalInkTest, WithoutAScreenshotNothingChanges) {
    std::vector<RecognizedWord> label(1);
    // The box has the Xi's size, 24 by 30 px, so the null image is what keeps the letter as read.
    label[0].symbols.push_back({"Μ", {0, 0, 24, 30}, 0.9f});
    label[0].rejoinText();
    GreekCapitalInk::mend(label, nullptr);
    EXPECT_EQ(label[0].text, "Μ");
}

} // namespace greekCapitalInkTest
} // namespace
} // namespace kelvora
