#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vision/text/InkGaps.h"

namespace kelvora {
namespace {

using Groups = std::vector<std::vector<std::size_t>>;

// Glyphs 20 px tall at y 100, each given by its left edge and width.
std::vector<PixelRect> glyphsAt(const std::vector<std::pair<int, int>>& spans) {
    std::vector<PixelRect> glyphs;
    for (const auto& [x, width] : spans) glyphs.push_back({x, 100, width, 20});
    return glyphs;
}

// A word of one symbol per glyph, its box `box` (the engine's, which may stray off the ink),
// its ink the glyphs' span.
RecognizedWord wordOf(const std::vector<std::string>& symbols, const std::vector<PixelRect>& boxes, PixelRect box) {
    RecognizedWord w;
    for (std::size_t k = 0; k < symbols.size(); ++k) w.symbols.emplace_back(symbols[k], boxes[k], 0.9f);
    w.rejoinText();
    w.box = box;
    w.confidence = 0.9f;
    w.inkLeft = boxes.front().x;
    w.inkRight = boxes.back().right();
    return w;
}

TEST(InkGapsTest, TheWidestGapIsTheLinesInkNotTheBoxes) {
    const auto glyphs = glyphsAt({{0, 20}, {25, 20}, {60, 20}, {84, 20}});
    struct Case {
        const char* name;
        int from, to;
        std::optional<int> gap;
    };
    const Case cases[] = {
        {"a stretch over the space", 45, 58, 15},
        {"boxes short of the ink on both sides", 30, 70, 15},
        {"either order", 70, 30, 15},
        {"a stretch inside one glyph", 62, 70, 0},
        {"beyond the line", 120, 140, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(InkGaps::widestGap(glyphs, c.from, c.to), c.gap) << c.name;
}

TEST(InkGapsTest, UnreadRunsAreWordsOfInkNoBoxCoversSetApart) {
    // Three words of glyphs 20 px tall, 8 px apart; letters 2 px apart.
    const auto glyphs = glyphsAt({{0, 18}, {20, 18}, {46, 18}, {66, 18}, {92, 18}, {112, 18}});
    const PixelRect first{0, 100, 38, 20}, second{46, 100, 38, 20}, third{92, 100, 38, 20};
    struct Case {
        const char* name;
        std::vector<PixelRect> words;
        std::vector<std::vector<PixelRect>> runs;
    };
    const Case cases[] = {
        {"a word left out at the end", {first, second}, {{glyphs[4], glyphs[5]}}},
        {"a word left out between words", {first, third}, {{glyphs[2], glyphs[3]}}},
        {"every word read", {first, second, third}, {}},
        // A letter dropped off a word's end stands as close as letters do.
        {"a letter off a word's end", {first, {46, 100, 18, 20}, third}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(InkGaps::unreadRuns(glyphs, c.words, 15, 6), c.runs) << c.name;
}

TEST(InkGapsTest, UnreadRunsIntoWordsStandApartOnlyFromTheWordsBefore) {
    // Glyphs 20 px tall: a word, a space, two unread glyphs, the last run into a read word.
    const auto glyphs = glyphsAt({{0, 18}, {20, 18}, {46, 18}, {66, 18}, {86, 18}, {112, 18}, {132, 18}});
    const PixelRect before{0, 100, 38, 20}, after{86, 100, 64, 20};
    struct Case {
        const char* name;
        std::vector<PixelRect> words;
        int minWidth;
        std::vector<std::vector<PixelRect>> runs;
    };
    const Case cases[] = {
        {"run into the word after", {before, after}, 30, {{glyphs[2], glyphs[3]}}},
        {"narrower than a few glyphs", {before, after}, 40, {}},
        {"at the line's start", {{46, 100, 104, 20}}, 10, {}},
        {"at the line's end", {before}, 30, {}},
        // Set apart on both sides, the plain unread runs take it.
        {"a space after it too", {before, {112, 100, 38, 20}}, 30, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(InkGaps::unreadRunsIntoWords(glyphs, c.words, c.minWidth, 6), c.runs) << c.name;
}

TEST(InkGapsTest, WordsApartOnlyByTheirBoxesStayOneLabel) {
    struct Case {
        const char* name;
        std::vector<PixelRect> words;
        std::vector<PixelRect> glyphs;
        Groups groups;
    };
    // Two words 20 px tall 30 px apart: over the limit of 24 px.
    const std::vector<PixelRect> words{{0, 100, 60, 20}, {90, 100, 60, 20}};
    const std::vector<Case> cases{
        {"a glyph no box covers fills the gap", words, glyphsAt({{0, 60}, {66, 18}, {90, 60}}), {{0, 1}}},
        {"the ink parts as widely as the boxes", words, glyphsAt({{0, 60}, {90, 60}}), {{0}, {1}}},
        {"no glyphs known", words, {}, {{0}, {1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(InkGaps::split(c.words, c.glyphs, 1.2), c.groups) << c.name;
}

TEST(InkGapsTest, InkEdgesOfNeighboursMeetAtTheLinesGap) {
    // The engine's box of the second word starts a glyph late (its first glyph at 50 lies in no
    // box), and the gap its boxes leave is no space of the line.
    const auto glyphs = glyphsAt({{0, 20}, {22, 20}, {50, 20}, {72, 20}});
    std::vector<RecognizedWord> words{wordOf({"a", "b"}, {glyphs[0], glyphs[1]}, {0, 100, 42, 20}),
                                      wordOf({"c"}, {glyphs[3]}, {72, 100, 20, 20})};
    InkGaps::settle(words, glyphs);
    EXPECT_EQ(words[0].inkRight, 42);
    EXPECT_EQ(words[1].inkLeft, 50);

    // Boxes that meet on the last glyph of the first word: the ink's gap lies just beside them.
    std::vector<RecognizedWord> meeting{wordOf({"a", "b"}, {glyphs[0], glyphs[1]}, {0, 100, 40, 20}),
                                        wordOf({"c"}, {glyphs[2]}, {40, 100, 32, 20})};
    InkGaps::settle(meeting, glyphs);
    EXPECT_EQ(meeting[0].inkRight, 42);
    EXPECT_EQ(meeting[1].inkLeft, 50);

    // Boxes that overlap keep the ink they had.
    std::vector<RecognizedWord> overlapping{wordOf({"a", "b"}, {glyphs[0], glyphs[1]}, {0, 100, 80, 20}),
                                            wordOf({"c"}, {glyphs[3]}, {50, 100, 42, 20})};
    InkGaps::settle(overlapping, glyphs);
    EXPECT_EQ(overlapping[0].inkRight, 42);
    EXPECT_EQ(overlapping[1].inkLeft, 72);
}

} // namespace
} // namespace kelvora
