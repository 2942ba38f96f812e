#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/DrawnScreens.h"
#include "vision/generated/GeneratedScreens.h"
#include "vision/text/LatinNumbersInRtl.h"

namespace kelvora {
namespace {

RecognizedWord wordOf(const std::string& text, const PixelRect& box, float confidence = 0.93f) {
    RecognizedWord w;
    w.text = text;
    w.box = box;
    w.confidence = confidence;
    return w;
}

// "2.4 ק״מ" as a Hebrew line draws it: the word on the left, the number's "2", "." and "4"
// on the right, 40 px tall.
TextRegion hebrewLine() {
    TextRegion region;
    region.glyphs = {{60, 20, 40, 40}, {104, 20, 12, 14}, {120, 20, 38, 40}, {190, 20, 24, 40}, {218, 54, 8, 6}, {230, 20, 26, 40}};
    for (const auto& g : region.glyphs) region.box = region.box.united(g);
    region.glyphHeight = 40;
    return region;
}

// "ק״מ" read with its last symbol (the qof, on the right) run on to x = `right`.
RecognizedWord stretched(int right) {
    RecognizedWord w;
    w.symbols = {{"\u05E7", {120, 20, right - 120, 40}, 0.9f}, {"\u05F4", {104, 20, 12, 14}, 0.9f}, {"\u05DE", {60, 20, 40, 40}, 0.9f}};
    w.fitToSymbols();
    w.confidence = 0.93f;
    return w;
}

// "ק״מ" read with its gershayim run on to x = `right`, over the figures' glyphs left unread.
RecognizedWord markStretched(int right) {
    RecognizedWord w;
    w.symbols = {{"\u05E7", {120, 20, 38, 40}, 0.9f}, {"\u05F4", {104, 20, right - 104, 14}, 0.9f}, {"\u05DE", {60, 20, 40, 40}, 0.9f}};
    w.fitToSymbols();
    w.confidence = 0.93f;
    return w;
}

TEST(LatinNumbersInRtlTest, TakesTheNumbersInkWithItsUnreadGlyphs) {
    const auto word = wordOf("\u05E7\u05F4\u05DE", {60, 20, 98, 40});
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> ink;  // none: the word is not read again
    };
    const std::vector<Case> cases = {
        // The model kept the "4" alone: the "2" and the point beside it join it, the letters
        // a word space off do not.
        {"digitsLost", {wordOf("4", {230, 20, 26, 40}), word}, {{190, 20, 24, 40}, {218, 54, 8, 6}, {230, 20, 26, 40}}},
        {"wholeNumberUnderOneDigit", {wordOf("9", {190, 20, 66, 40}), word}, {{190, 20, 24, 40}, {218, 54, 8, 6}, {230, 20, 26, 40}}},
        {"mirroredCapital", {wordOf(")24", {190, 20, 66, 40}), word}, {{190, 20, 24, 40}, {218, 54, 8, 6}, {230, 20, 26, 40}}},
        // A degree or a quote mark is read by the stages that know it.
        {"degreeSign", {wordOf("24\u00B0", {190, 20, 66, 40}), word}, {}},
        {"closingQuote", {wordOf("2024\u201D", {190, 20, 66, 40}), word}, {}},
        {"lettersOnly", {word}, {}},
        // A letter's symbol stretched over the number's figures holds none of their ink; one
        // that stops short of the number still holds the glyph under it.
        {"stretchedLetter", {wordOf("4", {230, 20, 26, 40}), stretched(256)}, {{190, 20, 24, 40}, {218, 54, 8, 6}, {230, 20, 26, 40}}},
        {"letterOverTheGlyph", {wordOf("4", {230, 20, 26, 40}), stretched(216)}, {{218, 54, 8, 6}, {230, 20, 26, 40}}},
        // A mark's symbol stretched so holds no figure's ink, but still the point under it.
        {"markOverAFigure", {wordOf("4", {230, 20, 26, 40}), markStretched(216)}, {{190, 20, 24, 40}, {218, 54, 8, 6}, {230, 20, 26, 40}}},
        {"markOverThePoint", {wordOf("4", {230, 20, 26, 40}), markStretched(228)}, {}},
    };
    for (const auto& c : cases) {
        const auto numbers = LatinNumbersInRtl::numbers(hebrewLine(), c.words);
        ASSERT_EQ(numbers.size(), c.ink.empty() ? 0u : 1u) << c.name;
        if (c.ink.empty()) continue;
        EXPECT_EQ(c.words[numbers[0].word].text, c.words[0].text) << c.name;
        EXPECT_EQ(numbers[0].ink.glyphs, c.ink) << c.name;
    }
}

TEST(LatinNumbersInRtlTest, CutsSymbolsStretchedIntoTheNumberReadAgain) {
    struct Case {
        const char* name;
        PixelRect symbol;    // the word's first symbol, beside "מ" at x = 60
        PixelRect expected;  // the word's box after
    };
    const std::vector<Case> cases = {
        {"runOnFromTheLeft", {120, 20, 136, 40}, {60, 20, 130, 40}},
        {"runOnPastTheRight", {240, 20, 40, 40}, {60, 20, 220, 40}},
        // A symbol inside the number, or beside it, stays as read.
        {"inside", {200, 20, 40, 40}, {60, 20, 180, 40}},
        {"beside", {120, 20, 40, 40}, {60, 20, 100, 40}},
    };
    for (const auto& c : cases) {
        RecognizedWord letters;
        letters.symbols = {{"\u05E7", c.symbol, 0.9f}, {"\u05DE", {60, 20, 40, 40}, 0.9f}};
        letters.fitToSymbols();
        std::vector<RecognizedWord> words{wordOf("24", {190, 20, 66, 40}), letters};
        LatinNumbersInRtl::cutSymbolsOverNumber(words, 0);
        EXPECT_EQ(words[1].box, c.expected) << c.name;
        EXPECT_EQ(words[0].box, (PixelRect{190, 20, 66, 40})) << c.name;
    }
}

// "2024” ואת" with the figures read as "4" and the quote: the word's box spans the unread
// figures, which are read again without the quote's ink; the quote comes back after them, curly.
TEST(LatinNumbersInRtlTest, ReadsFiguresBeforeAClosingQuoteWithoutIt) {
    TextRegion region;
    region.glyphs = {{40, 20, 60, 40}, {150, 20, 10, 12}, {170, 20, 22, 40}, {196, 20, 22, 40}, {222, 20, 22, 40}, {248, 20, 22, 40}};
    for (const auto& g : region.glyphs) region.box = region.box.united(g);
    region.glyphHeight = 40;
    const std::vector<PixelRect> figures(region.glyphs.begin() + 2, region.glyphs.end());
    auto endingWith = [](const std::string& first, const std::string& last) {
        RecognizedWord w;
        w.symbols = {{first, {248, 20, 22, 40}, 0.9f}, {last, {150, 20, 10, 12}, 0.9f}};
        w.fitToSymbols();
        w.confidence = 0.9f;
        return w;
    };
    struct Case {
        const char* name;
        RecognizedWord word;
        bool readAgain;
    };
    const std::vector<Case> cases = {
        {"straightQuote", endingWith("4", "\""), true},
        {"curlyQuote", endingWith("4", "\u201D"), true},
        // A word's letters before a quote are no number.
        {"letterBeforeQuote", endingWith("\u05D0", "\u201D"), false},
    };
    for (const auto& c : cases) {
        const std::vector<RecognizedWord> words{c.word, wordOf("\u05D5\u05D0\u05EA", {40, 20, 60, 40})};
        const auto numbers = LatinNumbersInRtl::numbers(region, words);
        ASSERT_EQ(numbers.size(), c.readAgain ? 1u : 0u) << c.name;
        if (!c.readAgain) continue;
        EXPECT_EQ(numbers[0].ink.glyphs, figures) << c.name;
        const std::vector<RecognizedWord> again{wordOf("2024", {170, 20, 100, 40}, 0.95f)};
        ASSERT_TRUE(LatinNumbersInRtl::takes(LatinNumbersInRtl::figuresOf(c.word, numbers[0]), again, numbers[0].ink)) << c.name;
        const RecognizedWord read = LatinNumbersInRtl::withQuote(again[0], numbers[0]);
        EXPECT_EQ(read.text, "2024\u201D") << c.name;
        EXPECT_EQ(read.box, (PixelRect{150, 20, 120, 40})) << c.name;
    }
}

// A capital and a digit that touch ("B2" read as "82") make one glyph, which is read again
// when it is wide enough for two characters; a lone digit's glyph is not.
TEST(LatinNumbersInRtlTest, ReadsAgainOneGlyphWideEnoughForTwoCharacters) {
    struct Case {
        const char* name;
        PixelRect glyph;
        bool readAgain;
    };
    const std::vector<Case> cases = {
        {"touchingPair", {100, 20, 60, 40}, true},
        {"oneDigit", {100, 20, 26, 40}, false},
        {"wideDigit", {100, 20, 50, 40}, false},
    };
    for (const auto& c : cases) {
        TextRegion region;
        region.glyphs = {c.glyph, {200, 20, 40, 40}};
        region.box = c.glyph.united(region.glyphs[1]);
        region.glyphHeight = 40;
        const std::vector<RecognizedWord> words{wordOf("82", c.glyph), wordOf("\u05D0\u05D6\u05D5\u05E8", {200, 20, 40, 40})};
        const auto numbers = LatinNumbersInRtl::numbers(region, words);
        ASSERT_EQ(numbers.size(), c.readAgain ? 1u : 0u) << c.name;
        if (c.readAgain) {
            EXPECT_EQ(numbers[0].ink.glyphs, std::vector<PixelRect>{c.glyph}) << c.name;
        }
    }
}

TEST(LatinNumbersInRtlTest, TakesASecondReadingThatHoldsEveryGlyph) {
    TextRegion ink;
    ink.glyphs = {{0, 0, 20, 40}, {24, 34, 6, 6}, {34, 0, 22, 40}};
    struct Case {
        const char* name;
        std::string read, again;
        float confidence;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"lostDigits", "4", "2.4", 0.94f, true},
        {"mirroredCapital", ")14", "14C", 0.91f, true},
        {"capitalForDigit", "146", "14C", 0.68f, true},
        {"sameCount", "146", "148", 0.95f, false},
        {"otherCapital", "5G", "5C", 0.95f, false},
        {"capitalReadAsDigit", "82", "B2", 0.93f, true},
        // Touching glyphs make one mark: a reading that holds fewer characters lost some.
        {"fewerCharacters", "2024", "4", 0.95f, false},
        {"unsure", "4", "2.4", 0.5f, false},
        {"noDigit", "4", "ZA", 0.95f, false},
    };
    for (const auto& c : cases) {
        const std::vector<RecognizedWord> again{wordOf(c.again, {0, 0, 56, 40}, c.confidence)};
        EXPECT_EQ(LatinNumbersInRtl::takes(wordOf(c.read, {0, 0, 56, 40}), again, ink), c.taken) << c.name;
    }
}

