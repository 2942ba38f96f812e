/*
 * Checks the two steps that bring back apostrophes in recognized words. Apostrophes::restore works
 * on the words in place, looking at the ink of a drawn picture, or at the letters alone where it
 * is given no picture. Apostrophes::keepSureMarkedWords puts words from the full reading back
 * among those already kept. The picture is built from rectangles, usually the letters' boxes plus
 * the marks under test, and the outcome is compared as one text, with "|" between words in the
 * picture tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/Apostrophes.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora::apostrophes_test {
namespace {

using Glyph = testing::BoxedSymbol;
using testing::boxedWord;
using testing::operator+;

// A mark between letters is judged by its height on the line, its shape, its number and the gap
// around it, so the cases vary these one at a time around a mark 5 px wide and 12 tall at the
// letters' top.
TEST(ApostrophesTest, JoinsWordsAroundAnApostropheShedBetweenThem) {
    // Letters on a baseline at y = 60 reaching up to y = 20 ("t") or of x-height ("s").
    const PixelRect i{10, 20, 8, 40}, t{22, 24, 14, 36}, s{56, 32, 18, 28}, n{90, 32, 18, 28};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> ink;  // the screenshot's marks besides the words' own
        const char* expected;
        // Lets a letter's ink be narrower than its box. The kerned "t" is boxed up to x = 40 but
        // inked up to 36, so the mark at 38 lies inside the box and still clear of the ink.
        std::vector<PixelRect> letters = {};  // the letters' ink, where it is not their boxes
        bool latin = true;                    // a line of Latin script, as the recognizer passes it
    };
    const auto it = boxedWord({{"i", i}, {"t", t}});
    // Between "it" and "s" the gap is 20 px, from 36 to 56; up to "n" it is 54 px, more than the
    // 40 px of the tall letters, and counts as a word space. The "L" is drawn as a stem and a
    // foot, leaving room for the mark above the foot. The dot at 28 to 34 has a stem at 29 to 33
    // right under it, so it belongs to an "i". Cyrillic is mended with the Latin flag off, Greek
    // and Han are not.
    const std::vector<Case> cases = {
        {"a mark high in the gap", {it, boxedWord({{"s", s}})}, {{43, 20, 5, 12}}, "it\u2019s"},
        {"a kerned mark over the letter's box", {boxedWord({{"i", i}, {"t", {22, 24, 18, 36}}}), boxedWord({{"s", s}})},
         {{38, 20, 5, 12}}, "it\u2019s", {i, {22, 24, 14, 36}, s}},
        {"a mark the line model left out of a word", {boxedWord({{"i", i}, {"t", t}, {"s", s}})}, {{43, 20, 5, 12}}, "it\u2019s"},
        {"a mark kerned over the right of a letter of the word",
         {boxedWord({{"L", {10, 20, 24, 40}}, {"i", {38, 20, 8, 40}}, {"m", {50, 32, 24, 28}}})}, {{26, 20, 5, 12}}, "L\u2019im",
         {{10, 20, 6, 40}, {10, 54, 24, 6}, {38, 20, 8, 40}, {50, 32, 24, 28}}},
        {"a dot over the next letter, its stem under it",
         {boxedWord({{"L", {10, 20, 24, 40}}, {"i", {38, 20, 8, 40}}, {"m", {50, 32, 24, 28}}})}, {{28, 20, 6, 6}}, "Lim",
         {{10, 20, 6, 40}, {10, 54, 24, 6}, {29, 30, 4, 30}, {50, 32, 24, 28}}},
        {"an accent over the right of a letter is its own",
         {boxedWord({{"\u00E9", {10, 20, 24, 40}}, {"i", {38, 20, 8, 40}}, {"m", {50, 32, 24, 28}}})}, {{26, 20, 5, 12}},
         "\u00E9im", {{10, 32, 24, 28}, {38, 20, 8, 40}, {50, 32, 24, 28}}},
        {"nothing in the gap: a word space", {it, boxedWord({{"s", s}})}, {}, "it|s"},
        {"a mark on the baseline: a comma", {it, boxedWord({{"s", s}})}, {{43, 52, 5, 12}}, "it|s"},
        {"a dash at mid-height", {it, boxedWord({{"s", s}})}, {{40, 40, 12, 4}}, "it|s"},
        {"two marks: a double quote", {it, boxedWord({{"s", s}})}, {{40, 20, 5, 12}, {47, 20, 5, 12}}, "it|s"},
        {"a gap as wide as a line is tall", {it, boxedWord({{"n", n}})}, {{60, 20, 5, 12}}, "it|n"},
        {"a digit after the gap", {it, boxedWord({{"5", s}})}, {{43, 20, 5, 12}}, "it|5"},
        {"Han glyphs, a stroke high between them", {boxedWord({{"\u6587", {10, 20, 26, 40}}}), boxedWord({{"\u5B57", s}})},
         {{43, 20, 5, 12}}, "\u6587|\u5B57", {}, false},
        {"Cyrillic letters", {boxedWord({{"\u041F", i}, {"\u0430", t}}), boxedWord({{"\u043C", s}})}, {{43, 20, 5, 12}},
         "\u041F\u0430\u2019\u043C", {}, false},
        {"a mark the line model left out of a Cyrillic word", {boxedWord({{"\u041F", i}, {"\u0430", t}, {"\u043C", s}})},
         {{43, 20, 5, 12}}, "\u041F\u0430\u2019\u043C", {}, false},
        {"a round dot inside a Cyrillic word", {boxedWord({{"\u0431", i}, {"\u0456", t}, {"\u043B", s}})}, {{43, 20, 7, 7}},
         "\u0431\u0456\u043B", {}, false},
        {"a mark left out between Greek letters", {boxedWord({{"\u03B9", i}, {"\u03C4", t}, {"\u03C3", s}})}, {{43, 20, 5, 12}},
         "\u03B9\u03C4\u03C3", {}, false},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> marks = c.ink;
        marks.insert(marks.end(), c.letters.begin(), c.letters.end());
        // Boxes are drawn as ink only if the case gives no letters of its own; drawing both would
        // fill the very space in which the mark has to stand alone.
        for (const auto& w : c.words)
            for (const auto& sym : w.symbols)
                if (c.letters.empty()) marks.push_back(sym.box);
        const PixPtr gray = testing::inkBlocks(140, 80, marks);
        std::vector<RecognizedWord> words = c.words;
        Apostrophes::restore(words, gray.get(), c.latin);
        EXPECT_EQ(testing::labelText(words, "|"), c.expected) << c.name;
    }
}

TEST(ApostrophesTest, RestoresTheStemOfAnElidedL) {
    // "de" and a word after it on letters from y = 20 (ascenders) or y = 32 to a baseline at y = 60;
    // the elided "l" and its apostrophe stand between them, where the second word's first symbol is boxed.
    const PixelRect d{10, 20, 14, 40}, e{26, 32, 14, 28}, first{50, 20, 14, 40}, e2{70, 32, 14, 28}, m{86, 32, 18, 28};
    // Both lie in the columns of the first symbol's box, 50 to 64, with 3 px of white between the
    // stem's end at 57 and the mark at 60. That white column is what one wide letter lacks.
    const PixelRect stem{52, 20, 5, 40}, mark{60, 22, 4, 12};
    struct Case {
        const char* name;
        const char* read;                // the second word's first symbol
        std::vector<PixelRect> ink;      // in its columns
        const char* expected;
    };
    // The wrong first symbol is replaced by two, and the word stays apart from "de". A "P" or "?"
    // is kept when the ink is its own: the "P" is one block 12 px wide, the "?" a hook with a dot
    // below it. The stem must rise to the ascenders' top at y = 20, as one starting at 32 is
    // refused, and must be narrow, 5 px and not 20. The speck of one pixel must not count as
    // another mark.
    const std::vector<Case> cases = {
        {"the apostrophe read alone", "\u2019", {stem, mark}, "de|l\u2019em"},
        {"stem and apostrophe read as a capital", "P", {stem, mark}, "de|l\u2019em"},
        {"stem and apostrophe read as a question mark", "?", {stem, mark}, "de|l\u2019em"},
        {"a speck come apart from the apostrophe's tail", "\u2019", {stem, mark, {61, 36, 1, 1}}, "de|l\u2019em"},
        {"a capital's own ink", "P", {{52, 20, 12, 40}}, "de|Pem"},
        {"a question mark's own ink", "?", {{52, 20, 10, 26}, {55, 52, 4, 8}}, "de|?em"},
        {"no stem before the apostrophe", "\u2019", {mark}, "de|\u2019em"},
        {"a stem of x-height", "\u2019", {{52, 32, 5, 28}, mark}, "de|\u2019em"},
        {"a stem as wide as a round letter", "\u2019", {{42, 20, 20, 40}, {64, 22, 4, 12}}, "de|\u2019em"},
        {"a mark as low as a comma", "\u2019", {stem, {60, 50, 4, 12}}, "de|\u2019em"},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> marks = c.ink;
        // The box of the first symbol is left out of the ink, since its columns hold only what the
        // case draws there.
        marks.insert(marks.end(), {d, e, e2, m});
        const PixPtr gray = testing::inkBlocks(120, 80, marks);
        std::vector<RecognizedWord> words = {boxedWord({{"d", d}, {"e", e}}), boxedWord({{c.read, first}, {"e", e2}, {"m", m}})};
        Apostrophes::restore(words, gray.get(), true);
        EXPECT_EQ(testing::labelText(words, "|"), c.expected) << c.name;
    }
}

TEST(ApostrophesTest, AnApostropheReadStraightBetweenLatinLettersIsCurlyWhereItsInkLeans) {
    // "d", the apostrophe's glyph and a letter after it, on a baseline at y = 60.
    const PixelRect d{10, 20, 14, 40}, mark{27, 20, 8, 12}, e{40, 32, 14, 28};
    // The blocks step left going down, starting at x = 30, 29 and 28, which is the lean of a curly
    // apostrophe.
    const std::vector<PixelRect> comma = {{30, 20, 4, 4}, {29, 24, 4, 4}, {28, 28, 3, 4}};  // top right, tail left
    // Narrows from 4 px to 2 px around the same middle, x = 31, so it has no lean.
    const std::vector<PixelRect> wedge = {{29, 20, 4, 6}, {30, 26, 2, 6}};
    // The mirror of the comma: its blocks shift right going down, from x = 28 to 31.
    const std::vector<PixelRect> grave = {{28, 20, 4, 4}, {29, 24, 4, 4}, {31, 28, 3, 4}};
    // A square head, the tail hanging from its right and ending under its middle, or from its left.
    const std::vector<PixelRect> hooked = {{28, 20, 6, 4}, {31, 24, 3, 4}, {29, 28, 4, 4}};
    // Differs from the hook above only in the middle block, at x = 29 to 32 instead of 31 to 34.
    // Head and tip are the same in both, so comparing only the top with the bottom could not tell
    // them apart.
    const std::vector<PixelRect> hookedLeft = {{28, 20, 6, 4}, {29, 24, 3, 4}, {29, 28, 4, 4}};
    struct Case {
        const char* name;
        const char* read;   // the apostrophe's reading
        const char* after;  // the symbol after it
        std::vector<PixelRect> ink;
        const char* expected;
        bool latin = true;
        bool accentedCapital = false;  // a word "É" after, its accent high over the letters' top
    };
    // The reading alone does not decide: the same straight mark turns curly or stays by its ink.
    // In the accent case the leaning blocks are at x = 45 to 51, over the "e" and outside the
    // mark's box of 27 to 35, so they must not be taken for the apostrophe's own ink.
    const std::vector<Case> cases = {
        {"a leaning comma read straight", "'", "e", comma, "d\u2019e"},
        {"an accented capital on the line", "'", "e", comma, "d\u2019e|\u00C9", true, true},
        {"a leaning comma read as an opening quote", "\u2018", "e", comma, "d\u2019e"},
        {"a figure after it", "'", "8", comma, "d\u20198"},
        {"a tail hanging from the head's right", "'", "e", hooked, "d\u2019e"},
        {"a tail hanging from the head's left", "'", "e", hookedLeft, "d'e"},
        {"an upright wedge", "'", "e", wedge, "d'e"},
        {"a mark leaning left", "'", "e", grave, "d'e"},
        {"only an accent over the letter after", "'", "e", {{47, 20, 4, 4}, {46, 24, 4, 4}, {45, 28, 3, 4}}, "d'e"},
        {"a line of another script", "'", "e", comma, "d'e", false},
    };
    for (const auto& c : cases) {
        // Its top at y = 4 is 16 px above that of "d", while its foot is on the same baseline; so
        // tall a box must not upset where the other letters' top is taken to be.
        const PixelRect capital{58, 4, 14, 56};
        std::vector<PixelRect> letters{d, e};
        if (c.accentedCapital) letters.push_back(capital);
        // The boxed mark itself is not drawn, only the case's ink. The lists are joined by the
        // operator+ brought in from testing; vectors have none of their own.
        const PixPtr gray = testing::inkBlocks(80, 80, c.ink + letters);
        std::vector<RecognizedWord> words = {boxedWord({{"d", d}, {c.read, mark}, {c.after, e}})};
        if (c.accentedCapital) words.push_back(boxedWord({{"\u00C9", capital}}));
        Apostrophes::restore(words, gray.get(), c.latin);
        EXPECT_EQ(testing::labelText(words, "|"), c.expected) << c.name;
    }
}

TEST(ApostrophesTest, AnApostropheTouchingASmallLetterIsMeasuredAboveTheSmallLetters) {
    // "d", a "y" whose right arm the mark touches, the apostrophe's glyph and a letter after it,
    // on a baseline at y = 60, the small letters from y = 32.
    const PixelRect d{10, 20, 14, 40}, y{28, 32, 14, 36}, mark{39, 20, 7, 14};
    // The last block reaches y = 33 while the "y" starts at 32 and spans x = 28 to 42, so the two
    // share ink in one row. Above y = 32 the mark stands alone, and its lean can be seen there.
    const std::vector<PixelRect> comma = {{41, 20, 4, 4}, {40, 24, 4, 4}, {39, 28, 3, 5}};
    const std::vector<PixelRect> wedge = {{40, 20, 5, 6}, {41, 26, 3, 7}};
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        // Text and box are kept together because the box is both drawn as ink and given to the
        // word.
        Glyph after;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a leaning comma", comma, {"s", {48, 32, 14, 28}}, "dy\u2019s"},
        {"an upright wedge", wedge, {"s", {48, 32, 14, 28}}, "dy's"},
        // Above the small letters an ascender's stem would stand as alone as the mark.
        {"an ascender after it", comma, {"l", {48, 20, 6, 40}}, "dy'l"},
    };
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(80, 80, c.ink + std::vector<PixelRect>{d, y, c.after.box});
        std::vector<RecognizedWord> words = {boxedWord({{"d", d}, {"y", y}, {"'", mark}, {c.after.text, c.after.box}})};
        Apostrophes::restore(words, gray.get(), true);
        EXPECT_EQ(testing::labelText(words, "|"), c.expected) << c.name;
    }
}

// The wrong middle dot may stand at the end of one word, at the start of the next or inside a
// single one; all three must come out as one word.
TEST(ApostrophesTest, AMiddleDotReadAtTheTopOfLatinLettersIsAnApostrophe) {
    // "L" and "a" on a baseline at y = 60; the mark read as a middle dot is boxed between them.
    const PixelRect l{10, 20, 14, 40}, dot{27, 20, 8, 12}, a{40, 32, 14, 28};
    // The tail's tip is one pixel at y = 29, below an empty row at 28. It must not make the mark
    // count as two, unlike the double quote, whose strokes are both 8 px tall.
    const std::vector<PixelRect> comma = {{27, 20, 5, 8}, {26, 29, 1, 1}};  // a round head, its tail's tip a speck apart
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> ink;
        const char* expected;
        bool latin = true;
    };
    const auto before = boxedWord({{"L", l}, {"\u00B7", dot}}), after = boxedWord({{"a", a}});
    // The dot at mid-height spans y = 38 to 44, below the top of the small "a" at 32, and stays a
    // middle dot with its space.
    const std::vector<Case> cases = {
        {"a space after the dot", {before, after}, comma, "L\u2019a"},
        {"a space before the dot", {boxedWord({{"L", l}}), boxedWord({{"\u00B7", dot}, {"a", a}})}, comma, "L\u2019a"},
        {"inside one word", {boxedWord({{"L", l}, {"\u00B7", dot}, {"a", a}})}, comma, "L\u2019a"},
        {"a dot at mid-height", {before, after}, {{27, 38, 6, 6}}, "L\u00B7|a"},
        {"two marks: a double quote", {before, after}, {{26, 20, 4, 8}, {32, 20, 4, 8}}, "L\u00B7|a"},
        {"a line of another script", {before, after}, comma, "L\u00B7|a", false},
    };
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(80, 80, c.ink + std::vector<PixelRect>{l, a});
        std::vector<RecognizedWord> words = c.words;
        Apostrophes::restore(words, gray.get(), c.latin);
        EXPECT_EQ(testing::labelText(words, "|"), c.expected) << c.name;
    }
}

// These cases are settled by the letters on both sides, with no ink to look at: each side must be
// a Cyrillic letter. A digit after the mark, or no letter before it, leaves it as read.
TEST(ApostrophesTest, AStraightApostropheBetweenCyrillicLettersIsCurly) {
    struct Case {
        const char* name;
        std::vector<std::string> read;
        const char* expected;
    };
    const Case cases[] = {
        {"inside a Cyrillic word", {"\u043F'\u044F\u0442\u044C"}, "\u043F\u2019\u044F\u0442\u044C"},
        {"an opening quote inside a Cyrillic word", {"\u043F\u2018\u044F\u0442\u044C"}, "\u043F\u2019\u044F\u0442\u044C"},
        {"an opening quote before a Cyrillic word", {"\u2018\u043F\u0430"}, "\u2018\u043F\u0430"},
        {"inside a Latin word", {"it's"}, "it's"},
        {"a quote opening a Cyrillic word", {"'\u043F\u0430"}, "'\u043F\u0430"},
        {"between a Cyrillic letter and a digit", {"\u0437'5"}, "\u0437'5"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words = testing::spacedLabel(c.read);
        // Given no picture and no script flag, restore must do its work on the text alone.
        Apostrophes::restore(words, nullptr);
        EXPECT_EQ(testing::labelText(words), c.expected) << c.name;
    }
}

// A dropped word comes back if its glyphs are sure and its marks fit one of the accepted forms:
// one apostrophe between letters beside a kept word, quotes on both sides, or a sign before a
// figure.
TEST(ApostrophesTest, KeepsAWordDroppedForItsMarksThoughEveryGlyphIsSure) {
    struct Case {
        const char* name;
        float doubted;  // the confidence of the read's last glyph
        std::vector<std::string> read;
        // Indices into read, in rising order, so the kept list starts in reading order.
        std::vector<std::size_t> kept;  // words of `read` kept as sure
        const char* after;
    };
    // A confidence of 0.9 passes and 0.6 does not. An elided word needs a kept neighbour, as the
    // same word alone stays dropped, while a quoted word or a signed figure can come back alone.
    // The signed figure is refused, however, if another dropped word stands beside it. A comma
    // counts as a low opening quote only when a real quote closes the word.
    const std::vector<Case> cases = {
        {"after a kept word", 0.9f, {"Temps", "d'\u00E9cran"}, {0}, "Temps d'\u00E9cran"},
        {"between kept words, the curly mark", 0.9f, {"D\u00E9jeuner", "d\u2019\u00E9quipe", "le"}, {0, 2}, "D\u00E9jeuner d\u2019\u00E9quipe le"},
        {"opened by a quote", 0.9f, {"Paid", "\u201CLuca's", "Pizza\u201D"}, {0, 2}, "Paid \u201CLuca's Pizza\u201D"},
        {"a glyph in doubt", 0.6f, {"Temps", "d'\u00E9cran"}, {0}, "Temps"},
        {"no kept word beside it", 0.9f, {"d'\u00E9cran"}, {}, ""},
        {"no letters after the mark", 0.9f, {"Temps", "d'"}, {0}, "Temps"},
        {"two marks", 0.9f, {"Temps", "d''\u00E9cran"}, {0}, "Temps"},
        {"figures around the mark", 0.9f, {"Temps", "4'30"}, {0}, "Temps"},
        {"a quoted word alone", 0.9f, {"\u201EMorgenlauf'"}, {}, "\u201EMorgenlauf'"},
        {"a low quote read as a comma", 0.9f, {",Morgenlauf\""}, {}, ",Morgenlauf\""},
        {"a quoted word with a glyph in doubt", 0.6f, {"\u201EMorgenlauf\u201C"}, {}, ""},
        {"a quote on one side only", 0.9f, {"Morgenlauf\u201C"}, {}, ""},
        {"a comma on both sides", 0.9f, {",Morgenlauf,"}, {}, ""},
        {"a signed figure and its unit", 0.9f, {"\u20142\u00B0C"}, {}, "\u20142\u00B0C"},
        {"a dash before letters", 0.9f, {"\u2014Co"}, {}, ""},
        {"a signed figure in doubt", 0.6f, {"-24"}, {}, ""},
        {"a signed figure beside a sign dropped too", 0.9f, {"\u221215", "%"}, {}, ""},
    };
    for (const auto& c : cases) {
        auto all = testing::spacedLabel(c.read);
        // Only the last glyph of the last word is changed, and before the copies are made, so a
        // kept copy of that word carries the same confidence.
        all.back().symbols.back().confidence = c.doubted;
        std::vector<RecognizedWord> kept;
        for (std::size_t k : c.kept) kept.push_back(all[k]);
        // The word must return to its place in the reading and not at the end: with words 0 and 2
        // kept, the elided one has to come out between them.
        Apostrophes::keepSureMarkedWords(all, kept);
        EXPECT_EQ(testing::labelText(kept), c.after) << c.name;
    }
}

} // namespace
} // namespace kelvora::apostrophes_test
