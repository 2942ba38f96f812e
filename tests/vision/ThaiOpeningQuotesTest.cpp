/*
 * Checks how an opening quote lost in reading is put back before a Thai line. The quote's ink is
 * looked for among the glyph boxes ahead of the first letter, and the line is then read again from
 * that letter on through a callback. The second reading replaces the first only where it gives a
 * closing quote its partner and loses none of the line; otherwise the words stay as first read.
 * Fixed boxes and readings stand in for the image and the engine.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/ThaiOpeningQuotes.h"
#include "EngineWords.h"

namespace kelvora {
namespace {
namespace openingquotes {

using testing::thai::kHeight;
using testing::thai::kRun;
using testing::thai::letterAt;
using testing::thai::wordOf;

const std::string kMorning = "\u0E15\u0E2D\u0E19\u0E40\u0E0A\u0E49\u0E32";  // ตอนเช้า
const std::string kDazed = "\u0E07\u0E07", kEnterMorning = "\u0E15\u0E2D\u0E19\u0E40\u0E02\u0E49\u0E32";  // งง, ตอนเข้า
// The set holds ตอน, เช้า and เข้า but not the phrases joined from them, so a reading run together
// counts as known only once it is split into words.
const std::set<std::string> kKnown = {kRun, kDazed, "\u0E15\u0E2D\u0E19", "\u0E40\u0E0A\u0E49\u0E32", "\u0E40\u0E02\u0E49\u0E32"};

bool known(const std::string& w) { return kKnown.count(w) > 0; }

TEST(ThaiOpeningQuotesTest, FindsTheQuoteInkBeforeTheFirstLetter) {
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        std::optional<int> end;
    };
    // The expected end is the first letter's left edge, not the quote's right one: a quote over 10
    // to 28 before a letter at 40 gives 40. The overhanging mark also starts before its letter,
    // but by only 3 px, and must not pass for a quote.
    const std::vector<Case> cases = {
        {"a quote alone", {{10, 40, 18, 12}, letterAt(40, 25), letterAt(70, 25)}, 40},
        // The quote's second comma runs into the vowel over the letter: one piece, tall for a mark.
        {"a quote run into the marks", {{10, 25, 50, 20}, letterAt(34, 25), letterAt(64, 25), letterAt(94, 25)}, 34},
        {"a letter first", {letterAt(10, 25), {40, 25, 15, 10}, letterAt(40, 25)}, std::nullopt},
        {"a bullet on the letters' middle", {{10, 50, 8, 8}, letterAt(40, 25), letterAt(70, 25)}, std::nullopt},
        {"a mark overhanging its letter", {{37, 28, 10, 10}, letterAt(40, 25), letterAt(70, 25)}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ThaiOpeningQuotes::quoteEnd(c.glyphs, kHeight), c.end) << c.name;
}

TEST(ThaiOpeningQuotesTest, PairsEachClosingQuote) {
    EXPECT_EQ(ThaiOpeningQuotes::openingOf("\u201D"), "\u201C");
    EXPECT_EQ(ThaiOpeningQuotes::openingOf("\u2019"), "\u2018");
    EXPECT_EQ(ThaiOpeningQuotes::openingOf("\u00BB"), "\u00AB");
    // A straight quote opens and closes alike, so it pairs with itself; a sign that closes no
    // quote gives an empty string.
    EXPECT_EQ(ThaiOpeningQuotes::openingOf("\""), "\"");
    EXPECT_EQ(ThaiOpeningQuotes::openingOf("."), "");
}

TEST(ThaiOpeningQuotesTest, LineReadFromTheFirstLetterTakesTheQuoteItPairs) {
    const std::vector<PixelRect> glyphs = {{10, 25, 50, 20}, letterAt(34, 25), letterAt(64, 25), letterAt(94, 200), {300, 40, 18, 12}};
    const RecognizedWord close = wordOf("\u201D", 300, 18, 0.93f, 4);
    const RecognizedWord fromLetter = wordOf(kRun + kMorning, 34, 250, 0.9f, 4);
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<RecognizedWord> read;  // the line read from the first letter on
        std::string after;
    };
    // In the second case `substr(3)` cuts one Thai letter, three bytes in UTF-8, which makes the
    // first word กริ่ง, one that `kKnown` lacks. In the case with figures, `fromLetter` spans 34
    // to 284 and so covers the box of "24", 220 to 280: its reach alone would not show that they
    // were dropped.
    const std::vector<Case> cases = {
        // "“วิ่งตอนเช้า”" read as "งงตอนเข้า”": known words too, but the quote left unpaired.
        {"unpaired, as well known", {wordOf(kDazed + kEnterMorning, 10, 280, 0.93f, 4), close}, {fromLetter, close},
         "\u201C" + kRun + kMorning + "\u201D"},
        {"its closing quote kept from the first reading", {wordOf("\u0E01\u0E23" + kRun.substr(3) + kMorning, 10, 280, 0.9f, 4), close},
         {fromLetter}, "\u201C" + kRun + kMorning + "\u201D"},
        {"paired, and read no better", {wordOf("\u201C" + kDazed + kEnterMorning, 10, 280, 0.93f, 4), close}, {fromLetter, close},
         "\u201C" + kDazed + kEnterMorning + "\u201D"},
        {"read worse", {wordOf(kDazed + kEnterMorning, 10, 280, 0.93f, 4), close}, {wordOf(kRun + "\u0E15\u0E2D\u0E19\u0E32", 34, 250, 0.9f, 4), close},
         kDazed + kEnterMorning + "\u201D"},
        {"stopping short of the line's end", {wordOf(kDazed + kEnterMorning, 10, 280, 0.93f, 4), close},
         {wordOf(kRun + "\u0E15\u0E2D\u0E19", 34, 120, 0.9f, 4), close}, kDazed + kEnterMorning + "\u201D"},
        // Its figures count as letters on the line too.
        {"leaving out the figures before the closing quote",
         {wordOf(kDazed + kEnterMorning, 10, 200, 0.93f, 4), wordOf("24", 220, 60, 0.93f, 4), close}, {fromLetter, close},
         kDazed + kEnterMorning + "24\u201D"},
        {"no closing quote", {wordOf(kDazed + kEnterMorning, 10, 280, 0.93f, 4)}, {fromLetter}, kDazed + kEnterMorning},
    };
    for (const auto& c : cases) {
        auto words = c.words;
        // The check on `from` runs only when the mend asks for a second reading, and no case
        // demands that it does. 34 is the first letter's left edge, inside the quote's piece,
        // which spans 10 to 60.
        ThaiOpeningQuotes::mend(words, glyphs, kHeight, known, [&](int from) {
            EXPECT_EQ(from, 34) << c.name;
            return c.read;
        });
        EXPECT_EQ(testing::labelText(words, ""), c.after) << c.name;
        EXPECT_EQ(words.front().line, 4) << c.name;
    }
}

} // namespace openingquotes
} // namespace
} // namespace kelvora
