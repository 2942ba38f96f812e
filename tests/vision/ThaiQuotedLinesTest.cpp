/*
 * Checks the mending of Thai lines set between quotes. The ink of both quotes bounds the letters,
 * the span between them is read again alone through a callback, and the quotes are then set around
 * that reading as symbols boxed on their own ink. A reading that is already paired, or a line
 * without a closing quote's ink, is left without a second reading; a second reading with fewer
 * letters or unknown words is turned down. A separate pass, `raiseLowQuotes`, needs no second
 * reading: it judges a low quote by the height of its ink.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/ThaiQuotedLines.h"
#include "EngineWords.h"

namespace kelvora {
namespace {
namespace quotedlines {

using testing::thai::kHeight;
using testing::thai::kRun;
using testing::thai::letterAt;
using testing::thai::wordOf;

const std::string kAt = "\u0E15\u0E2D\u0E19", kMorning = "\u0E40\u0E0A\u0E49\u0E32";  // ตอน เช้า
const std::string kBell = "\u0E01\u0E23\u0E34\u0E48\u0E07";  // กริ่ง, the opening quote read as a letter
const std::string kOpen = "\u201C", kClose = "\u201D";

// "“วิ่งตอนเช้า”": the opening quote's second mark runs into the vowel over the first letter;
// the closing quote's two marks stand at the letters' top after the last one.
const std::vector<PixelRect> kQuotedLine = {{10, 40, 8, 12},  {20, 25, 30, 27}, letterAt(34, 25), letterAt(64, 200),
                                            {270, 40, 8, 12}, {281, 40, 8, 12}};

TEST(ThaiQuotedLinesTest, FindsTheClosingQuoteInkAfterTheLastLetter) {
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        std::optional<int> start;
    };
    // The start is the last letter's right edge, not the quote's left one: the letter at 64 is 200
    // wide, which gives 264, while the quote's ink begins at 270. The mark over the last letter
    // ends at 68, only 3 px past the letter's edge at 65, and the stop is clear of the letter but
    // too low for a quote.
    const std::vector<Case> cases = {
        {"a quote's two marks", kQuotedLine, 264},
        {"a letter last", {letterAt(10, 25), letterAt(40, 25)}, std::nullopt},
        // A tone mark over the last letter overhangs it by a few pixels only.
        {"a mark over the last letter", {letterAt(10, 25), letterAt(40, 25), {58, 28, 10, 10}}, std::nullopt},
        {"a stop on the line", {letterAt(10, 25), letterAt(40, 25), {70, 62, 8, 8}}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ThaiQuotedLines::closingQuoteStart(c.glyphs, kHeight), c.start) << c.name;
}

TEST(ThaiQuotedLinesTest, ReadsTheLettersBetweenTheQuotesAlone) {
    // กริ่ง is among the known words, so a first reading that took the quote for a letter is made
    // of known words too and cannot be told as wrong by them.
    const auto known = testing::knowing({kRun, kAt, kMorning, kBell, "\u0E40\u0E02\u0E49\u0E32"});
    // The reader's words stand on another line: the mend puts them on the line's.
    const auto alone = [](const std::string& text, int x, int width) { return wordOf(text, x, width, 0.9f, 5); };
    const std::vector<RecognizedWord> between = {alone(kRun + kAt + kMorning, 34, 230)};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> glyphs;
        std::vector<RecognizedWord> read;  // the letters between the quotes read alone
        std::string after;
        bool readAgain;
    };
    // The unknown-words case turns down a reading that is longer than the first: its middle word
    // is ตอญ, one letter off ตอน. Where the second reading is turned down no quotes are added
    // either, though the ink of both was found.
    const std::vector<Case> cases = {
        {"the quote read as a letter, the line's end lost", {wordOf(kBell + kAt, 10, 200)}, kQuotedLine, between,
         kOpen + kRun + kAt + kMorning + kClose, true},
        {"the opening quote read as a straight one", {wordOf("\"" + kRun + kAt, 10, 200)}, kQuotedLine, between,
         kOpen + kRun + kAt + kMorning + kClose, true},
        {"read as a pair already", {wordOf(kOpen + kRun + kAt + "\u0E40\u0E02\u0E49\u0E32" + kClose, 10, 280)}, kQuotedLine,
         between, kOpen + kRun + kAt + "\u0E40\u0E02\u0E49\u0E32" + kClose, false},
        {"fewer letters read alone", {wordOf(kBell + kAt + kMorning, 10, 260)}, kQuotedLine, {alone(kRun, 34, 60)},
         kBell + kAt + kMorning, true},
        {"read alone into unknown words", {wordOf(kBell + kAt, 10, 200)}, kQuotedLine,
         {alone("\u0E27\u0E34\u0E48\u0E07\u0E15\u0E2D\u0E0D\u0E40\u0E0A\u0E49\u0E32", 34, 230)}, kBell + kAt, true},
        {"no closing quote's ink", {wordOf(kBell + kAt, 10, 200)}, {{10, 40, 8, 12}, {20, 25, 30, 27}, letterAt(34, 25), letterAt(64, 200)},
         between, kBell + kAt, false},
    };
    for (const auto& c : cases) {
        auto words = c.words;
        bool readAgain = false;
        // The callback records that it was called, since its checks on `from` and `to` would pass
        // unnoticed if it never ran. The two bounds are the first letter's left edge and the last
        // letter's right edge, so neither quote's ink is in the span read again.
        ThaiQuotedLines::mend(words, c.glyphs, kHeight, known, [&](int from, int to) {
            EXPECT_EQ(from, 34) << c.name;
            EXPECT_EQ(to, 264) << c.name;
            readAgain = true;
            return c.read;
        });
        EXPECT_EQ(testing::labelText(words, ""), c.after) << c.name;
        EXPECT_EQ(readAgain, c.readAgain) << c.name;
        EXPECT_EQ(words.front().line, 3) << c.name;
    }
}

TEST(ThaiQuotedLinesTest, BoxesEachQuoteOnItsOwnInk) {
    std::vector<RecognizedWord> words = {wordOf(kBell + kAt, 10, 200)};
    ThaiQuotedLines::mend(words, kQuotedLine, kHeight, testing::knowing({kRun, kAt, kMorning}),
                          [&](int, int) { return std::vector<RecognizedWord>{wordOf(kRun + kAt + kMorning, 34, 230)}; });
    // The quotes become symbols of the word they enclose, not words of their own, so its first and
    // last symbols are the ones to look at.
    ASSERT_EQ(words.size(), 1u);
    const auto& symbols = words.front().symbols;
    // The opening quote holds its two marks, the vowel's piece its second runs into with them.
    EXPECT_EQ(symbols.front().text, kOpen);
    // The union of the two pieces before the letter: 10 to 18 and 20 to 50 across give a width of
    // 40, and the second piece's 25 to 52 down covers the first's 40 to 52.
    EXPECT_EQ(symbols.front().box, (PixelRect{10, 25, 40, 27}));
    EXPECT_EQ(symbols.back().text, kClose);
    // Two marks, 270 to 278 and 281 to 289, give one box 19 wide that takes in the gap between
    // them.
    EXPECT_EQ(symbols.back().box, (PixelRect{270, 40, 19, 12}));
}

TEST(ThaiQuotedLinesTest, ReadsALowQuoteStandingAtTheLettersTopAsAHighOne) {
    // One low quote can become either high one: “ where it starts a word, ” where it follows
    // letters.
    const std::string kLow = "\u201E", kDone = "\u0E41\u0E25\u0E49\u0E27";  // แล้ว
    const std::string kLast = "\u0E21";  // ม
    struct Case {
        const char* name;
        std::vector<RecognizedWord> label;
        PixelRect quoteInk;
        std::string after;
    };
    // `wordOf` boxes the closing quote's symbol over [190, 220), the opening one's over [10, 40).
    const std::vector<Case> cases = {
        {"closing, before the next phrase", {wordOf(kAt + kLast + kLow, 70, 150), wordOf(kDone, 240, 80)}, {195, 40, 8, 12},
         kAt + kLast + kClose + kDone},
        {"opening a word", {wordOf(kLow + kAt, 10, 120)}, {20, 40, 8, 12}, kOpen + kAt},
        {"on the letters' foot", {wordOf(kAt + kLast + kLow, 70, 150), wordOf(kDone, 240, 80)}, {195, 60, 8, 10},
         kAt + kLast + kLow + kDone},
        {"no ink under it", {wordOf(kAt + kLast + kLow, 70, 150), wordOf(kDone, 240, 80)}, {400, 40, 8, 12},
         kAt + kLast + kLow + kDone},
    };
    for (const auto& c : cases) {
        auto label = c.label;
        // The quote's ink is listed after the four letters even where it lies at 20, left of them
        // all, so the glyphs do not always come from left to right.
        const std::vector<PixelRect> glyphs = {letterAt(70, 25), letterAt(100, 25), letterAt(130, 25), letterAt(160, 25), c.quoteInk, letterAt(240, 80)};
        // A quote is matched to ink by the box of its symbol, so text and width must change
        // together: five symbols over 150 px are 30 px each, which puts the last at 190. Ink at
        // 195 falls within it and ink at 400 does not; without ink of its own the quote stays low.
        ThaiQuotedLines::raiseLowQuotes(label, glyphs, kHeight);
        EXPECT_EQ(testing::labelText(label, ""), c.after) << c.name;
    }
}

} // namespace quotedlines
} // namespace
} // namespace kelvora
