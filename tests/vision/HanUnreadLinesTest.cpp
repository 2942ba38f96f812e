#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/HanUnreadLines.h"

namespace kelvora {
namespace {

// Square glyphs 40 px tall and 38 wide, set 42 px apart from x = 10.
std::vector<PixelRect> squareCells(int cells) {
    std::vector<PixelRect> ink;
    for (int c = 0; c < cells; ++c) ink.push_back({10 + 42 * c, 10, 38, 40});
    return ink;
}

struct CellRead {
    std::string text;  // "" for nothing
    float confidence;
};

// Reads each cell of `squareCells` alone as `alone` gives for it, a symbol per character,
// counting the reads.
std::function<std::vector<RecognizedWord>(const PixelRect&)> cellsRead(std::vector<CellRead> alone, int& reads) {
    return [alone = std::move(alone), &reads](const PixelRect& cell) {
        ++reads;
        const std::size_t at = static_cast<std::size_t>((cell.x - 10 + 21) / 42);
        std::vector<RecognizedWord> read;
        if (at < alone.size() && !alone[at].text.empty()) {
            read.emplace_back();
            for (const char32_t c : text::codePoints(alone[at].text))
                read[0].symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), cell, alone[at].confidence);
            read[0].fitToSymbols();
            read[0].confidence = alone[at].confidence;
        }
        return read;
    };
}

TEST(HanUnreadLinesTest, ReadsALineOfGlyphsCellByCell) {
    struct Case {
        const char* name;
        int cells;
        std::vector<CellRead> alone;
        std::string expected;  // "" for no reading
    };
    const Case cases[] = {
        {"simplified", 4, {{"继", 0.97f}, {"续", 0.95f}, {"播", 0.96f}, {"放", 0.99f}}, "继续播放"},
        {"traditional", 4, {{"繼", 0.93f}, {"續", 0.95f}, {"觀", 0.91f}, {"看", 0.99f}}, "繼續觀看"},
        {"twoCells", 2, {{"闹", 0.9f}, {"钟", 0.9f}}, "闹钟"},
        // A cell read alone as a look-alike leaves a glyph out of the dictionary's words; glyphs
        // read all but surely stand without them.
        {"lookalikeInACell", 2, {{"购", 0.99f}, {"标", 0.91f}}, ""},
        {"allButSureOutOfWords", 2, {{"购", 0.99f}, {"标", 0.97f}}, "购标"},
        {"cellUnread", 4, {{"继", 0.97f}, {"", 0.0f}, {"播", 0.96f}, {"放", 0.99f}}, ""},
        {"cellDoubted", 2, {{"闹", 0.9f}, {"钟", 0.4f}}, ""},
        // An icon's cell read as a Latin letter or as two glyphs.
        {"latinInACell", 2, {{"A", 0.9f}, {"钟", 0.9f}}, ""},
        {"twoGlyphsInACell", 2, {{"闹钟", 0.9f}, {"钟", 0.9f}}, ""},
        {"oneCell", 1, {{"否", 0.99f}}, ""},
    };
    for (const auto& c : cases) {
        int reads = 0;
        const auto line = HanUnreadLines::readCellByCell(squareCells(c.cells), cellsRead(c.alone, reads));
        EXPECT_EQ(line ? line->text : std::string(), c.expected) << c.name;
        if (!line) continue;
        ASSERT_EQ(line->symbols.size(), static_cast<std::size_t>(c.cells)) << c.name;
        // Each glyph stands over its own cell, and the word over the line's ink.
        EXPECT_EQ(line->symbols.back().box.x, 10 + 42 * (c.cells - 1)) << c.name;
        EXPECT_EQ(line->box.x, 10) << c.name;
        EXPECT_EQ(line->box.right(), 10 + 42 * (c.cells - 1) + 38) << c.name;
    }
}

TEST(HanUnreadLinesTest, ReadsNoCellWhereTheInkShowsNoCells) {
    int reads = 0;
    // One mark far wider than tall beside a square one: the steps and the width disagree.
    const std::vector<PixelRect> ink{{10, 10, 38, 40}, {52, 10, 80, 40}};
    EXPECT_FALSE(HanUnreadLines::readCellByCell(ink, cellsRead({{"继", 0.9f}, {"续", 0.9f}}, reads)));
    EXPECT_EQ(reads, 0);
}

} // namespace
} // namespace kelvora
