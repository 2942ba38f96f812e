/*
 * Checks how HebrewAbbreviations finds the gershayim, the double stroke before an abbreviation's
 * last letter, and puts it back where the reading lost it. One group of tests works on marks:
 * glyph boxes or drawn ink go in, and the strokes or the pieces holding them come out, to be
 * handed on with the read word to abbreviationOf. The other works on read words alone: which ones
 * may be Hebrew misread as Latin, and which pairs of signs stand for the strokes. The last test
 * reads a whole drawn label. Glyph lists run left to right, while the symbols of a Hebrew word run
 * in reading order, so its first symbol is the rightmost.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vision/DrawnScreens.h"
#include "vision/InkBlocks.h"
#include "vision/generated/GeneratedScreens.h"
#include "vision/text/HebrewAbbreviations.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

// "ש״ח" as the line draws it, letters 40 px tall from y = 20: het on the left, the gershayim's
// two strokes, shin on the right.
const PixelRect het{100, 20, 28, 40}, leftStroke{134, 20, 9, 16}, rightStroke{146, 20, 9, 16}, shin{162, 20, 36, 40};

// The strokes count by height, place and distance together. At a letter height of 40 a pair 16 px
// tall at the letters' top, 3 px apart, is found; 24 px tall, 24 px lower or 27 px apart, it is
// not.
TEST(HebrewAbbreviationsTest, FindsTheGershayimsStrokesBetweenLetters) {
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        bool found;
    };
    // Each refused case departs from the accepted one in a single respect, so a failure names the
    // condition that no longer holds.
    const std::vector<Case> cases = {
        {"between letters", {het, leftStroke, rightStroke, shin}, true},
        // After the word's last letter twin strokes are a quote, not a gershayim.
        {"after the letters", {leftStroke, rightStroke, het, shin}, false},
        {"one stroke", {het, rightStroke, shin}, false},
        // A yod is about half a letter's height: two of them are letters.
        {"two yods", {het, {134, 20, 9, 24}, {146, 20, 9, 24}, shin}, false},
        {"low strokes", {het, {134, 44, 9, 16}, {146, 44, 9, 16}, shin}, false},
        {"strokes far apart", {het, leftStroke, {170, 20, 9, 16}, {190, 20, 36, 40}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HebrewAbbreviations::gershayimInk(c.glyphs, 40).has_value(), c.found) << c.name;
}

// Symbols come in reading order with sure readings of 0.99, so a test that wants a doubtful word
// lowers only `confidence`. fitToSymbols must run after the symbols are in: nothing else here
// gives the word its text or box.
RecognizedWord lettersAt(const std::vector<std::pair<std::string, PixelRect>>& symbols, float confidence = 0.92f) {
    RecognizedWord w;
    for (const auto& [text, box] : symbols) w.symbols.emplace_back(text, box, 0.99f);
    w.confidence = confidence;
    w.fitToSymbols();
    return w;
}

// Symbols side by side, right to left, their boxes telling nothing here.
RecognizedWord symbolsRightToLeft(const std::vector<std::string>& texts) {
    std::vector<std::pair<std::string, PixelRect>> symbols;
    // `x` steps back before it is used: the first symbol stands at 270, the second at 240, each 24
    // px wide with 6 px between.
    int x = 300;
    for (const auto& t : texts) symbols.push_back({t, {x -= 30, 20, 24, 40}});
    return lettersAt(symbols);
}

// "קוט״ש" cut at its gershayim into "vip" and, just left of it, "w": letters 40 px tall.
TEST(HebrewAbbreviationsTest, FindsTheLatinHalfLeftOfALatinWord) {
    // A word of Latin letters or figures, one symbol each, `width` px from `x`.
    const auto at = [](const std::string& text, int x, int width, int line = 0) {
        // Takes one byte per symbol, so the text must be ASCII, and not empty, as its size divides
        // the width. "vip" over 60 px from 200 gives letters at 200, 220 and 240.
        std::vector<std::pair<std::string, PixelRect>> symbols;
        const int each = width / static_cast<int>(text.size());
        for (std::size_t k = 0; k < text.size(); ++k)
            symbols.push_back({text.substr(k, 1), {x + each * static_cast<int>(k), 20, each, 40}});
        auto w = lettersAt(symbols);
        // lettersAt leaves the line alone, so it is set here; words meant as neighbours must share
        // it.
        w.line = line;
        return w;
    };
    const RecognizedWord right = at("vip", 200, 60);
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;  // `right` first
        std::optional<std::size_t> half;
    };
    // The answer is an index into `words`, not a distance: in the first case the figure at index 1
    // lies to the right and is passed over for "w" at index 2. That "w" ends at 194, 6 px short of
    // "vip" at 200; the one from 110 ends at 134, 66 px off, beyond the letter height of 40.
    const std::vector<Case> cases = {
        {"a Latin letter just left", {right, at("3", 300, 20), at("w", 170, 24)}, 2},
        {"a Latin letter further off than a letter's height", {right, at("w", 110, 24)}, std::nullopt},
        {"a Hebrew letter just left", {right, lettersAt({{"\u05E9", {170, 20, 24, 40}}})}, std::nullopt},
        {"the nearest word Hebrew", {right, at("w", 120, 24), lettersAt({{"\u05E9", {170, 20, 24, 40}}})}, std::nullopt},
        {"on another line", {right, at("w", 170, 24, 1)}, std::nullopt},
        {"figures", {at("32", 200, 60), at("w", 170, 24)}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(HebrewAbbreviations::latinHalfLeftOf(c.words, 0, 40), c.half) << c.name;
}

TEST(HebrewAbbreviationsTest, PutsTheGershayimBeforeTheLastLetter) {
    const std::string shinT = "\u05E9", hetT = "\u05D7", yod = "\u05D9";
    // Holds one glyph more than the word, 42 px right of the shin, as a line's glyphs also cover
    // its other words; the strokes must be sought under the word alone.
    const std::vector<PixelRect> line{het, leftStroke, rightStroke, shin, {240, 20, 24, 40}};
    struct Case {
        const char* name;
        RecognizedWord read;
        std::optional<std::string> expected;
    };
    // The middle sign may be read as a quote, as a yod over one stroke, or not at all, and the
    // result is the same, since the ink decides. What can't be made up for is a doubtful word, a
    // missing last letter or letters that aren't Hebrew.
    const std::vector<Case> cases = {
        {"quote read", lettersAt({{shinT, shin}, {"\"", leftStroke.united(rightStroke)}, {hetT, het}}), "\u05E9\u05F4\u05D7"},
        {"strokes read as a yod", lettersAt({{shinT, shin}, {yod, rightStroke}, {hetT, het}}), "\u05E9\u05F4\u05D7"},
        {"strokes not read", lettersAt({{shinT, shin}, {hetT, het}}), "\u05E9\u05F4\u05D7"},
        {"unsure", lettersAt({{shinT, shin}, {"\"", leftStroke.united(rightStroke)}, {hetT, het}}, 0.4f), std::nullopt},
        {"last letter lost", lettersAt({{shinT, shin}, {"\"", leftStroke.united(rightStroke)}}), std::nullopt},
        {"Latin", lettersAt({{"m", shin}, {"w", het}}), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto abbreviation = HebrewAbbreviations::abbreviationOf(c.read, line, 40);
        // Stops the test on a mismatch, so the text below is compared only where both sides hold
        // one.
        ASSERT_EQ(abbreviation.has_value(), c.expected.has_value()) << c.name;
        if (abbreviation) {
            EXPECT_EQ(abbreviation->text, *c.expected) << c.name;
        }
    }
    // Ink with no strokes under the word.
    EXPECT_FALSE(HebrewAbbreviations::abbreviationOf(cases[2].read, {het, shin}, 40));
}

// The glyph finder may join the strokes to the letter beside them; the ink keeps them apart.
TEST(HebrewAbbreviationsTest, FindsTheGershayimsStrokesInTheInkWhereTheGlyphsJoinThem) {
    // `joined` spans 100 to 155, het and both strokes in one box, which leaves no separate stroke
    // to find among the glyphs.
    const PixelRect joined = het.united(leftStroke).united(rightStroke), word = het.united(shin);
    struct Case {
        const char* name;
        std::vector<PixelRect> drawn, glyphs;
        std::size_t found;  // glyphs to look in; 0 for none
    };
    // Two glyphs go in and four pieces come out when the strokes were joined, so the count shows
    // that the split comes from the ink. An empty result means no gershayim, even though the glyph
    // boxes are the same as in the joined case.
    const std::vector<Case> cases = {
        {"glyphs apart", {het, leftStroke, rightStroke, shin}, {het, leftStroke, rightStroke, shin}, 4},
        {"glyphs joined", {het, leftStroke, rightStroke, shin}, {joined, shin}, 4},
        {"no strokes drawn", {het, shin}, {joined, shin}, 0},
        // One bar at the top is no gershayim.
        {"one bar", {het, leftStroke.united(rightStroke), shin}, {joined, shin}, 0},
    };
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(260, 90, c.drawn);
        EXPECT_EQ(HebrewAbbreviations::gershayimGlyphs(gray.get(), word, c.glyphs, 40).size(), c.found) << c.name;
    }
    // Read from those pieces, the letters take the gershayim back.
    const PixPtr gray = testing::inkBlocks(260, 90, {het, leftStroke, rightStroke, shin});
    // The two steps in their working order: the pieces, not the joined glyphs, go to
    // abbreviationOf, which needs the strokes as boxes of their own.
    const auto pieces = HebrewAbbreviations::gershayimGlyphs(gray.get(), word, {joined, shin}, 40);
    const auto abbreviation =
        HebrewAbbreviations::abbreviationOf(lettersAt({{"\u05E9", shin}, {"\u05D7", het}}), pieces, 40);
    ASSERT_TRUE(abbreviation);
    EXPECT_EQ(abbreviation->text, "\u05E9\u05F4\u05D7");
}

TEST(HebrewAbbreviationsTest, LatinAndFiguresAboutAQuoteMayBeAnAbbreviation) {
    struct Case {
        const char* name;
        std::vector<std::string> symbols;
        bool may;
    };
    // The mark must have a symbol on both sides, and at least one of them all must be a Latin
    // letter: "5", quote, "7" is left as figures, while "n", quote, "7" qualifies. One Hebrew
    // letter rules the word out.
    const std::vector<Case> cases = {
        {"straight quote", {"n", "\"", "7"}, true},
        {"curly quote", {"y", "p", "\u201D", "n"}, true},
        {"gershayim", {"n", "\u05F4", "p"}, true},
        {"figures only", {"5", "\"", "7"}, false},
        {"quote at the end", {"n", "p", "\u201D"}, false},
        {"a Hebrew letter", {"\u05E7", "\"", "n"}, false},
        {"no quote", {"n", "p"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(HebrewAbbreviations::mayBeReadAsLatin(symbolsRightToLeft(c.symbols)), c.may) << c.name;
}

TEST(HebrewAbbreviationsTest, TakesTwoStrokesBeforeAnOpenLastLetterForAGershayim) {
    const std::string qof = "\u05E7", yod = "\u05D9", mem = "\u05DE", finalMem = "\u05DD", geresh = "\u05F3",
                      gershayim = "\u05F4";
    struct Case {
        const char* name;
        RecognizedWord read;
        std::string expected;
    };
    // Two signs are merged into one, so four symbols become three. It takes a Hebrew letter before
    // the pair and a last letter in its open form; a final form shows that the word ends normally
    // and the yods belong to it.
    const std::vector<Case> cases = {
        {"two yods", symbolsRightToLeft({qof, yod, yod, mem}), qof + gershayim + mem},
        {"a geresh and a yod", symbolsRightToLeft({qof, geresh, yod, mem}), qof + gershayim + mem},
        {"a yod and a gershayim", symbolsRightToLeft({qof, yod, gershayim, mem}), qof + gershayim + mem},
        // "קיים" ends in a final form: its yods are letters.
        {"a final form last", symbolsRightToLeft({qof, yod, yod, finalMem}), qof + yod + yod + finalMem},
        {"one yod", symbolsRightToLeft({qof, yod, mem}), qof + yod + mem},
        {"no letter before", symbolsRightToLeft({yod, yod, mem}), yod + yod + mem},
        {"a figure before", symbolsRightToLeft({"5", yod, yod, mem}), "5" + yod + yod + mem},
    };
    // Copied, because the call edits the word in place and the cases are const; `before` has to be
    // taken ahead of it for the same reason.
    for (auto c : cases) {
        const std::string before = c.read.text;
        const bool changed = HebrewAbbreviations::gershayimBeforeOpenEnd(c.read);
        EXPECT_EQ(c.read.text, c.expected) << c.name;
        // The return value must agree with the text: true exactly when the word was altered.
        EXPECT_EQ(changed, c.expected != before) << c.name;
    }
}

// A price in shekels, its abbreviation in a serif face.
TEST(HebrewAbbreviationsTest, ReadsAnAbbreviationOfASerifFace) {
    // Expects the gershayim sign itself, so a reading with a plain quote mark in its place fails.
    const std::string price = "120 \u05E9\u05F4\u05D7";
    const testing::LabelSpec label{price, "punct", "noto-serif-hebrew", 400, 40, 7, false};
    const std::string seen = testing::linesRead({"hebrewPrice", {"he-IL", "en-US"}, "coloured", {label}});
    // The quotes around the price make it match as a whole, not as a piece of a longer reading; on
    // failure the full reading is printed.
    EXPECT_NE(seen.find("'" + price + "'"), std::string::npos) << seen;
}

} // namespace
} // namespace kelvora
