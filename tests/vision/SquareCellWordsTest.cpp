#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/SquareCellWords.h"

namespace kelvora {
namespace {

RecognizedWord word(const char* text, int x, int width, int height) {
    RecognizedWord w;
    w.text = text;
    w.box = {x, 0, width, height};
    w.confidence = 0.9f;
    return w;
}

// Boxes as the engine gave them on Korean screens.
TEST(SquareCellWordsTest, FindsLatinLettersSetAsWideAsTall) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        // "사용을" beside "Bluetooth": three syllables' cells read as three capitals.
        {"syllablesAsCapitals", {word("Bluetooth", 112, 254, 43), word("AZS", 382, 144, 50)}, {1}},
        {"punctuationKept", {word("“WSS”", 100, 150, 40)}, {0}},
        // Latin words, even of capitals, stand narrower than tall per letter.
        {"capitals", {word("LTE", 62, 56, 24), word("OK", 200, 40, 30)}, {}},
        {"narrowParticle", {word("We]", 190, 56, 33)}, {}},
        // Figures and lone letters are no word of letters; Hangul is no Latin.
        {"figures", {word("64%", 10, 90, 30), word("12GB", 200, 140, 30)}, {}},
        {"oneLetter", {word("A", 10, 40, 40)}, {}},
        {"hangul", {word("\uC0AC\uC6A9\uC744", 10, 150, 50)}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SquareCellWords::latinInSquareCells(c.words), c.expected) << c.name;
}

// A word of the given glyphs, each with its box.
RecognizedWord glyphWord(const std::vector<std::pair<const char*, PixelRect>>& glyphs) {
    RecognizedWord w;
    for (const auto& [text, box] : glyphs) w.symbols.emplace_back(text, box, 0.9f);
    w.fitToSymbols();
    w.confidence = 0.9f;
    w.inkLeft = w.box.x;
    w.inkRight = w.box.right();
    return w;
}

std::vector<PixelRect> boxesOf(const std::vector<RecognizedWord>& words) {
    std::vector<PixelRect> boxes;
    for (const auto& w : words)
        for (const auto& s : w.symbols) boxes.push_back(s.box);
    return boxes;
}

// Glyphs 25 px tall in cells of 25; a dot 4 px wide after the second cell.
TEST(SquareCellWordsTest, PlacesGlyphsBoxedOnADotBackOnTheirCells) {
    const PixelRect first{0, 0, 24, 25}, pair{25, 0, 50, 25}, dot{85, 12, 4, 3}, after{100, 0, 24, 25};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> expected;
    };
    const std::vector<Case> cases{
        {"a word of its own on the dot",
         {glyphWord({{"4", first}}), glyphWord({{"\u4EBA", pair}}), glyphWord({{"\u4EFD", dot}}), glyphWord({{"3", after}})},
         {first, {25, 0, 25, 25}, {50, 0, 25, 25}, after}},
        {"in one word", {glyphWord({{"\u88DD", pair}, {"\u7F6E", dot}})}, {{25, 0, 25, 25}, {50, 0, 25, 25}}},
        // A dot read as a stop, and glyphs boxed a cell each, stay.
        {"a stop on the dot", {glyphWord({{"\u4EBA", pair}, {".", dot}})}, {pair, dot}},
        {"glyphs on their cells", {glyphWord({{"\u4EBA", first}, {"\u4EFD", {25, 0, 24, 25}}})}, {first, {25, 0, 24, 25}}},
        {"a narrow box before the dot", {glyphWord({{"\u4EBA", first}, {"\u4EFD", {25, 0, 24, 25}}, {"\u4E00", dot}})},
         {first, {25, 0, 24, 25}, dot}},
    };
    for (auto c : cases) {
        SquareCellWords::placeGlyphsOffDots(c.words);
        EXPECT_EQ(boxesOf(c.words), c.expected) << c.name;
    }
}

// Ink of display glyphs 80 px tall at a pitch of 82, as the region finder gives it.
TEST(SquareCellWordsTest, CutsTheInkIntoGlyphCells) {
    // "闹" leaves its dot apart from the rest of its frame; "川" stands as three strokes.
    const PixelRect dot{0, 0, 20, 80}, frame{14, 4, 60, 76}, bell{82, 0, 80, 80};
    const PixelRect s1{164, 0, 12, 80}, s2{194, 6, 10, 66}, s3{226, 0, 12, 80};
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        std::vector<std::vector<PixelRect>> expected;
    };
    const std::vector<Case> cases{
        {"a glyph of two marks", {dot, frame, bell}, {{dot, frame}, {bell}}},
        {"strokes standing apart", {dot, frame, bell, s1, s2, s3}, {{dot, frame}, {bell}, {s1, s2, s3}}},
        // Letters narrower than tall show no pitch of square cells.
        {"no pitch", {{0, 0, 30, 80}, {40, 0, 30, 80}, {80, 0, 30, 80}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SquareCellWords::cells(c.glyphs), c.expected) << c.name;
}

}  // namespace
}  // namespace kelvora