// Bold figures touch: "6:42" as two marks ("6:" and "42"), "3–7" as "3–" and "7". A mark as wide
// as two figures holds two characters, so the whole number read again comes nearer to the ink than
// the one figure the line model kept.
TEST(LatinNumbersInRtlTest, AWideMarkHoldsTwoFigures) {
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        std::string read, again;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"time", {{0, 0, 26, 25}, {26, 0, 36, 25}}, "2", "6:42", true},
        {"range", {{0, 0, 46, 32}, {45, 0, 22, 32}}, "7", "3-7", true},
        {"more than the ink holds", {{0, 0, 26, 25}, {26, 0, 36, 25}}, "2", "6:42:11", false},
        {"narrow marks", {{0, 0, 14, 25}, {18, 0, 14, 25}}, "42", "6:42", false},
    };
    for (const auto& c : cases) {
        TextRegion ink;
        ink.glyphs = c.glyphs;
        for (const auto& g : c.glyphs) ink.box = ink.box.united(g);
        ink.glyphHeight = c.glyphs[0].height;
        const std::vector<RecognizedWord> again{wordOf(c.again, ink.box, 0.95f)};
        EXPECT_EQ(LatinNumbersInRtl::takes(wordOf(c.read, ink.box), again, ink), c.taken) << c.name;
    }
}

