/*
 * Checks how PunctuationInk corrects the punctuation of a recognised line from the words as read,
 * the detector's boxes for the marks, and a picture whose ink is drawn as plain blocks. The
 * helpers at the top build readings and the shapes of quote marks and figures, and each test walks
 * a table of its own, so no state passes from one test to another. A case's words are copied,
 * changed in place by PunctuationInk, then joined with a bar between words and compared with the
 * expected text. Cases that must change stand beside near misses that must not, so a rule made
 * looser or tighter shows on one side or the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/PunctuationInk.h"
#include "vision/text/RecognizedWord.h"
#include "EngineWords.h"

namespace kelvora::punctuation_ink_test {
namespace {

// A word whose symbols are its code points, with their boxes (the word's own when none).
RecognizedWord word(const std::string& text, const PixelRect& box, std::vector<PixelRect> symbols = {}) {
    RecognizedWord w;
    w.text = text;
    // The word's box is taken as given and not worked out from the symbols, so a case can make the
    // two disagree as a real reading may. The glyph boxed on a dot is such a case: its word runs
    // to x = 102, while its last symbol, {96, 13, 4, 4}, ends at x = 100.
    w.box = box;
    w.confidence = 0.9f;
    for (std::size_t i = 0, at = 0; i < text.size(); i = at) {
        // Starting one past `i` takes the first byte untested, so the loop moves on whatever that
        // byte is. The bytes after it belong to the same character while their top two bits are
        // 10, and the length check stops the scan at the end of the text.
        at = i + 1;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        // Before the push, the size of `w.symbols` is the index of the current code point, which
        // picks its box. A list that is not empty therefore needs at least one box per code point,
        // or it is read past its end; extra boxes are ignored. Boxes go in reading order, not left
        // to right: a bet, a dash and a "9" have theirs at x = 38, 20 and 0.
        w.symbols.push_back({text.substr(i, at - i), symbols.empty() ? box : symbols[w.symbols.size()], 0.9f});
    }
    return w;
}

// Quote marks 9 px tall at (x, y): a "9" has its head at the top right and its tail down to the
// left, a "6" the other way up; a straight mark is an upright bar.
std::vector<PixelRect> nine(int x, int y) { return {{x + 2, y, 4, 4}, {x, y + 4, 3, 5}}; }
// A 6 is the 9 after half a turn inside the same cell, 6 px wide and 9 px tall: the head moves
// from (2, 0) to (0, 5) and the tail from (0, 4) to (3, 0). Outer size cannot tell the two apart,
// only the end where the wide block sits. Two marks set 8 px apart leave 2 px between them and
// span 14 px, the width of double quote boxes such as {76, 10, 14, 9}.
std::vector<PixelRect> six(int x, int y) { return {{x + 3, y, 3, 5}, {x, y + 5, 4, 4}}; }
// As tall as the curly marks but equally wide from top to bottom, so it has no head to make it a 6
// or a 9. The cases set it one pixel inside the symbol's box, at x = 77 for a box that starts at
// 76.
std::vector<PixelRect> bar(int x, int y) { return {{x, y, 3, 9}}; }

// A figure 18 px wide and 30 px tall at `x`, drawn as its outline.
std::vector<PixelRect> figure(int x) { return {{x, 0, 18, 3}, {x, 0, 3, 30}, {x + 15, 0, 3, 30}, {x, 27, 18, 3}}; }

// A Thai letter read with its marks as one symbol ("รู่"), boxed on the letter's body.
RecognizedWord cluster(const std::string& text, const PixelRect& box) {
    // word() would split such a text into a letter and two marks, three symbols. Here its three
    // code points, nine bytes, stay in one symbol that has the word's own box, so the symbol boxes
    // give no hint of a mark standing outside. In the case that uses it the box ends at x = 44,
    // while the tone mark's glyph box, {41, 8, 8, 8}, reaches x = 49.
    RecognizedWord w;
    w.text = text;
    w.box = box;
    w.confidence = 0.9f;
    w.symbols.push_back({text, box, 0.9f});
    return w;
}
using testing::operator+;

// Neighbouring cases often differ by one measure. Between figures 18 px wide, a stroke of 18 px is
// expected as an en dash, one of 9 px stays a hyphen, and an em dash of 36 px, two figures long,
// stays as read. In the same way three dots in a row after "ab" become an ellipsis, while two
// leave the stop alone. When a limit changes, look at the cases on both sides of it.
TEST(PunctuationInkTest, TellsPunctuationByItsInk) {
    // Lines 30 px tall; digits 18 px wide.
    const PixelRect han{0, 0, 30, 30}, letterA{2, 20, 14, 20}, letterB{18, 10, 14, 30};
    // The quote cases are laid out round these two letters, which stand from y = 10 to y = 40. A
    // low quote from y = 32 to 41 sits at their foot, and a high one from y = 10 to 19 hangs at
    // their top. The quotes' coordinates are written out in the cases, so moving a letter means
    // moving the marks' ink and boxes with it.
    const PixelRect k{40, 10, 14, 30}, n{56, 10, 14, 30};
    // The corner brackets are placed against these two syllables. The closing one, a bar {104, 37,
    // 10, 3} and a stem {111, 22, 3, 18}, starts 2 px after hangulB ends at x = 102 and shares its
    // bottom edge at y = 40. The opening one has its bar at the top, y = 10, and its stem on the
    // left, so the corner where bar and stem meet tells the two apart.
    const PixelRect hangulA{40, 10, 30, 30}, hangulB{72, 10, 30, 30};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        // Boxes of the marks, which need not part the ink as the symbols do. A lone dash drawn as
        // {22, 16, 18, 3} has the box {21, 15, 20, 5}, one pixel wider on each side, but where the
        // dash runs into the figure after it one box, {21, 0, 39, 30}, holds both up to x = 60. An
        // empty list leaves the case to the reading and the ink.
        std::vector<PixelRect> glyphs;
        std::vector<PixelRect> ink;  // the screenshot's marks; none: no screenshot
        const char* expected;
    };
    // Distance decides some cases where the shape is the same. After a glyph that ends at x = 30,
    // an 18 px dash at x = 34 becomes an en dash, but at x = 44, 14 px off, it stays a minus. The
    // words "ab" and "Kn" stand 8 px apart, from x = 32 to 40; dots 8 px after "Kn", at x = 78,
    // become a word of their own, and dots 3 px after it, at x = 73, end the word.
    const std::vector<Case> cases = {
        {"range dash set tight after a glyph",
         {word("日", han), word("\u22127", {34, 0, 40, 30}, {{34, 14, 18, 3}, {56, 0, 18, 30}})},
         {han, {34, 13, 18, 4}, {56, 0, 18, 30}}, {}, "日|\u20137"},
        {"short dash set tight is a hyphen",
         {word("日", han), word("\u22127", {34, 0, 31, 30}, {{34, 14, 9, 3}, {47, 0, 18, 30}})},
         {han, {34, 14, 9, 3}, {47, 0, 18, 30}}, {}, "日|-7"},
        // The engine's box of the "7" stretches over the syllable after it, whose mark is no
        // figure's: the "3" measures the dash.
        {"range dash set tight after a syllable",
         {word("3일", {0, 0, 48, 30}, {{0, 0, 16, 30}, {18, 0, 30, 30}}),
          word("−7일", {52, 0, 66, 30}, {{52, 14, 14, 3}, {70, 0, 40, 30}, {100, 0, 18, 30}})},
         {{0, 0, 16, 30}, {18, 0, 30, 30}, {51, 13, 16, 4}, {70, 0, 16, 30}, {88, 0, 30, 30}}, {}, "3일|–7일"},
        {"short dash set tight after a syllable is a hyphen",
         {word("3일", {0, 0, 48, 30}, {{0, 0, 16, 30}, {18, 0, 30, 30}}),
          word("−7일", {52, 0, 66, 30}, {{52, 14, 7, 3}, {70, 0, 40, 30}, {100, 0, 18, 30}})},
         {{0, 0, 16, 30}, {18, 0, 30, 30}, {51, 14, 9, 3}, {70, 0, 16, 30}, {88, 0, 30, 30}}, {}, "3일|-7일"},
        {"minus a word space apart stays",
         {word("日", han), word("\u22127", {44, 0, 40, 30}, {{44, 14, 18, 3}, {66, 0, 18, 30}})},
         {han, {44, 13, 18, 4}, {66, 0, 18, 30}}, {}, "日|\u22127"},
        {"hyphen before a number's ending read long",
         {word("1\u2013\u0439", {0, 0, 56, 30}, {{0, 0, 18, 30}, {20, 14, 9, 3}, {31, 8, 16, 22}})},
         {{0, 0, 18, 30}, {20, 14, 9, 3}, {31, 8, 16, 22}}, {}, "1-\u0439"},
        {"hyphen after a narrow one",
         {word("1\u2013\u0439", {0, 0, 46, 30}, {{0, 0, 6, 30}, {10, 14, 9, 3}, {21, 8, 16, 22}})},
         {{0, 0, 6, 30}, {10, 14, 9, 3}, {21, 8, 16, 22}}, {}, "1-\u0439"},
        {"bold hyphen before a number's ending read long",
         {word("1\u2013\u0439", {0, 0, 50, 30}, {{0, 0, 18, 30}, {20, 12, 13, 7}, {35, 8, 15, 22}})},
         {{0, 0, 18, 30}, {20, 12, 13, 7}, {35, 8, 15, 22}}, {}, "1-\u0439"},
        {"square mark before a number's ending is no dash",
         {word("1\u2013\u0439", {0, 0, 44, 30}, {{0, 0, 18, 30}, {20, 12, 7, 7}, {29, 8, 15, 22}})},
         {{0, 0, 18, 30}, {20, 12, 7, 7}, {29, 8, 15, 22}}, {}, "1\u2013\u0439"},
        {"en dash before letters stays",
         {word("1\u2013\u0439", {0, 0, 65, 30}, {{0, 0, 18, 30}, {20, 14, 18, 3}, {40, 8, 16, 22}})},
         {{0, 0, 18, 30}, {20, 14, 18, 3}, {40, 8, 16, 22}}, {}, "1\u2013\u0439"},
        // Right to left: a bet, the dash, then the figure it governs.
        {"hyphen after a Hebrew prefix read long",
         {word("\u05D1\u20139", {0, 0, 56, 30}, {{38, 8, 18, 22}, {20, 14, 9, 3}, {0, 0, 18, 30}})},
         {{0, 0, 18, 30}, {20, 14, 9, 3}, {38, 8, 18, 22}}, {}, "\u05D1-9"},
        {"en dash after a Hebrew letter stays",
         {word("\u05D1\u20139", {0, 0, 65, 30}, {{47, 8, 18, 22}, {22, 14, 18, 3}, {0, 0, 18, 30}})},
         {{0, 0, 18, 30}, {22, 14, 18, 3}, {47, 8, 18, 22}}, {}, "\u05D1\u20139"},
        // Letters and stops 30 px high, the figure after them 18 px wide.
        {"dash between two abbreviations as wide as a figure",
         {word("ab.-ab.", {2, 10, 92, 30}, {letterA, letterB, {34, 36, 4, 4}, {40, 26, 16, 3}, {58, 20, 14, 20}, {74, 10, 14, 30}, {90, 36, 4, 4}}),
          word("9", {110, 10, 18, 30})},
         {letterA, letterB, {34, 36, 4, 4}, {40, 26, 16, 3}, {58, 20, 14, 20}, {74, 10, 14, 30}, {90, 36, 4, 4}, {110, 10, 18, 30}}, {},
         "ab.\u2013ab.|9"},
        {"hyphen between two abbreviations stays",
         {word("ab.-ab.", {2, 10, 85, 30}, {letterA, letterB, {34, 36, 4, 4}, {40, 26, 9, 3}, {51, 20, 14, 20}, {67, 10, 14, 30}, {83, 36, 4, 4}}),
          word("9", {110, 10, 18, 30})},
         {letterA, letterB, {34, 36, 4, 4}, {40, 26, 9, 3}, {51, 20, 14, 20}, {67, 10, 14, 30}, {83, 36, 4, 4}, {110, 10, 18, 30}}, {},
         "ab.-ab.|9"},
        // Figures 18 px wide; the dash's ink on the screenshot, the detector's marks may join it
        // to the figure after.
        {"hyphen between two figures as long as an en dash",
         {word("2-4", {0, 0, 60, 30}, {{0, 0, 18, 30}, {22, 16, 18, 3}, {42, 0, 18, 30}})},
         {{0, 0, 18, 30}, {21, 15, 20, 5}, {42, 0, 18, 30}}, figure(0) + figure(42) + std::vector{PixelRect{22, 16, 18, 3}}, "2\u20134"},
        {"range dash run into the figure after it",
         {word("2-4", {0, 0, 60, 30}, {{0, 0, 18, 30}, {22, 16, 18, 3}, {42, 0, 18, 30}})}, {{0, 0, 18, 30}, {21, 0, 39, 30}},
         figure(0) + figure(42) + std::vector{PixelRect{22, 16, 20, 3}}, "2\u20134"},
        {"em dash read for a range after a stop",
         {word("2.\u20144", {0, 0, 68, 30}, {{0, 0, 18, 30}, {20, 26, 4, 4}, {28, 16, 18, 3}, {50, 0, 18, 30}})},
         {{0, 0, 18, 30}, {20, 26, 4, 4}, {27, 15, 20, 5}, {50, 0, 18, 30}},
         figure(0) + figure(50) + std::vector{PixelRect{20, 26, 4, 4}, PixelRect{28, 16, 18, 3}}, "2.\u20134"},
        {"hyphen between two figures stays", {word("2-4", {0, 0, 51, 30}, {{0, 0, 18, 30}, {22, 16, 9, 3}, {33, 0, 18, 30}})},
         {{0, 0, 18, 30}, {21, 15, 11, 5}, {33, 0, 18, 30}}, figure(0) + figure(33) + std::vector{PixelRect{22, 16, 9, 3}}, "2-4"},
        {"em dash as long as two figures stays",
         {word("2\u20144", {0, 0, 80, 30}, {{0, 0, 18, 30}, {22, 16, 36, 3}, {62, 0, 18, 30}})},
         {{0, 0, 18, 30}, {21, 15, 38, 5}, {62, 0, 18, 30}}, figure(0) + figure(62) + std::vector{PixelRect{22, 16, 36, 3}}, "2\u20144"},
        {"a figure's slanted stroke is no dash",
         {word("7-4", {0, 0, 62, 30}, {{0, 0, 18, 30}, {22, 10, 20, 15}, {44, 0, 18, 30}})}, {{0, 0, 18, 30}, {21, 0, 41, 30}},
         figure(0) + figure(44) + std::vector{PixelRect{22, 10, 5, 3}, PixelRect{27, 13, 5, 3}, PixelRect{32, 16, 5, 3}, PixelRect{37, 19, 5, 3}}, "7-4"},
        {"ellipsis read as a stop",
         {word("ab.", {0, 0, 50, 30}, {{0, 10, 14, 20}, {16, 0, 14, 30}, {33, 25, 16, 5}})},
         {{0, 10, 14, 20}, {16, 0, 14, 30}, {33, 25, 4, 4}, {39, 25, 4, 4}, {45, 25, 4, 4}}, {}, "ab\u2026"},
        {"ellipsis read as a bar", {word("入一", {0, 0, 50, 30}, {han, {34, 12, 16, 6}})},
         {han, {32, 13, 4, 4}, {38, 13, 4, 4}, {44, 13, 4, 4}}, {}, "入\u2026"},
        // The engine set the last glyph's box on the first dot, the glyph before's over both.
        {"glyph before the dots boxed on a dot",
         {word("入口", {0, 0, 102, 30}, {{0, 0, 60, 30}, {96, 13, 4, 4}})},
         {han, {32, 0, 30, 30}, {64, 0, 30, 30}, {96, 13, 4, 4}, {102, 13, 4, 4}, {108, 13, 4, 4}}, {}, "入口\u2026"},
        {"dots read as a bar after glyphs at their pitch",
         {word("入口一", {0, 0, 84, 30}, {han, {32, 0, 30, 30}, {64, 12, 16, 6}})},
         {han, {32, 0, 30, 30}, {64, 13, 4, 4}, {70, 13, 4, 4}, {76, 13, 4, 4}}, {}, "入口\u2026"},
        {"ellipsis read as nothing under the last glyph's box", {word("入口", {0, 0, 66, 30}, {han, {32, 0, 34, 30}})},
         {han, {32, 0, 30, 30}, {64, 13, 4, 4}, {70, 13, 4, 4}, {76, 13, 4, 4}}, {}, "入口\u2026"},
        {"two stops stay", {word("ab.", {0, 0, 44, 30}, {{0, 10, 14, 20}, {16, 0, 14, 30}, {33, 25, 10, 5}})},
         {{0, 10, 14, 20}, {16, 0, 14, 30}, {33, 25, 4, 4}, {39, 25, 4, 4}}, {}, "ab."},
        // Right to left: an Arabic word's ellipsis ends it at its left; the dots of a heavy "تتبع"
        // in a row over its teeth, and of "بيتزا" under its first letters, have letters past them.
        {"ellipsis read as a stop after Arabic letters",
         {word("\u062A\u0643\u062A\u0628.", {20, 10, 80, 30}, {{84, 10, 16, 30}, {70, 10, 14, 30}, {56, 10, 14, 30}, {40, 10, 16, 30}, {20, 34, 16, 5}})},
         {{40, 10, 60, 30}, {20, 34, 4, 4}, {26, 34, 4, 4}, {32, 34, 4, 4}}, {}, "\u062A\u0643\u062A\u0628\u2026"},
        {"dots over Arabic teeth stay letters",
         {word("\u062A\u062A\u0628\u0639", {0, 2, 60, 38}, {{36, 2, 24, 38}, {0, 2, 60, 38}, {20, 2, 16, 38}, {0, 2, 20, 38}})},
         {{0, 14, 60, 26}, {38, 4, 4, 4}, {44, 4, 4, 4}, {50, 4, 4, 4}}, {}, "\u062A\u062A\u0628\u0639"},
        {"dots under Arabic letters stay letters",
         {word("\u0628\u064A\u062A\u0632\u0627", {0, 2, 60, 38}, {{48, 2, 12, 38}, {36, 2, 12, 38}, {0, 2, 48, 38}, {14, 2, 10, 38}, {0, 2, 8, 38}})},
         {{0, 2, 60, 30}, {36, 34, 4, 4}, {42, 34, 4, 4}, {48, 34, 4, 4}}, {}, "\u0628\u064A\u062A\u0632\u0627"},
        {"ellipsis left out of the line", {word("ab", {2, 10, 30, 30}, {letterA, letterB})}, {letterA, letterB},
         {letterA, letterB, {36, 36, 4, 4}, {42, 36, 4, 4}, {48, 36, 4, 4}}, "ab\u2026"},
        {"ellipsis left out after a Thai letter's mark", {word("\u0E23\u0E48", {2, 10, 30, 30}, {letterB, {20, 2, 8, 6}})},
         {letterB}, {letterB, {36, 36, 4, 4}, {42, 36, 4, 4}, {48, 36, 4, 4}}, "\u0E23\u0E48\u2026"},
        // Thai letters read a word apiece, 20 px bodies: the dots are told against the marks' height too.
        {"ellipsis read as nothing after Thai letters read one by one",
         {word("\u0E01", {2, 20, 20, 20}), word("\u0E01", {24, 20, 20, 20}),
          word("\u0E23\u0E48", {46, 8, 20, 32}, {{46, 20, 20, 20}, {56, 8, 8, 8}})},
         {{2, 20, 20, 20}, {24, 20, 20, 20}, {46, 8, 20, 32}, {67, 32, 8, 8}, {78, 32, 8, 8}, {89, 32, 8, 8}}, {},
         "\u0E01|\u0E01|\u0E23\u0E48\u2026"},
        // Read with its marks as one symbol, the letter's tone mark standing past the word's box.
        {"ellipsis read as nothing after a Thai mark past the word's box",
         {word("\u0E01", {2, 20, 20, 20}), cluster("\u0E23\u0E39\u0E48", {24, 8, 20, 34})},
         {{2, 20, 20, 20}, {24, 20, 20, 20}, {30, 42, 6, 6}, {41, 8, 8, 8}, {50, 32, 8, 8}, {61, 32, 8, 8}, {72, 32, 8, 8}}, {},
         "\u0E01|\u0E23\u0E39\u0E48\u2026"},
        {"ellipsis a word space off the line's only word is a word of its own", {word("Kn", {40, 10, 30, 30}, {k, n})},
         {k, n, {82, 36, 4, 4}, {88, 36, 4, 4}, {94, 36, 4, 4}}, {}, "Kn|\u2026"},
        {"ellipsis set as far off as the line's words is a word of its own",
         {word("ab", {2, 10, 30, 30}, {letterA, letterB}), word("Kn", {40, 10, 30, 30}, {k, n})},
         {letterA, letterB, k, n, {78, 36, 4, 4}, {84, 36, 4, 4}, {90, 36, 4, 4}}, {}, "ab|Kn|\u2026"},
        {"ellipsis set closer than the line's words ends the last one",
         {word("ab", {2, 10, 30, 30}, {letterA, letterB}), word("Kn", {40, 10, 30, 30}, {k, n})},
         {letterA, letterB, k, n, {73, 36, 4, 4}, {79, 36, 4, 4}, {85, 36, 4, 4}}, {}, "ab|Kn\u2026"},
        {"dots far after the line stay", {word("ab", {2, 10, 30, 30}, {letterA, letterB})}, {letterA, letterB},
         {letterA, letterB, {60, 36, 4, 4}, {66, 36, 4, 4}, {72, 36, 4, 4}}, "ab"},
        {"exclamation mark read as its dot, the letter before in its box",
         {word("ab.", {2, 10, 39, 30}, {letterA, letterB, {18, 10, 23, 30}})},
         {letterA, letterB, {36, 34, 4, 4}}, {letterA, letterB, {36, 10, 4, 20}, {36, 34, 4, 4}}, "ab!"},
        {"stop after a tall letter stays", {word("ab.", {2, 10, 39, 30}, {letterA, letterB, {35, 33, 6, 6}})},
         {letterA, letterB, {36, 34, 4, 4}}, {letterA, letterB, {36, 34, 4, 4}}, "ab."},
        {"low quote read as a comma opens the word it hugs",
         {word(",", {20, 32, 14, 9}), word("Kn", {40, 10, 30, 30}, {k, n})}, {}, nine(20, 32) + nine(28, 32) + std::vector{k, n},
         "\u201EKn"},
        {"low quote read as two commas", {word(",,Kn", {20, 10, 50, 30}, {{20, 32, 6, 9}, {28, 32, 6, 9}, k, n})}, {},
         nine(20, 32) + nine(28, 32) + std::vector{k, n}, "\u201EKn"},
        {"two commas high on the line stay", {word(",,Kn", {20, 10, 50, 30}, {{20, 10, 6, 9}, {28, 10, 6, 9}, k, n})}, {},
         nine(20, 10) + nine(28, 10) + std::vector{k, n}, ",,Kn"},
        {"high 6 closes a German quote", {word("Kn\u201D", {40, 10, 50, 30}, {k, n, {76, 10, 14, 9}})}, {},
         six(76, 10) + six(84, 10) + std::vector{k, n}, "Kn\u201C"},
        {"high 9 read straight", {word("Kn\"", {40, 10, 50, 30}, {k, n, {76, 10, 14, 9}})}, {},
         nine(76, 10) + nine(84, 10) + std::vector{k, n}, "Kn\u201D"},
        {"straight quote stays", {word("Kn\"", {40, 10, 50, 30}, {k, n, {76, 10, 14, 9}})}, {},
         bar(77, 10) + bar(85, 10) + std::vector{k, n}, "Kn\""},
        {"a low quote closes with a high 6 read as a 9",
         {word("\u201EKn\u201D", {20, 10, 70, 30}, {{20, 32, 14, 9}, k, n, {76, 10, 14, 9}})}, {},
         nine(20, 32) + nine(28, 32) + std::vector{k, n} + nine(76, 10) + nine(84, 10), "\u201EKn\u201C"},
        {"a low quote's closing 6 read as one mark", {word("\u201EKn\u2019", {20, 10, 64, 30}, {{20, 32, 14, 9}, k, n, {76, 10, 6, 9}})},
         {}, {}, "\u201EKn\u201C"},
        {"an apostrophe inside a low quote stays",
         {word("\u201EKn\u2019", {20, 10, 64, 30}, {{20, 32, 14, 9}, k, n, {76, 10, 6, 9}}),
          word("Kn\u201C", {100, 10, 50, 30}, {{100, 10, 14, 30}, {116, 10, 14, 30}, {136, 10, 14, 9}})},
         {}, {}, "\u201EKn\u2019|Kn\u201C"},
        {"a low quote's closing 6 read as two quotes", {word("\u201EKn\u201C\u201C", {20, 10, 70, 30}, {{20, 32, 14, 9}, k, n, {76, 10, 6, 9}, {84, 10, 6, 9}})},
         {}, {}, "\u201EKn\u201C"},
        {"a single quote closed inside a low quote stays",
         {word("\u201EKn\u2018\u201C", {20, 10, 76, 30}, {{20, 32, 14, 9}, k, n, {76, 10, 6, 9}, {84, 10, 14, 9}})}, {}, {},
         "\u201EKn\u2018\u201C"},
        {"a closing 9 with no low quote stays", {word("Kn\u201D", {40, 10, 50, 30}, {k, n, {76, 10, 14, 9}})}, {}, {}, "Kn\u201D"},
        {"double quote read as a single one, boxed on one mark",
         {word("\u2018Kn", {28, 10, 42, 30}, {{28, 10, 6, 9}, k, n})}, {}, six(20, 10) + six(28, 10) + std::vector{k, n},
         "\u201CKn"},
        {"single quote stays", {word("\u2018Kn", {28, 10, 42, 30}, {{28, 10, 6, 9}, k, n})}, {},
         six(28, 10) + std::vector{k, n}, "\u2018Kn"},
        {"single quote read as a double one", {word("\u201CKn", {28, 10, 42, 30}, {{28, 10, 6, 9}, k, n})}, {},
         six(28, 10) + std::vector{k, n}, "\u2018Kn"},
        {"double quote whose second mark runs into the letter after it stays",
         {word("\u201CKn", {28, 10, 42, 30}, {{28, 10, 6, 9}, k, n})}, {}, six(28, 10) + std::vector{PixelRect{35, 10, 14, 30}, n},
         "\u201CKn"},
        {"closing single quote read as a grave accent", {word("Kn`", {40, 10, 42, 30}, {k, n, {76, 10, 6, 9}})}, {},
         nine(76, 10) + std::vector{k, n}, "Kn\u2019"},
        {"straight single quote stays", {word("Kn'", {40, 10, 42, 30}, {k, n, {76, 10, 6, 9}})}, {},
         bar(77, 10) + std::vector{k, n}, "Kn'"},
        {"apostrophe beside an accented letter stays",
         {word("Kn\u2019\u00E9", {40, 10, 58, 30}, {k, n, {72, 10, 6, 9}, {80, 10, 14, 30}})}, {},
         nine(72, 10) + std::vector{k, n, PixelRect{82, 10, 5, 8}, PixelRect{80, 20, 14, 20}}, "Kn\u2019\u00E9"},
        {"a 6 after a Hebrew letter opens a quote",
         {word("\u05DC\u05F4\u05DE", {40, 10, 68, 30}, {k, {76, 10, 14, 9}, {94, 10, 14, 30}})}, {},
         six(76, 10) + six(84, 10) + std::vector{k, PixelRect{94, 10, 14, 30}}, "\u05DC\u201C\u05DE"},
        {"gershayim stays", {word("\u05E1\u05D4\u05F4\u05DB", {24, 10, 84, 30}, {{24, 10, 14, 30}, k, {76, 10, 14, 9}, {94, 10, 14, 30}})},
         {}, nine(76, 10) + nine(84, 10) + std::vector{PixelRect{24, 10, 14, 30}, k, PixelRect{94, 10, 14, 30}},
         "\u05E1\u05D4\u05F4\u05DB"},
        // A quotation's marks paired by the reading alone.
        {"straight mark closing a high curly quote", {word("\u201CKn", {20, 10, 50, 30}), word("Kn\"", {80, 10, 50, 30})}, {}, {},
         "\u201CKn|Kn\u201D"},
        {"single mark opening a quote closed by a double one", {word("\u2018Kn", {20, 10, 50, 30}), word("Kn\u201D", {80, 10, 50, 30})},
         {}, {}, "\u201CKn|Kn\u201D"},
        {"straight mark opening a quote closed by a curly one", {word("\"Kn\u201D", {20, 10, 70, 30})}, {}, {}, "\u201CKn\u201D"},
        {"apostrophe inside a quote closes nothing", {word("\u201CKn\u2019n", {20, 10, 70, 30}), word("Kn\"", {100, 10, 50, 30})}, {}, {},
         "\u201CKn\u2019n|Kn\u201D"},
        {"closing single quote ends a quotation of its own",
         {word("\u201CKn", {20, 10, 50, 30}), word("\u2018Kn\u2019", {80, 10, 50, 30}), word("Kn\"", {140, 10, 50, 30})}, {}, {},
         "\u201CKn|\u2018Kn\u2019|Kn\""},
        {"straight marks on both sides stay", {word("\"Kn\"", {20, 10, 70, 30})}, {}, {}, "\"Kn\""},
        {"a quote of Cyrillic letters keeps its marks", {word("\u201C\u0414\u043D\"", {20, 10, 70, 30})}, {}, {},
         "\u201C\u0414\u043D\""},
        // Corner brackets 18 px tall in a line of Hangul 30 px tall, told by where the bar
        // and the stem stand.
        {"opening corner bracket read as an exclamation mark",
         {word("!\uAC00\uB098", {26, 10, 76, 30}, {{26, 10, 10, 30}, hangulA, hangulB})}, {},
         {{26, 10, 10, 3}, {26, 10, 3, 18}, hangulA, hangulB}, "\u300C\uAC00\uB098"},
        {"closing corner bracket left out", {word("\uAC00\uB098", {40, 10, 62, 30}, {hangulA, hangulB})}, {},
         {hangulA, hangulB, {104, 37, 10, 3}, {111, 22, 3, 18}}, "\uAC00\uB098\u300D"},
        {"closing corner bracket left out under the box of the glyph before",
         {word("\uAC00\uB098", {40, 10, 76, 30}, {hangulA, {72, 10, 44, 30}})}, {},
         {hangulA, hangulB, {104, 37, 10, 3}, {111, 22, 3, 18}}, "\uAC00\uB098\u300D"},
        {"closing corner bracket left out, the glyph before boxed half over it",
         {word("\u300C\uAC00\uB098", {26, 10, 88, 30}, {{26, 10, 10, 18}, hangulA, {86, 10, 28, 30}})}, {},
         {{26, 10, 10, 3}, {26, 10, 3, 18}, hangulA, hangulB, {104, 37, 10, 3}, {111, 22, 3, 18}}, "\u300C\uAC00\uB098\u300D"},
        {"a stroke of that shape under a glyph's box with no bracket to close",
         {word("\uAC00\uB098", {40, 10, 74, 30}, {hangulA, {86, 10, 28, 30}})}, {},
         {hangulA, hangulB, {104, 37, 10, 3}, {111, 22, 3, 18}}, "\uAC00\uB098"},
        {"a glyph's stroke of that shape under another stays", {word("\uAC00\uB098", {40, 10, 76, 30}, {hangulA, {72, 10, 44, 30}})},
         {}, {hangulA, hangulB, {102, 12, 14, 3}, {104, 37, 10, 3}, {111, 22, 3, 18}}, "\uAC00\uB098"},
        {"a letter with its stem at the other side stays",
         {word("\u3134\uAC00\uB098", {26, 10, 76, 30}, {{26, 10, 10, 30}, hangulA, hangulB})}, {},
         {{26, 10, 3, 18}, {26, 25, 10, 3}, hangulA, hangulB}, "\u3134\uAC00\uB098"},
        {"square bracket stays", {word("[\uAC00\uB098", {26, 10, 76, 30}, {{26, 10, 10, 30}, hangulA, hangulB})}, {},
         {{26, 10, 10, 3}, {26, 10, 3, 18}, {26, 25, 10, 3}, hangulA, hangulB}, "[\uAC00\uB098"},
        {"a Latin line keeps its marks", {word("!Kn", {26, 10, 44, 30}, {{26, 10, 10, 30}, k, n})}, {},
         {{26, 10, 10, 3}, {26, 10, 3, 18}, k, n}, "!Kn"},
    };
    for (const auto& c : cases) {
        // The table is const and the calls below rewrite the words in place, so each case works on
        // a copy.
        auto words = c.words;
        PixPtr gray;
        // Without ink no picture is drawn and `gray` stays empty, which is how a line without a
        // screenshot is tested. Those cases must be settled by the text and the boxes, and where
        // the marks are empty too, as for quotes paired across words, by the reading. On the 200
        // by 60 px picture, ink that reaches x = 114 and y = 41 still has blank space round it.
        if (!c.ink.empty()) gray = testing::inkBlocks(200, 60, c.ink);
        // The last argument is left at its default here; the guillemet test below passes it
        // explicitly, since its outcome depends on it.
        PunctuationInk::mend(words, c.glyphs, gray.get());
        // This runs on the words as mend() left them, so the expected text is the outcome of both
        // passes. A case that must stay unchanged has to get through both, and a failure does not
        // by itself say which pass altered the text. To find out, compare the words between the
        // two calls.
        PunctuationInk::restoreFigureRangeDashes(words, gray.get());
        // The name is printed on failure, and EXPECT_EQ lets the loop go on, so one run lists
        // every case that fails.
        EXPECT_EQ(testing::labelText(words, "|"), c.expected) << c.name;
    }
}


// A middle dot told on the screenshot, where the detector's marks mislead: it joins a dot set
// close to a letter to it, sheds a dot it finds too small, and joins a colon's lower dot to the
// digit after it. Capitals and digits 30 px tall, 18 wide.
TEST(PunctuationInkTest, TakesAGuillemetOpeningAWordOnALatinLineForALowQuoteByItsInk) {
    // Letters 30 px tall from y = 10; a low quote's two marks stand on their baseline.
    const PixelRect k{40, 10, 14, 30}, n{56, 10, 14, 30};
    // One reading serves all the cases, so only the ink and the script flag can change the
    // outcome. The guillemet's box is {20, 32, 14, 9}, at the foot of the letters, even in the
    // case whose ink stands halfway up; the box alone would give the wrong answer there, and the
    // ink has to decide.
    const RecognizedWord read = word("\u00BBKn\"", {20, 10, 70, 30}, {{20, 32, 14, 9}, k, n, {76, 10, 14, 9}});
    const std::vector<PixelRect> closing = six(76, 10) + six(84, 10) + std::vector{k, n};
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        // The first and last cases have the same ink and differ only in this flag, so together
        // they show that marks on the baseline are not enough: the line must be Latin as well.
        bool latinLine;
        const char* expected;
    };
    // The first two cases share the flag and differ in height. The low quote's marks run from y =
    // 32 to 41, across the letters' foot at y = 40, while the guillemet's run from y = 20 to 30
    // and end 10 px above it.
    const std::vector<Case> cases = {
        {"two marks on the baseline, the quote closed by a high 6", nine(20, 32) + nine(28, 32) + closing, true, "\u201EKn\u201C"},
        {"a guillemet's marks halfway up stay", std::vector<PixelRect>{{20, 20, 6, 10}, {28, 20, 6, 10}} + closing, true, "\u00BBKn\u201C"},
        {"a line of another script keeps it", nine(20, 32) + nine(28, 32) + closing, false, "\u00BBKn\u201C"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words = {read};
        const PixPtr gray = testing::inkBlocks(200, 60, c.ink);
        // No detector marks are passed, so the low quote has to be found from the reading and the
        // ink. Only mend() is called, which keeps the range dash pass out of the result.
        PunctuationInk::mend(words, {}, gray.get(), c.latinLine);
        EXPECT_EQ(testing::labelText(words, "|"), c.expected) << c.name;
    }
}

// Only restoreMiddleDots() runs here, so a colon, hyphen or stop that must stay is tested against
// this pass alone. Height is the first thing to look at in a case: a dot drawn as {42, 22, 6, 6}
// has its middle at y = 25, the middle of capitals that run from y = 10 to 40, and joins "AB" and
// "CD" into one word. The same block at y = 34 has its middle at 37, is a stop, and is left out.
TEST(PunctuationInkTest, TellsAMiddleDotOnTheScreenshot) {
    // The "4" ends at x = 18 and the "3" starts at x = 50, so a dot from x = 32 to 38 stands clear
    // of both, 14 px after one and 12 px before the other. That is why the expected text keeps it
    // as a word of its own.
    const PixelRect four{0, 10, 18, 30}, three{50, 10, 18, 30}, five{70, 10, 18, 30};
    // `gimel` starts 6 px lower than the capitals but shares their foot at y = 40. Its geresh,
    // from y = 20 to 26, has its middle at 23, just 2 px above a middle dot's, so height cannot
    // part the two. The gap does: a mark at x = 24, 6 px after the letter, stays an apostrophe,
    // and one at x = 30, 12 px after it, becomes a dot.
    const PixelRect a{0, 10, 18, 30}, b{20, 10, 18, 30}, c{48, 10, 18, 30}, gimel{0, 16, 18, 24};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        // These may contradict the ink, which is the point of several cases. In "AB-C" one box,
        // {20, 10, 26, 30}, runs from x = 20 to 46 and covers both the "B", which ends at x = 38,
        // and the dot drawn at {40, 22, 5, 5}. Where the detector shed a dot there is no box for
        // it at all.
        std::vector<PixelRect> glyphs;
        // Filled in every case, unlike the field of the same name in the first test, so the loop
        // below draws without checking for an empty list.
        std::vector<PixelRect> ink;
        const char* expected;
    };
    // Little ink halfway up can mean two things. A single pixel at (32, 25) inside an 8 px mark
    // counts as the dot of a light face, so the colon over it goes. Four 2 px blocks that climb
    // from {32, 26} to {35, 20} cover 5 by 8 px on a slant, as a figure's hairline does, and the
    // colon over them stays. A smallest size for dots would therefore break the first case without
    // being what settles the second.
    const std::vector<Case> cases = {
        {"colon boxed off the dot's ink",
         {word("4", four), word(":", {24, 4, 9, 36}), word("35", {50, 10, 38, 30}, {three, five})},
         {four, {31, 21, 8, 8}, three, five}, {four, {32, 22, 6, 6}, three, five}, "4|\u00B7|35"},
        {"light face's dot of a pixel read as a colon",
         {word("4", four), word(":", {24, 4, 9, 36}), word("35", {50, 10, 38, 30}, {three, five})},
         {four, {31, 21, 8, 8}, three, five}, {four, {32, 25, 1, 1}, three, five}, "4|\u00B7|35"},
        {"apostrophe over a round dot halfway up",
         {word("4", four), word("'", {33, 22, 3, 5}), word("35", {50, 10, 38, 30}, {three, five})},
         {four, {31, 21, 8, 8}, three, five}, {four, {32, 22, 6, 6}, three, five}, "4|\u00B7|35"},
        {"Hangul vowel read on a dot set after a figure",
         {word("4\u318D", {0, 10, 39, 30}, {four, {31, 21, 8, 8}}), word("35", {50, 10, 38, 30}, {three, five})},
         {four, {31, 21, 8, 8}, three, five}, {four, {32, 22, 6, 6}, three, five}, "4|\u00B7|35"},
        {"asterisk read on a round dot halfway up",
         {word("4", four), word("*", {30, 18, 10, 10}), word("35", {50, 10, 38, 30}, {three, five})},
         {four, {31, 21, 8, 8}, three, five}, {four, {32, 22, 6, 6}, three, five}, "4|\u00B7|35"},
        {"plus read on a round dot halfway up",
         {word("4", four), word("+", {29, 18, 12, 12}), word("35", {50, 10, 38, 30}, {three, five})},
         {four, {31, 21, 8, 8}, three, five}, {four, {32, 22, 6, 6}, three, five}, "4|\u00B7|35"},
        {"plus sign stays", {word("4", four), word("+", {28, 17, 15, 15}), word("35", {50, 10, 38, 30}, {three, five})},
         {four, {28, 17, 15, 15}, three, five}, {four, {34, 17, 3, 15}, {28, 23, 15, 3}, three, five}, "4|+|35"},
        {"hyphen over a dot joined to the letter before",
         {word("AB-C", {0, 10, 66, 30}, {a, b, {41, 23, 3, 3}, c})}, {a, {20, 10, 26, 30}, c},
         {a, b, {40, 22, 5, 5}, c}, "AB\u00B7C"},
        {"hyphen stays", {word("AB-C", {0, 10, 66, 30}, {a, b, {40, 24, 8, 3}, c})}, {a, {20, 10, 28, 30}, c},
         {a, b, {40, 24, 8, 3}, c}, "AB-C"},
        {"colon whose lower dot is joined to the digit after",
         {word("18:45", {0, 10, 84, 30}, {{0, 10, 10, 30}, {14, 10, 18, 30}, {36, 17, 6, 14}, {46, 10, 18, 30}, {66, 10, 18, 30}})},
         {{0, 10, 10, 30}, {14, 10, 18, 30}, {35, 18, 8, 8}, {35, 10, 49, 31}},
         {{0, 10, 10, 30}, {14, 10, 18, 30}, {36, 19, 6, 6}, {36, 34, 6, 6}, {46, 10, 18, 30}, {66, 10, 18, 30}}, "18:45"},
        {"dot shed by the detector between words",
         {word("AB", {0, 10, 38, 30}, {a, b}), word("CD", {54, 10, 38, 30}, {{54, 10, 18, 30}, {74, 10, 18, 30}})},
         {a, b, {54, 10, 18, 30}, {74, 10, 18, 30}}, {a, b, {42, 22, 6, 6}, {54, 10, 18, 30}, {74, 10, 18, 30}}, "AB\u00B7CD"},
        {"stop before a figure whose hairline leaves a speck halfway up",
         {word("2.4", {0, 10, 56, 30}, {a, {24, 34, 6, 6}, {38, 10, 18, 30}})}, {a, {24, 34, 6, 6}, {38, 10, 18, 30}},
         {a, {24, 34, 6, 6}, {34, 24, 2, 2}, {38, 10, 18, 30}}, "2.4"},
        {"colon over a figure's hairline sliver halfway up",
         {word("4", four), word(":", {24, 4, 9, 36}), word("35", {50, 10, 38, 30}, {three, five})},
         {four, {31, 21, 8, 8}, three, five},
         {four, {32, 26, 2, 2}, {33, 24, 2, 2}, {34, 22, 2, 2}, {35, 20, 2, 2}, three, five}, "4|:|35"},
        {"stop shed by the detector between words stays out",
         {word("AB", {0, 10, 38, 30}, {a, b}), word("CD", {54, 10, 38, 30}, {{54, 10, 18, 30}, {74, 10, 18, 30}})},
         {a, b, {54, 10, 18, 30}, {74, 10, 18, 30}}, {a, b, {42, 34, 6, 6}, {54, 10, 18, 30}, {74, 10, 18, 30}}, "AB|CD"},
        {"colon run into a Greek word for the dot a space after it, before a figure",
         {word("\u0391\u0392:", {0, 10, 44, 30}, {a, b, {38, 17, 6, 20}}), word("35", {70, 10, 38, 30}, {{70, 10, 18, 30}, {90, 10, 18, 30}})},
         {a, b, {54, 22, 6, 6}, {70, 10, 18, 30}, {90, 10, 18, 30}}, {a, b, {54, 22, 6, 6}, {70, 10, 18, 30}, {90, 10, 18, 30}},
         "\u0391\u0392|\u00B7|35"},
        {"a Greek word's colon drawn stays",
         {word("\u0391\u0392:", {0, 10, 44, 30}, {a, b, {38, 17, 6, 20}}), word("35", {70, 10, 38, 30}, {{70, 10, 18, 30}, {90, 10, 18, 30}})},
         {a, b, {54, 22, 6, 6}, {70, 10, 18, 30}, {90, 10, 18, 30}},
         {a, b, {39, 18, 5, 5}, {39, 32, 5, 5}, {54, 22, 6, 6}, {70, 10, 18, 30}, {90, 10, 18, 30}},
         "\u0391\u0392:|\u00B7|35"},
        {"a Latin word's colon stays",
         {word("AB:", {0, 10, 44, 30}, {a, b, {38, 17, 6, 20}}), word("CD", {70, 10, 38, 30}, {{70, 10, 18, 30}, {90, 10, 18, 30}})},
         {a, b, {54, 22, 6, 6}, {70, 10, 18, 30}, {90, 10, 18, 30}}, {a, b, {54, 22, 6, 6}, {70, 10, 18, 30}, {90, 10, 18, 30}},
         "AB:|\u00B7|CD"},
        // The Cyrillic model boxes a dot it reads as a word of its own off the dot's ink.
        {"dot read as a word, boxed off its ink on a Cyrillic line",
         {word("\u041F\u043D", {0, 10, 38, 30}, {a, b}), word("\u00B7", {42, 22, 4, 4}),
          word("35", {70, 10, 38, 30}, {{70, 10, 18, 30}, {90, 10, 18, 30}})},
         {a, b, {58, 22, 6, 6}, {70, 10, 18, 30}, {90, 10, 18, 30}}, {a, b, {58, 22, 6, 6}, {70, 10, 18, 30}, {90, 10, 18, 30}},
         "\u041F\u043D|\u00B7|35"},
        // Hebrew letters stand lower than the figures, their geresh as high as such a dot.
        {"geresh read as an apostrophe close to its Hebrew letter",
         {word("\u05D2'", {0, 16, 30, 24}, {gimel, {24, 20, 6, 6}}), word("35", {50, 10, 38, 30}, {three, five})},
         {gimel, {23, 19, 8, 8}, three, five}, {gimel, {24, 20, 6, 6}, three, five}, "\u05D2'|35"},
        {"dot a space off a Hebrew letter",
         {word("\u05D2'", {0, 16, 36, 24}, {gimel, {30, 20, 6, 6}}), word("35", {50, 10, 38, 30}, {three, five})},
         {gimel, {29, 19, 8, 8}, three, five}, {gimel, {30, 20, 6, 6}, three, five}, "\u05D2|\u00B7|35"},
    };
    // `c` already names a letter's box in this test, so a loop variable of that name would hide
    // it.
    for (const auto& item : cases) {
        auto words = item.words;
        const PixPtr gray = testing::inkBlocks(200, 60, item.ink);
        // The words are changed in place and can grow or shrink in number, so the copy made above
        // is both input and result; compare it only after this call.
        PunctuationInk::restoreMiddleDots(words, item.glyphs, gray.get());
        EXPECT_EQ(testing::labelText(words, "|"), item.expected) << item.name;
    }
}

} // namespace
} // namespace kelvora::punctuation_ink_test
