/*
 * Turns short strings into engine readings of one line and checks which doubted words
 * HanDoubtedWords::keepReadAlike puts back among the kept ones. Both tests pass it the kept words,
 * the readings and the line's ink boxes. It changes the kept words in place, so the result is read
 * from their joined text.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/EngineWords.h"
#include "vision/text/HanDoubtedWords.h"
#include "EngineWords.h"

namespace kelvora {
namespace {

using testing::cellWord;

// A line as one size reads it: its words apart by spaces, a glyph a cell of 22 px from x = 10.
// A word ending in "?" is doubted whole while its glyphs are read at 0.6; in "!" its glyphs too.
std::vector<RecognizedWord> readingOf(const std::string& line) {
    std::vector<RecognizedWord> words;
    std::istringstream in(line);
    int x = 10;
    for (std::string token; in >> token;) {
        float glyphs = 0.9f, word = 0.9f;
        if (token.back() == '?' || token.back() == '!') {
            glyphs = token.back() == '?' ? 0.6f : 0.1f;
            word = 0.0f;
            token.pop_back();
        }
        std::vector<std::string> symbols;
        // Split by code point, since a Han glyph takes several bytes in UTF-8 and must become one
        // symbol with one box.
        for (const char32_t c : text::codePoints(token)) symbols.push_back(text::fromCodePoints(std::u32string(1, c)));
        RecognizedWord w = cellWord(symbols, x);
        w.confidence = word;
        for (auto& s : w.symbols) s.confidence = glyphs;
        // Spaces add no width, so a glyph's place depends only on the glyphs before it: in "就 究
        // 提?" the third starts at 10 + 2 * 22 = 54 in either reading.
        x += 22 * static_cast<int>(symbols.size());
        words.push_back(std::move(w));
    }
    return words;
}

TEST(HanDoubtedWordsTest, WordsDoubtedWholeComeBackWhereTwoSizesReadThemAlike) {
    struct Case {
        const char* name;
        std::vector<std::string> readings;  // the first one's sure words are the line kept
        std::string expected;
    };
    const Case cases[] = {
        {"between kept words", {"就 究 提? 醒", "就 究 提? 醒"}, "就究提醒"},
        {"the other size sure of it", {"包 裹? 动态", "包 裹 动态"}, "包裹动态"},
        {"at the line's start", {"已用? 112", "已用? 112"}, "已用112"},
        {"at its end", {"开始 烹饪?", "开始 烹饪?"}, "开始烹饪"},
        {"two in a row", {"就 寝? 提? 醒", "就 寝? 提? 醒"}, "就寝提醒"},
        {"read as another glyph at the other size", {"开始 烹饪?", "开始 亮饪?"}, "开始"},
        {"read at one size only", {"就 究 提? 醒"}, "就究醒"},
        {"its glyphs doubted too", {"就 究 提! 醒", "就 究 提! 醒"}, "就究醒"},
        {"Latin letters", {"开始 ab?", "开始 ab?"}, "开始"},
        {"nothing kept beside it", {"闹钟?", "闹钟?"}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<RecognizedWord>> readings;
        for (const auto& r : c.readings) readings.push_back(readingOf(r));
        std::vector<RecognizedWord> words;
        // Drops the words marked "?" or "!", whose word confidence is 0, and keeps the rest at
        // 0.9.
        for (const auto& w : readings[0])
            if (w.confidence >= 0.5f) words.push_back(w);
        // Ink lies under the doubted words too, so missing ink decides none of these cases.
        std::vector<PixelRect> ink;
        for (const auto& w : readings[0])
            for (const auto& s : w.symbols) ink.push_back(s.box);
        HanDoubtedWords::keepReadAlike(words, readings, ink);
        EXPECT_EQ(testing::labelText(words, ""), c.expected) << c.name;
    }
}

TEST(HanDoubtedWordsTest, AWordOverNoInkStaysOut) {
    const std::vector<std::vector<RecognizedWord>> readings = {readingOf("开始 烹饪?"), readingOf("开始 烹饪?")};
    std::vector<RecognizedWord> words = {readings[0][0]};
    std::vector<PixelRect> ink;
    // Ink only under "开始"; "烹饪" starts at x = 54 with none, though both readings agree on it.
    for (const auto& s : readings[0][0].symbols) ink.push_back(s.box);
    EXPECT_FALSE(HanDoubtedWords::keepReadAlike(words, readings, ink));
    EXPECT_EQ(testing::labelText(words, ""), "开始");
}

} // namespace
} // namespace kelvora