// A range of a serif face whose figure and dash touch ("3–" is one mark), before a month.
TEST(LatinNumbersInRtlTest, ReadsARangeWhoseFigureTouchesItsDash) {
    const std::string range = "3\u20137 \u05D1\u05D9\u05D5\u05E0\u05D9";
    const testing::LabelSpec label{range, "punct", "noto-serif-hebrew", 400, 36, 7, false};
    const std::string seen = testing::linesRead({"hebrewRange", {"he-IL", "en-US"}, "dark", {label}});
    EXPECT_NE(seen.find("'" + range + "'"), std::string::npos) << seen;
}

// A large amount after the shekel sign, which the Hebrew model reads as a figure or two however
// many figures its ink draws.
TEST(LatinNumbersInRtlTest, ReadsALargeAmountAfterTheShekelSign) {
    const std::string amount = "\u20AA1,049.99";
    const testing::LabelSpec label{amount, "number", "noto-serif-hebrew", 400, 96, 7, false};
    const std::string seen = testing::linesRead({"hebrewAmount", {"he-IL", "en-US"}, "light", {label}});
    EXPECT_NE(seen.find("'" + amount + "'"), std::string::npos) << seen;
}

// The same amount darker and smaller, which the Hebrew model reads whole as one letter ("כ").
TEST(LatinNumbersInRtlTest, ReadsAnAmountReadAsOneLetter) {
    const std::string amount = "\u20AA1,049.99";
    const testing::LabelSpec label{amount, "number", "noto-serif-hebrew", 400, 54, 12, false};
    const std::string seen = testing::linesRead({"hebrewAmountAsLetter", {"he-IL", "en-US"}, "light", {label}});
    EXPECT_NE(seen.find("'" + amount + "'"), std::string::npos) << seen;
}

} // namespace
} // namespace kelvora
