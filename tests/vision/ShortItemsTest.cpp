/*
 * Checks how the short-item code judges a line's end, an icon-sized word or a single glyph from
 * ink boxes, readings and confidences, with no recognizer run. Boxes and words are made by hand,
 * and where a method may ask for another reading it gets a callback that returns the row's
 * prepared words. Those callbacks also record that they ran, so the tests check what was asked for
 * as well as what came back. Refusals matter as much as readings: an empty expected text means the
 * method has to leave the earlier reading alone or give none. The tests share no state beyond the
 * small builders of words, and the last one alone works on a drawn image.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/ShortItems.h"

#include "vision/InkBlocks.h"

namespace kelvora {
namespace {

// Beside means clear of the letter's sides. The full stop starts 4 px past the right edge at 130
// and the geresh ends 6 px before the left edge at 100. The mark at x 124..134 has 6 of its 10 px
// over the letter, so it does not count.
TEST(ShortItemsTest, TellsASmallMarkBesideTheGlyphFromOneOverIt) {
    // One letter 40 px tall at x 100..130.
    const PixelRect letter{100, 20, 30, 40};
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        bool beside;
    };
    // The mark comes before the letter in some lists and after it in others, so the method can't
    // take the first box for the letter. In the last row the second box is as tall as the first,
    // which makes it a letter and no mark.
    const std::vector<Case> cases = {
        {"a full stop after the letter", {letter, {134, 54, 6, 6}}, true},
        {"a geresh before the letter, at its top", {{88, 20, 6, 16}, letter}, true},
        {"a mark half over the letter's edge", {letter, {124, 10, 10, 8}}, false},
        {"an accent over the letter", {{108, 8, 12, 8}, letter}, false},
        {"two dots over the letter", {{104, 8, 6, 6}, {120, 8, 6, 6}, letter}, false},
        {"the letter alone", {letter}, false},
        {"two letters", {letter, {134, 20, 30, 40}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortItems::hasMarkBeside(c.glyphs, 40), c.beside) << c.name;
}

// The joined letters span 100..148 with their middle at 124, and the dot's middle at 143 lies 19
// px to the right of it. The acute's middle, 114, is 1 px from the single letter's 115.
TEST(ShortItemsTest, TellsAnIDotOffTheMiddleFromALettersOwnMarks) {
    // One mark 40 px tall at x 100..130; "Di" with the i's stem joined to the D at x 100..148.
    const PixelRect letter{100, 20, 30, 40}, runTogether{100, 20, 48, 40};
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        bool offMiddle;
    };
    // The two dots have their middles at 107 and 123, each 8 px from the letter's 115, yet the
    // pair balances about it and has to pass as the letter's own. The full stop is off the middle
    // too, but it stands beside the letter at its foot, so that alone is not enough for a true.
    const std::vector<Case> cases = {
        {"an i's dot over the end of letters run together", {runTogether, {140, 12, 6, 6}}, true},
        {"an acute centred over a capital", {{108, 8, 12, 8}, letter}, false},
        {"two dots centred over a letter", {{104, 8, 6, 6}, {120, 8, 6, 6}, letter}, false},
        {"a full stop after the letter", {letter, {134, 54, 6, 6}}, false},
        {"the letter alone", {letter}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortItems::hasDotOffMiddle(c.glyphs, 40), c.offMiddle) << c.name;
}

TEST(ShortItemsTest, DropsAClosingMarkReadInsideTheLastLetter) {
    // "Нд" 40 px tall: the Н at x 100..128, the д at x 132..162 with its feet under the line.
    const PixelRect en{100, 20, 28, 40}, de{132, 20, 30, 48};
    // Only symbols and a confidence are given by hand, so the text the rows compare has to come
    // from the symbols. A row therefore shows a dropped mark as a shorter text.
    const auto item = [](std::vector<RecognizedSymbol> symbols) {
        RecognizedWord w;
        w.symbols = std::move(symbols);
        w.fitToSymbols();
        w.confidence = 0.8f;
        return std::vector<RecognizedWord>{w};
    };
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> glyphs;
        std::string read;
    };
    // In the first row the symbol boxes only touch: the last letter is read at 132..156 and the
    // comma starts at 156. It is the glyph's ink, 132..162, that shows the comma to be part of the
    // letter. A full stop in the same place stays, since a serif stop may really run into its
    // letter, so the kind of mark counts as well as its place.
    const std::vector<Case> cases = {
        {"a comma over the foot of the last letter",
         item({{"Н", en, 0.9f}, {"д", {132, 20, 24, 40}, 0.8f}, {",", {156, 52, 6, 16}, 0.5f}}), {en, de}, "Нд"},
        {"a full stop of its own ink after the letter",
         item({{"Н", en, 0.9f}, {"д", de, 0.8f}, {".", {166, 54, 6, 6}, 0.9f}}), {en, de, {166, 54, 6, 6}}, "Нд."},
        {"a stop the region's ink does not hold",
         item({{"Н", en, 0.9f}, {"д", de, 0.8f}, {".", {166, 54, 6, 6}, 0.9f}}), {en, de}, "Нд."},
        {"a serif stop run into the letter before it",
         item({{"Н", en, 0.9f}, {"д", {132, 20, 24, 40}, 0.8f}, {".", {156, 54, 6, 6}, 0.9f}}), {en, de}, "Нд."},
        {"a comma of its own ink after the letter",
         item({{"Н", en, 0.9f}, {"д", de, 0.8f}, {",", {166, 52, 6, 16}, 0.5f}}), {en, de, {166, 52, 6, 16}}, "Нд,"},
        {"a comma past the region's ink", item({{"Н", en, 0.9f}, {"д", de, 0.8f}, {",", {166, 52, 6, 16}, 0.5f}}), {en, de},
         "Нд,"},
        {"a comma alone", item({{",", {156, 52, 6, 16}, 0.5f}}), {de}, ","},
        {"a closing letter, no mark", item({{"Н", en, 0.9f}, {"д", de, 0.8f}}), {en, de}, "Нд"},
    };
    // Each row is copied because the method edits the words in place and the table is const.
    for (auto c : cases) {
        ShortItems::dropMarkInsideLastLetter(c.words, c.glyphs, 40);
        // This has to be an ASSERT, as the next line indexes the first word. It also holds the
        // rule for the lone comma: it lies inside the glyph, yet dropping it would leave nothing
        // of the item, so it stays.
        ASSERT_EQ(c.words.size(), 1u) << c.name;
        EXPECT_EQ(c.words[0].text, c.read) << c.name;
    }
    // A line's end is no short item.
    auto line = item({{"Н", {100, 20, 400, 40}, 0.9f}, {"д", de, 0.8f}, {",", {156, 52, 6, 16}, 0.5f}});
    // The comma lies inside the last glyph as in the first row. What differs is the first glyph,
    // 400 px wide or ten times the height, and that must be enough for the method to return false.
    EXPECT_FALSE(ShortItems::dropMarkInsideLastLetter(line, {{100, 20, 400, 40}, de}, 40));
}

// Such a word has no symbols and no box, so the methods given one can go by its text and
// confidence only.
RecognizedWord wordOf(const std::string& text, float confidence) {
    RecognizedWord w;
    w.text = text;
    w.confidence = confidence;
    return w;
}

// The sizes are tried in the order 0.8, 0.6, 1.25 until two readings agree and at least one of
// them is sure. "Τώρα" at 0.93 and then 0.6 settles it after two sizes. "Yes" at 0.6 is not
// confirmed by the sure "Yo", so the third size is asked and its "Yes" at 0.9 decides.
TEST(ShortItemsTest, KeepsASureReadingThatAnotherSizeReadsTheSame) {
    struct Case {
        const char* name;
        std::map<double, std::vector<RecognizedWord>> readings;
        std::string expected;
        std::vector<double> asked;
    };
    // Being sure is not enough without agreement, as the icon's Q, 7 and O show, nor is agreement
    // enough when "ta" gets 0.6 and 0.7. One doubted word spoils a whole reading: "Go" at 0.9 is
    // lost with the "x" at 0.3 beside it. A dash read surely twice is still refused, for it has no
    // letter.
    const std::vector<Case> cases = {
        {"sure, then read the same doubted", {{0.8, {wordOf("Τώρα", 0.93f)}}, {0.6, {wordOf("Τώρα", 0.6f)}}}, "Τώρα", {0.8, 0.6}},
        {"doubted, then read the same surely",
         {{0.8, {wordOf("Yes", 0.6f)}}, {0.6, {wordOf("Yo", 0.9f)}}, {1.25, {wordOf("Yes", 0.9f)}}},
         "Yes",
         {0.8, 0.6, 1.25}},
        {"an icon read as other letters at each size",
         {{0.8, {wordOf("Q", 0.9f)}}, {0.6, {wordOf("7", 0.85f)}}, {1.25, {wordOf("O", 0.95f)}}},
         "",
         {0.8, 0.6, 1.25}},
        {"the same reading, never sure", {{0.8, {wordOf("ta", 0.6f)}}, {1.25, {wordOf("ta", 0.7f)}}}, "", {0.8, 0.6, 1.25}},
        {"a doubted word beside sure ones",
         {{0.8, {wordOf("Go", 0.9f), wordOf("x", 0.3f)}}, {0.6, {wordOf("Go", 0.9f), wordOf("x", 0.3f)}}},
         "",
         {0.8, 0.6, 1.25}},
        {"a sure mark with no letter", {{0.8, {wordOf("—", 0.95f)}}, {0.6, {wordOf("—", 0.95f)}}}, "", {0.8, 0.6, 1.25}},
        {"nothing at any size", {}, "", {0.8, 0.6, 1.25}},
    };
    for (const auto& c : cases) {
        // Comparing this list with the expected one checks the order of the sizes as well as the
        // early stop.
        std::vector<double> asked;
        const auto words = ShortItems::readAtOtherSizes([&](double factor) {
            asked.push_back(factor);
            // The lookup needs the very same double, so a factor that is changed or computed a
            // little differently would miss its key and read as nothing. A size with no entry
            // stands for one at which nothing was read, such as 0.6 in the "ta" row.
            const auto it = c.readings.find(factor);
            return it == c.readings.end() ? std::vector<RecognizedWord>{} : it->second;
        });
        std::string text;
        for (const auto& w : words) text += w.text;
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

// A figure needs less proof than a word: two sizes that read it alike are enough, though neither
// is sure. Otherwise a sure reading may be confirmed by the first size's own, however doubted that
// was. "−2" at 0.87 is spelt with another sign than the "-2" read at 0.8, so it is the first
// size's "−2" at 0.46 that saves it.
TEST(ShortItemsTest, KeepsAFigureTwoSizesReadAlikeOrOneTheFirstSizeReadTheSame) {
    struct Case {
        const char* name;
        std::map<double, std::vector<RecognizedWord>> readings;
        std::vector<RecognizedWord> first;  // the first size's reading, junk and all
        std::string expected;
        bool firstAsked;
    };
    // In the unit rows, "2.4km" matches the first size's "2.4" and "km" once the space is left
    // out, and the result takes the first size's two words. "kn" breaks the match. "Goon" against
    // "Go on" is refused although the letters agree, because only a text with a figure may be
    // matched across a space.
    const std::vector<Case> cases = {
        {"a figure read alike, never sure", {{0.8, {wordOf("\u22123\u00B0C", 0.64f)}}, {1.25, {wordOf("\u22123\u00B0C", 0.75f)}}},
         {}, "\u22123\u00B0C", false},
        {"a sure figure the first size doubted", {{0.8, {wordOf("-2", 0.21f)}}, {1.25, {wordOf("\u22122", 0.87f)}}},
         {wordOf("\u22122", 0.46f)}, "\u22122", true},
        {"a sure word the first size doubted", {{1.25, {wordOf("Yes", 0.9f)}}}, {wordOf("Yes", 0.3f)}, "Yes", true},
        {"the first size read otherwise", {{1.25, {wordOf("Q", 0.9f)}}}, {wordOf("O", 0.4f)}, "", true},
        {"no sure reading asks nothing more", {{0.8, {wordOf("Q", 0.6f)}}, {1.25, {wordOf("O", 0.7f)}}}, {wordOf("O", 0.4f)}, "",
         false},
        {"a figure run into its unit at a smaller size", {{0.6, {wordOf("2.4km", 0.91f)}}},
         {wordOf("2.4", 0.0f), wordOf("km", 0.0f)}, "2.4 km", true},
        {"the first size spelt otherwise", {{0.6, {wordOf("2.4km", 0.91f)}}}, {wordOf("2.4", 0.1f), wordOf("kn", 0.1f)}, "",
         true},
        {"words with no figure run together", {{0.6, {wordOf("Goon", 0.9f)}}}, {wordOf("Go", 0.1f), wordOf("on", 0.1f)}, "",
         true},
    };
    // The first reading is asked for only when it could decide something. It stays unasked when
    // two sizes already agree on a figure, and also when no size gave a sure reading for it to
    // confirm.
    for (const auto& c : cases) {
        bool firstAsked = false;
        const auto words = ShortItems::readAtOtherSizes(
            [&](double factor) {
                const auto it = c.readings.find(factor);
                return it == c.readings.end() ? std::vector<RecognizedWord>{} : it->second;
            },
            [&] {
                firstAsked = true;
                return c.first;
            });
        std::string text;
        // The words are joined with a space here, unlike in the test before, so that "2.4 km" as
        // two words can be told from "2.4km" as one.
        for (const auto& w : words) text += (text.empty() ? "" : " ") + w.text;
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(firstAsked, c.firstAsked) << c.name;
    }
}

// A glyph single-character mode read as `read`, which the mend may read again as a word (`asWord`).
struct ReadAgainCase {
    const char* name;
    PixelRect box;
    std::vector<RecognizedWord> read, asWord;
    std::string expected;  // empty: the single-character reading stands
    // False means the box or the first reading ruled the glyph out before the word reading was
    // requested.
    bool asked;
};

using ReadAgain = std::optional<RecognizedWord> (*)(const PixelRect&, const std::vector<RecognizedWord>&,
                                                     const std::function<std::vector<RecognizedWord>()>&);

// The two methods tested through this share one signature, so one loop serves both. No answer from
// the method is compared as an empty text, and the flag set inside the callback shows whether the
// second reading was requested at all.
void expectReadAgain(const std::vector<ReadAgainCase>& cases, ReadAgain mend) {
    for (const auto& c : cases) {
        bool asked = false;
        const auto word = mend(c.box, c.read, [&] {
            asked = true;
            return c.asWord;
        });
        EXPECT_EQ(word ? word->text : "", c.expected) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

// The wide box is 1.1 times as wide as tall and the narrow one 0.6. Width and a first reading of a
// digit open the way to the word reading, which must then be sure and hold at least two
// characters: digits alone, or digits with a single capital after them. So "5G" passes, while
// "5GE", "G5" and "2a" do not.
TEST(ShortItemsTest, ReadsTwoDigitsRunIntoOneGlyphAsAWord) {
    // One glyph 40 px tall: two digits that touch are wider than any one digit.
    const PixelRect twoWide{100, 20, 44, 40}, oneWide{100, 20, 24, 40};
    expectReadAgain(
        {
            {"a digit read on a wide glyph", twoWide, {wordOf("2", 0.9f)}, {wordOf("23", 0.9f)}, "23", true},
            {"a digit of a narrow glyph", oneWide, {wordOf("2", 0.9f)}, {wordOf("23", 0.9f)}, "", false},
            {"a capital on a wide glyph", twoWide, {wordOf("W", 0.9f)}, {wordOf("23", 0.9f)}, "", false},
            {"the word doubted", twoWide, {wordOf("2", 0.9f)}, {wordOf("23", 0.4f)}, "", true},
            {"the word not digits", twoWide, {wordOf("2", 0.9f)}, {wordOf("2a", 0.9f)}, "", true},
            {"the word one digit", twoWide, {wordOf("2", 0.9f)}, {wordOf("2", 0.9f)}, "", true},
            {"a figure and the capital set tight after it", twoWide, {wordOf("5", 0.9f)}, {wordOf("5G", 0.9f)}, "5G", true},
            {"a figure and two capitals", twoWide, {wordOf("5", 0.9f)}, {wordOf("5GE", 0.9f)}, "", true},
            {"a capital before the figure", twoWide, {wordOf("5", 0.9f)}, {wordOf("G5", 0.9f)}, "", true},
        },
        &ShortItems::digitsRunTogether);
}

// The wide box is 55 by 40, about 1.38 times as wide as tall, against 0.7 for the narrow one. A W
// is turned away without a second reading, since a single W may be that wide by itself.
TEST(ShortItemsTest, ReadsACapitalAndFiguresRunIntoOneGlyphAsAWord) {
    // One glyph 40 px tall: a capital and a figure that touch are wider than tall by a third.
    const PixelRect twoWide{100, 20, 55, 40}, oneWide{100, 20, 28, 40};
    // Many letters here look alike but are different characters: the Greek "Β" and the Latin "B"
    // take opposite paths. The first reading may be the Greek twin, but the word must come back as
    // a Latin capital followed by figures. Retyping a string on another keyboard layout would
    // change what its row tests.
    expectReadAgain(
        {
            {"a capital read on a wide glyph", twoWide, {wordOf("B", 0.9f)}, {wordOf("B4", 0.8f)}, "B4", true},
            {"two figures after the capital", twoWide, {wordOf("C", 0.9f)}, {wordOf("C12", 0.8f)}, "C12", true},
            {"a capital of a narrow glyph", oneWide, {wordOf("B", 0.9f)}, {wordOf("B4", 0.8f)}, "", false},
            {"a wide capital alone", twoWide, {wordOf("W", 0.9f)}, {wordOf("W4", 0.8f)}, "", false},
            {"a Greek screen's twin capital read", twoWide, {wordOf("Β", 0.9f)}, {wordOf("B4", 0.9f)}, "B4", true},
            {"a Cyrillic capital and letter read as one", twoWide, {wordOf("Н", 0.9f)}, {wordOf("Ha", 0.8f)}, "", true},
            {"a Greek word read", twoWide, {wordOf("Β", 0.9f)}, {wordOf("Β4", 0.9f)}, "", true},
            {"a small letter read", twoWide, {wordOf("b", 0.9f)}, {wordOf("b4", 0.8f)}, "", false},
            {"a small Greek letter read", twoWide, {wordOf("β", 0.9f)}, {wordOf("B4", 0.8f)}, "", false},
            {"the word doubted", twoWide, {wordOf("B", 0.9f)}, {wordOf("B4", 0.4f)}, "", true},
            {"the word two letters", twoWide, {wordOf("B", 0.9f)}, {wordOf("BA", 0.9f)}, "", true},
            {"the word the capital alone", twoWide, {wordOf("B", 0.9f)}, {wordOf("B", 0.9f)}, "", true},
        },
        &ShortItems::capitalAndFiguresRunTogether);
}

// Single-character mode's reading of one glyph: one word of `symbols` (text, confidence).
std::vector<RecognizedWord> read(const std::vector<std::pair<std::string, float>>& symbols, float confidence) {
    // The symbols get empty boxes, so width can be judged only from the glyph box passed beside
    // the reading. The word's confidence is set apart from its symbols', which lets a row doubt
    // the word while its letters are sure.
    RecognizedWord w;
    for (const auto& [text, sure] : symbols) w.symbols.push_back({text, {}, sure});
    w.rejoinText();
    w.confidence = confidence;
    return {w};
}

// Glyphs 30 px tall (Latin) or 35 (Greek, Cyrillic): two side by side are wider than tall.
TEST(ShortItemsTest, ReadsLettersRunIntoOneGlyphAsAWord) {
    // The wide boxes come to about 1.33 and 1.37 times their height, and the narrow ones to 0.8
    // and 0.86.
    const PixelRect twoWide{100, 20, 40, 30}, oneWide{100, 20, 24, 30};
    const PixelRect wide{100, 20, 48, 35}, narrow{100, 20, 30, 35};
    struct Case {
        const char* name;
        bool latin;  // a Latin line's short item, else a Greek or Cyrillic one's
        PixelRect box;
        std::vector<RecognizedWord> read;
        std::string expected;  // empty: the single-character reading stands
    };
    // Some pairs are refused however sure they are, because one wide letter can be read as two:
    // "VV" for a W, or "rn" for an m. For Greek and Cyrillic a doubted word can be rescued by its
    // letters: "Нд" at 0.74 passes with letters at 0.96 and 0.97, fails when one falls to 0.9, and
    // fails at 0.6 whatever the letters.
    const std::vector<Case> cases = {
        {"a capital and a small letter", true, twoWide, read({{"S", 0.99f}, {"a", 0.99f}}, 0.9f), "Sa"},
        {"an accented small letter", true, twoWide, read({{"S", 0.99f}, {"ì", 0.99f}}, 0.94f), "Sì"},
        {"two digits", true, twoWide, read({{"2", 1.0f}, {"8", 1.0f}}, 0.97f), "28"},
        {"a narrow glyph", true, oneWide, read({{"S", 0.99f}, {"a", 0.99f}}, 0.9f), ""},
        {"one letter doubted", true, twoWide, read({{"S", 0.99f}, {"a", 0.8f}}, 0.9f), ""},
        {"the word doubted", true, twoWide, read({{"S", 0.99f}, {"a", 0.99f}}, 0.7f), ""},
        {"two capitals (a W read as two)", true, twoWide, read({{"V", 0.99f}, {"V", 0.99f}}, 0.9f), ""},
        {"two small letters", true, twoWide, read({{"r", 0.99f}, {"n", 0.99f}}, 0.9f), ""},
        {"a digit and a letter", true, twoWide, read({{"5", 0.99f}, {"a", 0.99f}}, 0.9f), ""},
        {"a figure and a capital", true, twoWide, read({{"5", 1.0f}, {"G", 1.0f}}, 0.97f), "5G"},
        {"Cyrillic letters on a Latin line", true, twoWide, read({{"Н", 0.99f}, {"д", 0.99f}}, 0.9f), ""},
        {"one character", true, twoWide, read({{"S", 0.99f}}, 0.99f), ""},
        {"three characters", true, twoWide, read({{"S", 0.99f}, {"a", 0.99f}, {"t", 0.99f}}, 0.9f), ""},
        {"a sure Cyrillic word", false, wide, read({{"Д", 0.92f}, {"а", 0.93f}}, 0.92f), "Да"},
        {"a doubted word of sure letters", false, wide, read({{"Н", 0.96f}, {"д", 0.97f}}, 0.74f), "Нд"},
        {"a doubted word, a letter doubted", false, wide, read({{"Н", 0.96f}, {"д", 0.9f}}, 0.74f), ""},
        {"a word hardly read", false, wide, read({{"Н", 0.96f}, {"д", 0.97f}}, 0.6f), ""},
        {"Greek letters", false, wide, read({{"Ν", 0.99f}, {"α", 0.99f}}, 0.95f), "Να"},
        {"Latin look-alikes", false, wide, read({{"H", 0.99f}, {"a", 0.98f}}, 0.86f), ""},
        {"a narrow Cyrillic glyph", false, narrow, read({{"Н", 0.96f}, {"д", 0.97f}}, 0.92f), ""},
        {"one Cyrillic letter", false, wide, read({{"Ж", 0.99f}}, 0.99f), ""},
        {"a network code", false, wide, read({{"3", 1.0f}, {"G", 1.0f}}, 0.97f), "3G"},
        {"a network code, its capital doubted", false, wide, read({{"5", 1.0f}, {"G", 0.9f}}, 0.92f), ""},
        {"a figure and a small Latin letter", false, wide, read({{"5", 0.99f}, {"a", 0.99f}}, 0.95f), ""},
        {"a Latin capital and a figure", false, wide, read({{"G", 0.99f}, {"5", 0.99f}}, 0.95f), ""},
    };
    for (const auto& c : cases) {
        // Neither method takes a callback. Both judge the reading already in hand, and the flag
        // picks the rules for the line's alphabet.
        const auto word = c.latin ? ShortItems::twoGlyphsRunTogether(c.box, c.read)
                                  : ShortItems::alphabetLettersRunTogether(c.box, c.read);
        EXPECT_EQ(word ? word->text : "", c.expected) << c.name;
    }
}

// A Greek or Cyrillic item read as Latin letters, and read again with Latin letters barred.
TEST(ShortItemsTest, ReadsLatinLookingLettersAgainInTheirOwnAlphabet) {
    // Here the wide box is 1.33 times as wide as tall and the narrow one about 0.73.
    const PixelRect wide{100, 20, 44, 33}, narrow{100, 20, 24, 33};
    struct Case {
        const char* name;
        PixelRect box;
        std::vector<RecognizedWord> latin;  // single-character mode's first reading
        std::vector<RecognizedWord> own;    // the same with Latin letters barred
        bool readAgain;
        std::string expected;  // empty: the first reading stands
    };
    // The second reading wins only if it holds a letter that is no twin of the Latin one. "Ha"
    // gives way to "Нд" because д does not look like an a, while "OK" stays, as both its Cyrillic
    // letters are twins. Capitals come from the Latin reading, but for the first letter only: "HA"
    // with "нд" gives "Нд", not "НД".
    const std::vector<Case> cases = {
        {"letters read as Latin", wide, read({{"H", 0.99f}, {"a", 0.98f}}, 0.86f), read({{"Н", 0.97f}, {"д", 0.96f}}, 0.73f),
         true, "Нд"},
        {"the capital read small without Latin", wide, read({{"H", 1.0f}, {"a", 0.98f}}, 0.84f),
         read({{"н", 0.98f}, {"д", 0.99f}}, 0.84f), true, "Нд"},
        {"only the first letter takes the capital", wide, read({{"H", 0.99f}, {"A", 0.99f}}, 0.92f),
         read({{"н", 0.96f}, {"д", 0.99f}}, 0.69f), true, "Нд"},
        {"a Latin code: its look-alikes only", wide, read({{"O", 0.99f}, {"K", 0.99f}}, 0.95f),
         read({{"О", 0.99f}, {"К", 0.99f}}, 0.95f), true, ""},
        {"Greek capitals as look-alikes", wide, read({{"H", 0.99f}, {"A", 0.99f}}, 0.95f),
         read({{"Η", 0.99f}, {"Α", 0.99f}}, 0.95f), true, ""},
        {"a letter doubted without Latin", wide, read({{"H", 0.99f}, {"a", 0.98f}}, 0.86f),
         read({{"Н", 0.97f}, {"д", 0.8f}}, 0.7f), true, ""},
        {"fewer letters without Latin", wide, read({{"H", 0.99f}, {"a", 0.98f}}, 0.86f), read({{"Н", 0.97f}}, 0.9f), true, ""},
        {"figures without Latin", wide, read({{"H", 0.99f}, {"a", 0.98f}}, 0.86f), read({{"Н", 0.97f}, {"4", 0.99f}}, 0.9f),
         true, ""},
        {"a Latin letter doubted", wide, read({{"H", 0.99f}, {"a", 0.9f}}, 0.86f), read({{"Н", 0.97f}, {"д", 0.96f}}, 0.73f),
         false, ""},
        {"a narrow glyph", narrow, read({{"H", 0.99f}, {"a", 0.98f}}, 0.86f), read({{"Н", 0.97f}, {"д", 0.96f}}, 0.73f), false,
         ""},
        {"one Latin letter", wide, read({{"W", 0.99f}}, 0.99f), read({{"Ш", 0.97f}}, 0.9f), false, ""},
        {"a figure among the letters", wide, read({{"H", 0.99f}, {"4", 0.99f}}, 0.9f), read({{"Н", 0.97f}, {"д", 0.96f}}, 0.8f),
         false, ""},
    };
    for (const auto& c : cases) {
        // The first method is the gate for the second. When it says no, the barred reading is left
        // unused even if it is good: the narrow row has the same two readings as the first row and
        // differs only in its box.
        const bool again = ShortItems::latinLettersRunTogether(c.box, c.latin);
        EXPECT_EQ(again, c.readAgain) << c.name;
        const auto word = again ? ShortItems::ownAlphabetLetters(c.latin[0], c.own) : std::nullopt;
        EXPECT_EQ(word ? word->text : "", c.expected) << c.name;
    }
}

TEST(ShortItemsTest, TellsInkThatPartsIntoTwoLetters) {
    // A capital 30 px tall; a stem beside it as an "ì" or an "a" of its line stands.
    const PixelRect capital{10, 10, 12, 30};
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        bool parts;
    };
    // The small letter leaves columns 22..26 clear. Its leaning accent covers x 18..28 and closes
    // that gap from above, but only down to y 15, so a search for wholly empty columns would miss
    // the parting. The full stop is too low and the top mark does not reach the foot, so neither
    // is a letter. The three bars have two gaps, and the halves are joined down to y 20, a third
    // of their height.
    const std::vector<Case> cases = {
        {"a letter alone", {capital}, false},
        {"a small letter beside it", {capital, {26, 18, 4, 22}}, true},
        {"its accent leaning over the capital", {capital, {26, 18, 4, 22}, {18, 10, 10, 5}}, true},
        {"a full stop beside it", {capital, {26, 36, 4, 4}}, false},
        {"a mark over the capital's top only", {capital, {26, 10, 4, 8}}, false},
        {"twin halves joined over the middle", {{10, 10, 10, 30}, {24, 10, 10, 30}, {18, 10, 8, 10}}, false},
        {"three bars", {{10, 30, 4, 10}, {18, 20, 4, 20}, {26, 10, 4, 30}}, false},
        {"no ink", {}, false},
    };
    for (const auto& c : cases) {
        // The boxes end by x 34 and y 40, so the 50 by 50 image holds all the ink with ground
        // around it. The pointer keeps the image alive while the method borrows it.
        const PixPtr pix = testing::inkBlocks(50, 50, c.ink);
        EXPECT_EQ(ShortItems::inkPartsIntoTwoLetters(pix.get()), c.parts) << c.name;
    }
}

} // namespace
} // namespace kelvora
