/*
 * Checks when ThaiTrailingLatin::readInto replaces the words after a number with a Latin unit, and
 * what isNumber accepts as such a number. readInto gets the words, the line's box, a test for
 * known words and a callback that supplies the second reading of a span. The lambdas here return
 * fixed words, so no image or engine is involved. Outcomes are compared as the list of texts left
 * in the vector, which readInto edits in place.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vision/text/ThaiTrailingLatin.h"

namespace kelvora {
namespace {
namespace trailinglatin {

// A word of the given text and confidence over [x, x + width), on the line at y 10..30.
RecognizedWord wordAt(const std::string& text, float confidence, int x, int width) {
    RecognizedWord w;
    // The whole text goes in as one symbol, so the symbol's box is meant to be the word's. It has
    // to be added before the two calls below, since neither the text nor the box is set here
    // directly.
    w.symbols.push_back({text, {x, 10, width, 20}, confidence});
    w.confidence = confidence;
    w.line = 2;
    w.rejoinText();
    w.fitToSymbols();
    return w;
}

// The line reaches two pixels above and below the words' y 10 to 30, and its right edge at 300
// lies beyond every word in these tests.
const PixelRect kLine{0, 8, 300, 24};

// Both entries are also used cut in two by the rows below, and none of those pieces is in the set
// by itself, so such a word is known only once its pieces are joined.
const std::set<std::string> kKnown = {"\u0E19\u0E32\u0E17\u0E35", "\u0E1E\u0E01"};  // นาที, พก

bool known(const std::string& w) { return kKnown.count(w) > 0; }

std::vector<std::string> textsOf(const std::vector<RecognizedWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.text);
    return out;
}

TEST(ThaiTrailingLatinTest, NumbersAlone) {
    for (const char* w : {"7", "7.4", "1,049", "142"}) EXPECT_TRUE(ThaiTrailingLatin::isNumber(w)) << w;
    // A point needs a digit on each side, so a leading, trailing or doubled one is refused, as are
    // a colon and letters. The refused 20:30 returns below as a row whose words must stay.
    for (const char* w : {"", "20:30", "7.", ".4", "B2", "4K", "1..2"}) EXPECT_FALSE(ThaiTrailingLatin::isNumber(w)) << w;
}

// The two Thai pieces are listed against their order on the line, x 150 before x 100, so the
// outcome must not depend on the vector's order.
TEST(ThaiTrailingLatinTest, ThaiPiecesAfterANumberBecomeTheUnitReadOnTheirInk) {
    // "7.4 kWh" read as "7.4 (พ เท": the ink from the number to the line's end reads as the unit.
    std::vector<RecognizedWord> words = {wordAt("7.4", 0.88f, 10, 60), wordAt("\u0E40\u0E17", 0.63f, 150, 40),
                                         wordAt("(\u0E1E", 0.54f, 100, 50)};
    std::vector<PixelRect> asked;
    ThaiTrailingLatin::readInto(words, kLine, known, [&](const RecognizedWord& span) {
        asked.push_back(span.box);
        return std::vector<RecognizedWord>{wordAt("kWh", 0.946f, 95, 100)};
    });
    // One call has to cover both pieces. The assertion stops the test here on any other count,
    // because asked[0] is read next.
    ASSERT_EQ(asked.size(), 1u);
    // The span starts at the number's right edge, 10 + 60 = 70, not at the first Thai piece at
    // 100, and runs to the line's end at 300.
    EXPECT_EQ(asked[0].x, 70);
    EXPECT_EQ(asked[0].right(), 300);
    EXPECT_EQ(textsOf(words), (std::vector<std::string>{"7.4", "kWh"}));
    EXPECT_EQ(words[1].line, 2);
}

TEST(ThaiTrailingLatinTest, KeepsWhatTheLetterReadingDoesNotOutweigh) {
    const std::string naathii = "\u0E19\u0E32\u0E17\u0E35", pok1 = "\u0E1E", pok2 = "\u0E01";
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<RecognizedWord> read;  // the letters-only reading
        std::vector<std::string> after;
    };
    // The scores bracket the limits without stating them. Pieces of a known word at 0.82 and 0.77
    // give way to letters at 0.968, while pieces at 0.8 and 0.85 stay against 0.93. Thai read at
    // 0.93 stays even against 0.97, and letters at 0.84 do not replace Thai at 0.6.
    const std::vector<Case> cases = {
        {"a known word in pieces, letters surer still",
         {wordAt("7.4", 0.9f, 10, 60), wordAt(pok1, 0.82f, 90, 40), wordAt(pok2, 0.77f, 140, 30)},
         {wordAt("kWh", 0.968f, 90, 80)},
         {"7.4", "kWh"}},
        {"a known word in pieces, letters not surer still",
         {wordAt("35", 0.9f, 10, 40), wordAt("\u0E19\u0E32", 0.8f, 70, 40), wordAt("\u0E17\u0E35", 0.85f, 120, 40)},
         {wordAt("wn", 0.93f, 70, 90)},
         {"35", "\u0E19\u0E32", "\u0E17\u0E35"}},
        {"a known word whole", {wordAt("35", 0.9f, 10, 40), wordAt(naathii, 0.7f, 70, 80)}, {wordAt("win", 0.97f, 70, 80)},
         {"35", naathii}},
        {"Thai read surely", {wordAt("3", 0.9f, 10, 20), wordAt("\u0E17", 0.93f, 50, 30)}, {wordAt("kWh", 0.97f, 40, 80)},
         {"3", "\u0E17"}},
        {"letters doubted", {wordAt("7.4", 0.9f, 10, 60), wordAt("\u0E17", 0.6f, 90, 30)}, {wordAt("kWh", 0.84f, 80, 80)},
         {"7.4", "\u0E17"}},
        {"no surer than the Thai",
         {wordAt("7.4", 0.9f, 10, 60), wordAt("@", 0.95f, 80, 10), wordAt("\u0E17", 0.89f, 100, 30)},
         {wordAt("kWh", 0.91f, 80, 80)},
         {"7.4", "@", "\u0E17"}},
        {"a figure read in it", {wordAt("7.4", 0.9f, 10, 60), wordAt("\u0E17", 0.6f, 90, 30)}, {wordAt("k7", 0.97f, 80, 80)},
         {"7.4", "\u0E17"}},
        {"two words read",
         {wordAt("7.4", 0.9f, 10, 60), wordAt("\u0E17", 0.6f, 90, 30)},
         {wordAt("k", 0.97f, 80, 20), wordAt("Wh", 0.97f, 110, 50)},
         {"7.4", "\u0E17"}},
        {"Latin letters read already", {wordAt("112", 0.9f, 10, 50), wordAt("GB", 0.7f, 80, 40)}, {wordAt("GB", 0.97f, 80, 40)},
         {"112", "GB"}},
        {"an abbreviation's stop", {wordAt("14", 0.9f, 10, 40), wordAt("\u0E21\u0E35.\u0E04.", 0.7f, 70, 80)},
         {wordAt("Ha", 0.97f, 70, 80)}, {"14", "\u0E21\u0E35.\u0E04."}},
        {"a time, not a number", {wordAt("20:30", 0.9f, 10, 80), wordAt("\u0E19", 0.6f, 110, 30)}, {wordAt("km", 0.97f, 100, 40)},
         {"20:30", "\u0E19"}},
        {"nothing after the number", {wordAt("\u0E17", 0.6f, 10, 30), wordAt("7.4", 0.9f, 60, 60)}, {wordAt("kWh", 0.97f, 130, 80)},
         {"\u0E17", "7.4"}},
    };
    for (const auto& c : cases) {
        auto words = c.words;
        // The callback ignores the span it is asked for and returns the row's reading, so a row
        // that stays unchanged does not tell whether the callback was called.
        ThaiTrailingLatin::readInto(words, kLine, known, [&](const RecognizedWord&) { return c.read; });
        EXPECT_EQ(textsOf(words), c.after) << c.name;
    }
}

} // namespace trailinglatin
} // namespace
} // namespace kelvora
