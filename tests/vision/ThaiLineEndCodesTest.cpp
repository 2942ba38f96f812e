/*
 * Exercises ThaiLineEndCodes on hand-placed boxes, with no image or engine involved. unreadEnd is
 * checked for the box of ink it finds past the last word, or for none; readInto is then checked
 * for appending what a reader callback returns for that box, or for leaving the words alone. The
 * callbacks here return canned words, so each case fixes both the geometry and the reading.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vision/text/ThaiLineEndCodes.h"

namespace kelvora {
namespace {
namespace lineendcodes {

// Letters 30 px tall on the line at y 10..40.
constexpr int kHeight = 30;

// Puts the whole text in a single symbol, so the word's box is that symbol's box. The text is not
// assigned here: fitToSymbols derives it, and so has to run after the symbol is pushed.
RecognizedWord wordAt(const std::string& text, float confidence, int x, int width) {
    RecognizedWord w;
    w.symbols.push_back({text, {x, 10, width, kHeight}, confidence});
    w.confidence = confidence;
    w.line = 3;
    w.fitToSymbols();
    return w;
}

// Stands the glyph's foot at y = 40 whatever its height: a 6 px dot gets y = 34, a full letter y =
// 10.
PixelRect glyph(int x, int width, int height = kHeight) { return {x, 40 - height, width, height}; }

std::vector<std::string> textsOf(const std::vector<RecognizedWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.text);
    return out;
}

const std::string kNang = "\u0E19\u0E31\u0E48\u0E07";  // นั่ง

TEST(ThaiLineEndCodesTest, FindsTheInkPastTheWordsAfterAWordSpace) {
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        std::optional<PixelRect> end;
    };
    // The word's box strays over [120, 130), onto the code's first glyph.
    const std::vector<RecognizedWord> words = {wordAt(kNang, 0.93f, 10, 120)};
    // The gap is measured between glyphs, not from the word's box, which ends at 130. In the first
    // case ink ends at 95 and resumes at 120, 25 px on; with the second glyph 60 wide it ends at
    // 115, leaving 5 px, and nothing is found.
    const std::vector<Case> cases = {
        {"a code after a word space, its first glyph under the word's box",
         {glyph(10, 40), glyph(55, 40), glyph(120, 25), glyph(150, 50)},
         PixelRect{120, 10, 80, kHeight}},
        {"every glyph under a word", {glyph(10, 40), glyph(55, 40), glyph(98, 25)}, std::nullopt},
        {"no word space before it", {glyph(10, 40), glyph(55, 60), glyph(120, 25), glyph(150, 50)}, std::nullopt},
        {"dots only", {glyph(10, 40), glyph(55, 40), glyph(130, 6, 6), glyph(140, 6, 6)}, std::nullopt},
        {"wider than a code", {glyph(10, 40), glyph(55, 40), glyph(135, 200)}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto end = ThaiLineEndCodes::unreadEnd(words, c.glyphs, kHeight);
        // Stops the test on a mismatch, so that c.end holds a value wherever end does below.
        ASSERT_EQ(end.has_value(), c.end.has_value()) << c.name;
        if (end) {
            EXPECT_EQ(*end, *c.end) << c.name;
        }
    }
}

TEST(ThaiLineEndCodesTest, TakesTheCodeReadSurelyOverThatInk) {
    // "ที่นั่ง 22A" read as "ที่นั่ง": the ink past it reads alone as the code.
    const std::vector<PixelRect> glyphs = {glyph(10, 40), glyph(55, 40), glyph(120, 25), glyph(150, 50)};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<RecognizedWord> read;  // the letters and figures only reading
        std::vector<std::string> after;
    };
    // A reading at 0.92 is taken and one at 0.8 is not. "2A" at 150..200 leaves the glyph at
    // 120..145 unread, so it is refused despite its 0.97.
    const std::vector<Case> cases = {
        {"a code", {wordAt(kNang, 0.93f, 10, 120)}, {wordAt("22A", 0.95f, 120, 80)}, {kNang, "22A"}},
        {"a unit after a number", {wordAt("142", 0.93f, 10, 85)}, {wordAt("bpm", 0.92f, 120, 80)}, {"142", "bpm"}},
        {"doubted", {wordAt(kNang, 0.93f, 10, 120)}, {wordAt("22A", 0.8f, 120, 80)}, {kNang}},
        {"one glyph", {wordAt(kNang, 0.93f, 10, 120)}, {wordAt("A", 0.97f, 150, 50)}, {kNang}},
        {"part of the ink", {wordAt(kNang, 0.93f, 10, 120)}, {wordAt("2A", 0.97f, 150, 50)}, {kNang}},
        {"a sign", {wordAt(kNang, 0.93f, 10, 120)}, {wordAt("2-A", 0.97f, 120, 80)}, {kNang}},
        {"two words", {wordAt(kNang, 0.93f, 10, 120)}, {wordAt("22", 0.97f, 120, 40), wordAt("A", 0.97f, 165, 35)}, {kNang}},
        {"after a Latin word", {wordAt("Gate", 0.93f, 10, 120)}, {wordAt("22A", 0.97f, 120, 80)}, {"Gate"}},
    };
    for (const auto& c : cases) {
        // readInto changes its argument, and the cases are const.
        auto words = c.words;
        const bool taken = ThaiLineEndCodes::readInto(words, glyphs, kHeight, [&](const RecognizedWord& span) {
            EXPECT_EQ(span.box, (PixelRect{120, 10, 80, kHeight})) << c.name;
            return c.read;
        });
        EXPECT_EQ(textsOf(words), c.after) << c.name;
        // Each case starts with one word, so two afterwards means the code was appended.
        EXPECT_EQ(taken, c.after.size() == 2) << c.name;
        if (taken) {
            EXPECT_EQ(words.back().line, 3) << c.name;
        }
    }
}

TEST(ThaiLineEndCodesTest, ReadsNothingWhereTheWordsCoverTheLine) {
    std::vector<RecognizedWord> words = {wordAt(kNang, 0.93f, 10, 120)};
    int reads = 0;
    // The last glyph ends at 95, inside the word's box, so the reader must not be called at all;
    // the counter proves that, where the false result alone would not.
    EXPECT_FALSE(ThaiLineEndCodes::readInto(words, {glyph(10, 40), glyph(55, 40)}, kHeight, [&](const RecognizedWord&) {
        ++reads;
        return std::vector<RecognizedWord>{};
    }));
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(words.size(), 1u);
}

} // namespace lineendcodes
} // namespace
} // namespace kelvora
