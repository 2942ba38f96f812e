#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HebrewLatinRuns.h"

namespace kelvora {
namespace {

using testing::wordOnInk;
using testing::wordTexts;

const std::string availableInHebrew = "\u05D6\u05DE\u05D9\u05DF";

// "זמין ב-4K HDR" drawn left to right as "4K HDR-ב זמין", 30 px capitals: the line model read
// "זמין" and "4K" and left "HDR-ב" out.
struct LineOfRun {
    TextRegion region;
    std::vector<RecognizedWord> words;
};

LineOfRun lineWithUnreadRun(int capitalHeight = 30) {
    LineOfRun line;
    line.region.glyphHeight = 30;
    const int top = 40 - capitalHeight;
    line.region.glyphs = {{20, 10, 42, 30}};
    for (int x : {100, 122, 144}) line.region.glyphs.push_back({x, top, 20, capitalHeight});
    line.region.glyphs.push_back({166, 24, 10, 3});
    line.region.glyphs.push_back({180, 16, 20, 24});
    for (int x : {300, 320, 345, 365}) line.region.glyphs.push_back({x, 16, 15, 24});
    for (const auto& g : line.region.glyphs) line.region.box = line.region.box.united(g);
    line.words = {wordOnInk({{"\u05D6", {365, 16, 15, 24}}, {"\u05DE", {345, 16, 15, 24}}, {"\u05D9", {320, 16, 15, 14}},
                             {"\u05DF", {300, 16, 15, 30}}}),
                  wordOnInk({{"4", {20, 10, 20, 30}}, {"K", {42, 10, 20, 30}}})};
    return line;
}

// The Latin model's reading of the run: capitals from x = 100 as tall as `height`, then the
// hyphen and the bet taken for a figure.
RecognizedWord latinReading(const std::vector<std::string>& capitals, int height, float confidence = 0.99f) {
    std::vector<std::pair<std::string, PixelRect>> symbols;
    int x = 100;
    for (const auto& c : capitals) symbols.push_back({c, {x, 40 - height, 20, height}}), x += 22;
    symbols.push_back({"-", {166, 24, 10, 3}});
    symbols.push_back({"2", {180, 16, 20, 24}});
    return wordOnInk(symbols, confidence);
}

TEST(HebrewLatinRunsTest, TheLatinModelReadsARunOfCapitalsTheLineLeftOut) {
    struct Case {
        const char* name;
        RecognizedWord read;  // the line's figures are 30 px tall
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"capitals and a prefix", latinReading({"H", "D", "R"}, 30), {availableInHebrew, "HDR-2", "4K"}},
        // Hebrew letters the Latin model spells with look-alikes are small letters, lower than
        // the figures.
        {"small letters", latinReading({"p", "n", "t"}, 30), {availableInHebrew, "4K"}},
        {"lower than the figures", latinReading({"H", "D", "R"}, 24), {availableInHebrew, "4K"}},
        {"unsure capitals", latinReading({"H", "D", "R"}, 30, 0.6f), {availableInHebrew, "4K"}},
        {"one capital", latinReading({"H"}, 30), {availableInHebrew, "4K"}},
    };
    for (const auto& c : cases) {
        auto line = lineWithUnreadRun();
        std::vector<PixelRect> run;
        HebrewLatinRuns::readInto(line.region, line.words, [&](const TextRegion& part) {
            run = part.glyphs;
            return std::vector<RecognizedWord>{c.read};
        });
        EXPECT_EQ(wordTexts(line.words), c.expected) << c.name;
        EXPECT_EQ(run.size(), 5u) << c.name;
    }
}

// "RE: עם" drawn left to right as "עם :RE" in a serif face, Hebrew letters 30 px tall: the
// capitals touch as one glyph 36 px tall, `marks` on its left, and the line model read "עם" alone.
LineOfRun serifLineWithUnreadCode(const std::vector<PixelRect>& marks, int codeWidth = 60) {
    LineOfRun line;
    line.region.glyphHeight = 30;
    line.region.glyphs = {{20, 10, 18, 30}, {40, 10, 18, 30}};
    for (const auto& m : marks) line.region.glyphs.push_back(m);
    line.region.glyphs.push_back({112, 4, codeWidth, 36});
    for (const auto& g : line.region.glyphs) line.region.box = line.region.box.united(g);
    line.words = {wordOnInk({{"\u05E2", {40, 10, 18, 30}}, {"\u05DD", {20, 10, 18, 30}}})};
    return line;
}

TEST(HebrewLatinRunsTest, TouchingSerifCapitalsAndTheirColonJoinTheLine) {
    const std::string with = "\u05E2\u05DD";
    const PixelRect upperDot{100, 14, 8, 8}, lowerDot{100, 30, 8, 8};
    struct Case {
        const char* name;
        std::vector<PixelRect> marks;
        int codeWidth;
        std::vector<std::string> expected;
        std::size_t glyphsRead;  // 0: not read at all
    };
    const std::vector<Case> cases = {
        {"a colon after the code", {upperDot, lowerDot}, 60, {"RE:", with}, 1},
        {"no colon", {}, 60, {"RE", with}, 1},
        // Side by side, two dots are no colon: they stay in the ink read.
        {"dots side by side", {{92, 30, 8, 8}, {100, 30, 8, 8}}, 60, {"RE", with}, 3},
        // A tall glyph as wide as tall is one capital or an icon, not two.
        {"one glyph as wide as tall", {upperDot, lowerDot}, 36, {with}, 0},
    };
    for (const auto& c : cases) {
        auto line = serifLineWithUnreadCode(c.marks, c.codeWidth);
        std::size_t read = 0;
        HebrewLatinRuns::readInto(line.region, line.words, [&](const TextRegion& part) {
            read = part.glyphs.size();
            return std::vector<RecognizedWord>{wordOnInk({{"R", {112, 4, 30, 36}}, {"E", {142, 4, 30, 36}}}, 0.99f)};
        });
        EXPECT_EQ(wordTexts(line.words), c.expected) << c.name;
        EXPECT_EQ(read, c.glyphsRead) << c.name;
    }
}

TEST(HebrewLatinRunsTest, ReadsNoRunOfShortInkOrOfALineWithoutHebrew) {
    int reads = 0;
    const auto reader = [&](const TextRegion&) {
        ++reads;
        return std::vector<RecognizedWord>{latinReading({"H", "D", "R"}, 30)};
    };
    // The run's ink no taller than Hebrew letters.
    auto shortInk = lineWithUnreadRun(20);
    HebrewLatinRuns::readInto(shortInk.region, shortInk.words, reader);
    // A line read as figures and Latin letters only.
    auto latin = lineWithUnreadRun();
    latin.words.erase(latin.words.begin());
    HebrewLatinRuns::readInto(latin.region, latin.words, reader);
    // Nothing left unread.
    auto whole = lineWithUnreadRun();
    whole.words.insert(whole.words.begin() + 1, latinReading({"H", "D", "R"}, 30));
    HebrewLatinRuns::readInto(whole.region, whole.words, reader);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(wordTexts(latin.words), std::vector<std::string>{"4K"});
    EXPECT_EQ(wordTexts(whole.words), (std::vector<std::string>{availableInHebrew, "HDR-2", "4K"}));
}

} // namespace
} // namespace kelvora
