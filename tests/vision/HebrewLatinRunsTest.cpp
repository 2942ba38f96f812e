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

// "RE: ערב" drawn left to right as "ערב :RE" in a serif face, Hebrew letters 30 px tall: the
// capitals touch as one glyph `codeHeight` tall, `marks` on its left, and the line model read
// "ערב" alone.
LineOfRun serifLineWithUnreadCode(const std::vector<PixelRect>& marks, int codeWidth = 60, int codeHeight = 36) {
    LineOfRun line;
    line.region.glyphHeight = 30;
    line.region.glyphs = {{20, 10, 18, 30}, {40, 10, 18, 30}, {60, 10, 18, 30}};
    for (const auto& m : marks) line.region.glyphs.push_back(m);
    line.region.glyphs.push_back({112, 40 - codeHeight, codeWidth, codeHeight});
    for (const auto& g : line.region.glyphs) line.region.box = line.region.box.united(g);
    line.words = {wordOnInk({{"\u05E2", {60, 10, 18, 30}}, {"\u05E8", {40, 10, 18, 30}}, {"\u05D1", {20, 10, 18, 30}}})};
    return line;
}

const std::string evening = "\u05E2\u05E8\u05D1";
const PixelRect upperDot{100, 14, 8, 8}, lowerDot{100, 30, 8, 8};

// The Latin model's reading of the touching capitals, `height` tall.
RecognizedWord readingOfRE(int height = 36) {
    return wordOnInk({{"R", {112, 40 - height, 30, height}}, {"E", {142, 40 - height, 30, height}}}, 0.99f);
}

TEST(HebrewLatinRunsTest, TouchingSerifCapitalsAndTheirColonJoinTheLine) {
    struct Case {
        const char* name;
        std::vector<PixelRect> marks;
        int codeWidth;
        std::vector<std::string> expected;
        std::size_t glyphsRead;  // 0: not read at all
        int codeHeight = 36;
    };
    const std::vector<Case> cases = {
        {"a colon after the code", {upperDot, lowerDot}, 60, {"RE:", evening}, 1},
        // After a colon, capitals a little taller than the letters are read; alone, they are not.
        {"a colon after short capitals", {upperDot, lowerDot}, 60, {"RE:", evening}, 1, 32},
        {"short capitals alone", {}, 60, {evening}, 0, 32},
        {"no colon", {}, 60, {"RE", evening}, 1},
        // Side by side, two dots are no colon: they stay in the ink read.
        {"dots side by side", {{92, 30, 8, 8}, {100, 30, 8, 8}}, 60, {"RE", evening}, 3},
        // Small serif capitals, their hyphen and a prefix letter may all touch ("HDR-ב").
        {"one glyph as wide as four", {}, 130, {"RE", evening}, 1},
        // Wider still, a tall glyph is a bar or a picture.
        {"one glyph wider than that", {}, 200, {evening}, 0},
        // A tall glyph as wide as tall is one capital or an icon, not two.
        {"one glyph as wide as tall", {upperDot, lowerDot}, 36, {evening}, 0},
    };
    for (const auto& c : cases) {
        auto line = serifLineWithUnreadCode(c.marks, c.codeWidth, c.codeHeight);
        std::size_t read = 0;
        HebrewLatinRuns::readInto(line.region, line.words, [&](const TextRegion& part) {
            read = part.glyphs.size();
            return std::vector<RecognizedWord>{readingOfRE(c.codeHeight)};
        });
        EXPECT_EQ(wordTexts(line.words), c.expected) << c.name;
        EXPECT_EQ(read, c.glyphsRead) << c.name;
    }
}

// The line model may read the touching capitals itself, with Hebrew look-alikes it doubts
// ("RE:" as "תת:"): where the glyph stands a little taller than the letters and the colon
// closes it, the Latin reading takes its place.
TEST(HebrewLatinRunsTest, ADoubtedWordOverTouchingCapitalsGivesWayToThem) {
    const std::string lookAlikes = "\u05EA\u05EA:";
    struct Case {
        const char* name;
        float confidence;
        int codeHeight;
        std::vector<std::string> expected;
        bool colon = true;
    };
    const std::vector<Case> cases = {
        {"doubted", 0.82f, 32, {"RE:", evening}},
        {"sure", 0.95f, 32, {lookAlikes, evening}},
        {"no taller than the letters", 0.82f, 30, {lookAlikes, evening}},
        // A wide Hebrew glyph, a little taller for its lamed, reads as capitals as readily.
        {"no colon", 0.82f, 32, {"\u05EA\u05EA", evening}, false},
    };
    for (const auto& c : cases) {
        auto line = serifLineWithUnreadCode(c.colon ? std::vector<PixelRect>{upperDot, lowerDot} : std::vector<PixelRect>{}, 60, c.codeHeight);
        const int top = 40 - c.codeHeight;
        std::vector<std::pair<std::string, PixelRect>> symbols = {{"\u05EA", {142, top, 30, c.codeHeight}}, {"\u05EA", {112, top, 30, c.codeHeight}}};
        if (c.colon) symbols.push_back({":", {100, 14, 8, 24}});
        auto misread = wordOnInk(symbols);
        misread.confidence = c.confidence;
        line.words.insert(line.words.begin(), misread);
        HebrewLatinRuns::readInto(line.region, line.words, [&](const TextRegion&) { return std::vector<RecognizedWord>{readingOfRE(c.codeHeight)}; });
        EXPECT_EQ(wordTexts(line.words), c.expected) << c.name;
    }
    // The line's only word: with no other Hebrew letter to stand taller than, it stays as read.
    auto line = serifLineWithUnreadCode({upperDot, lowerDot}, 60, 32);
    line.region.glyphs.erase(line.region.glyphs.begin(), line.region.glyphs.begin() + 3);
    auto misread = wordOnInk({{"\u05EA", {142, 8, 30, 32}}, {"\u05EA", {112, 8, 30, 32}}, {":", {100, 14, 8, 24}}});
    misread.confidence = 0.82f;
    line.words = {misread};
    HebrewLatinRuns::readInto(line.region, line.words, [&](const TextRegion&) { return std::vector<RecognizedWord>{readingOfRE(32)}; });
    EXPECT_EQ(wordTexts(line.words), std::vector<std::string>{lookAlikes});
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
