/*
 * Checks the two steps by which a mark peeled off a line as an icon can become its last glyph.
 * HanEndGlyphs::marksAtEnds picks the marks worth reading from their place and shape and from the
 * glyph the line ends in; HanEndGlyphs::join then adds the mark's reading to the line's word or
 * refuses it. The steps are tested apart, on titles built by katakanaTitle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/text/HanEndGlyphs.h"

namespace kelvora {
namespace {

// "ウォレッ" as read over a title's region, 74 px glyphs in 96 px cells from x = 72; the small
// kana stand lower and shorter.
struct Title {
    TextRegion region;
    std::vector<RecognizedWord> words;
};

Title katakanaTitle(const std::vector<const char*>& glyphs) {
    Title t;
    t.region.glyphHeight = 74;
    int x = 72;
    RecognizedWord w;
    for (const char* g : glyphs) {
        const PixelRect ink{x + 8, 270, 80, 74};
        t.region.glyphs.push_back(ink);
        t.region.box = t.region.box.united(ink);
        w.symbols.emplace_back(g, ink, 0.98f);
        x += 96;
    }
    // The word's text and box come from its symbols, so this runs after the last one is added.
    w.fitToSymbols();
    w.confidence = 0.96f;
    t.words = {w};
    return t;
}

std::vector<RecognizedWord> markReadAlone(const char* text, float confidence, const PixelRect& at = {0, 0, 40, 80}) {
    if (!*text) return {};
    RecognizedWord w;
    w.symbols.emplace_back(text, at, confidence);
    w.fitToSymbols();
    w.confidence = confidence;
    return {w};
}

TEST(HanEndGlyphsTest, APeeledMarkInTheCellNextToTheLinesEndIsAskedAbout) {
    // Four glyphs end at x = 448 and the next cell spans 456 to 552, so the bar's middle, 535,
    // falls inside it.
    const PixelRect bar{507, 262, 56, 90};
    struct Case {
        const char* what;
        std::vector<const char*> glyphs;
        PixelRect mark;
        bool asked;
    };
    const Case cases[] = {
        {"a bar beside the last kana", {"ウ", "ォ", "レ", "ッ"}, bar, true},
        // Icons stand before a line: a lock, a check box that reads as "口".
        {"a mark before the first glyph", {"記", "住", "我"}, {12, 272, 50, 72}, false},
        {"an icon at the row's far end", {"ウ", "ォ", "レ", "ッ"}, {900, 272, 56, 72}, false},
        {"a dot", {"ウ", "ォ", "レ", "ッ"}, {500, 330, 14, 14}, false},
        {"a mark wider than tall", {"ウ", "ォ", "レ", "ッ"}, {507, 272, 90, 74}, false},
        {"a mark above the line", {"ウ", "ォ", "レ", "ッ"}, {507, 150, 56, 90}, false},
        {"a line ending in a figure", {"第", "4", "8"}, {380, 272, 50, 72}, false},
        {"a line ending in a sign", {"ウ", "ォ", "レ", "。"}, bar, false},
    };
    for (const auto& c : cases) {
        auto t = katakanaTitle(c.glyphs);
        // One mark per case, so the count below tells whether that mark was picked.
        t.region.peeledIcons = {c.mark};
        const auto marks = HanEndGlyphs::marksAtEnds(t.region, t.words);
        EXPECT_EQ(marks.size(), c.asked ? 1u : 0u) << c.what;
    }
}

TEST(HanEndGlyphsTest, TheMarkJoinsWhereItReadsSurelyAsOneGlyph) {
    const PixelRect after{507, 262, 56, 90}, before{12, 272, 50, 72};
    struct Case {
        const char* what;
        PixelRect mark;
        std::vector<RecognizedWord> read;
        const char* expected;
    };
    // The sure readings that are refused, at 0.95 to 0.99, show that confidence alone is not
    // enough: the mark's side, the kind of glyph and the number of words read count too.
    const Case cases[] = {
        {"a kana after", after, markReadAlone("ト", 0.97f), "ウォレット"},
        {"a mark before", before, markReadAlone("口", 0.95f), "ウォレッ"},
        {"doubted", after, markReadAlone("ト", 0.7f), "ウォレッ"},
        {"a sign", after, markReadAlone("〉", 0.99f), "ウォレッ"},
        {"a long-vowel bar", after, markReadAlone("ー", 0.99f), "ウォレッ"},
        {"a letter", after, markReadAlone("é", 0.99f), "ウォレッ"},
        {"two glyphs", after, {markReadAlone("ト", 0.97f).front(), markReadAlone("卜", 0.97f).front()}, "ウォレッ"},
        {"nothing", after, {}, "ウォレッ"},
    };
    for (const auto& c : cases) {
        auto t = katakanaTitle({"ウ", "ォ", "レ", "ッ"});
        const bool joined = HanEndGlyphs::join(t.words, c.mark, c.read);
        // The glyph goes into the word already there, not into a new one; the assertion also
        // guards the front() calls below.
        ASSERT_EQ(t.words.size(), 1u);
        EXPECT_EQ(t.words.front().text, c.expected) << c.what;
        EXPECT_EQ(joined, t.words.front().text != "ウォレッ") << c.what;
        if (joined) {
            // markReadAlone boxes its glyph at the origin by default, so the word reaches the mark
            // only if join uses the mark's own box, not the reading's.
            EXPECT_TRUE(t.words.front().box.contains(c.mark)) << c.what;
        }
    }
}

} // namespace
} // namespace kelvora
