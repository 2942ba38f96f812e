#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HebrewPrefixes.h"

namespace kelvora {
namespace {

using testing::wordTexts;

// Symbols 20 px wide from `x` on, 30 px tall from y = 10 (a hyphen flat at mid-height); text in
// the order given.
RecognizedWord prefixWord(const std::vector<std::pair<std::string, int>>& symbols) {
    RecognizedWord w;
    for (const auto& [text, x] : symbols) {
        const PixelRect box = text == "-" ? PixelRect{x, 24, 10, 3} : PixelRect{x, 10, 20, 30};
        w.symbols.push_back({text, box, 0.98f});
        w.box = w.box.united(box);
    }
    w.rejoinText();
    return w;
}

const std::string bet = "\u05D1", available = "\u05D6\u05DE\u05D9\u05DF";

// "זמין ב-4K HDR" as the line model reads it: "HDR-2", the bet taken for a figure.
TEST(HebrewPrefixesTest, ReadsTheGlyphPastAHyphenAgainAsAPrefixLetter) {
    struct Case {
        const char* name;
        int glyphHeight;                 // of the glyph past the hyphen; the capitals are 30 px
        std::vector<RecognizedWord> read;  // the reader's answer
        std::string expected;
    };
    // `wordConfidence` below zero: the letter's.
    const auto letter = [](const std::string& t, float confidence, float wordConfidence = -1) {
        RecognizedWord w;
        w.symbols.push_back({t, {0, 0, 20, 26}, confidence});
        w.rejoinText();
        w.confidence = wordConfidence < 0 ? confidence : wordConfidence;
        return w;
    };
    const std::vector<Case> cases = {
        {"bet", 26, {letter(bet, 0.9f)}, bet + "-HDR"},
        // A lamed rises above the capitals.
        {"lamed", 36, {letter("\u05DC", 0.9f)}, "\u05DC-HDR"},
        {"glyph as tall as a capital", 30, {letter(bet, 0.9f)}, "HDR-2"},
        {"unsure reading", 28, {letter(bet, 0.5f)}, "HDR-2"},
        // Small serif type: the letter is a pixel lower than the capitals.
        {"glyph a pixel lower than a capital", 29, {letter(bet, 0.9f)}, bet + "-HDR"},
        {"fairly sure reading of a glyph a pixel lower", 29, {letter(bet, 0.75f)}, "HDR-2"},
        // The engine may give the word no confidence while its one letter reads surely.
        {"word without confidence, its letter sure", 28, {letter(bet, 0.9f, 0.0f)}, bet + "-HDR"},
        {"sure word, unsure letter", 28, {letter(bet, 0.5f, 0.9f)}, "HDR-2"},
        // Well below the capitals no figure stands: a small serif bet reads unsurely.
        {"unsure reading of a low glyph", 26, {letter(bet, 0.3f)}, bet + "-HDR"},
        {"no prefix letter", 26, {letter("\u05D2", 0.9f)}, "HDR-2"},
        {"read as nothing", 26, {}, "HDR-2"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{prefixWord({{"H", 200}, {"D", 222}, {"R", 244}, {"-", 266}, {"2", 280}}),
                                          prefixWord({{available, 330}})};
        TextRegion region;
        region.glyphHeight = 30;
        for (int x : {200, 222, 244}) region.glyphs.push_back({x, 10, 20, 30});
        region.glyphs.push_back({266, 24, 10, 3});
        region.glyphs.push_back({280, 40 - c.glyphHeight, 20, c.glyphHeight});
        region.glyphs.push_back({330, 14, 80, 26});
        HebrewPrefixes::readInto(region, words, [&](const TextRegion&) { return c.read; });
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

// Small type runs "R-ב" into one glyph: the letter's ink is the engine's box of the figure read
// past the hyphen, lower than the capitals' boxes, and it is read with the hyphen before it.
TEST(HebrewPrefixesTest, ReadsALetterRunIntoTheCapitalBeforeTheHyphen) {
    struct Case {
        const char* name;
        int figureHeight;  // of the engine's box of the "2"; the capitals' are 30 px
        bool runTogether;  // whether one glyph spans the capital, the hyphen and the letter
        std::string expected;
        int reads;
    };
    const std::vector<Case> cases = {
        {"run together", 26, true, bet + "-HDR", 1},
        {"figure as tall as a capital", 30, true, "HDR-2", 0},
        // No glyph past the hyphen and none across it: nothing there to read.
        {"no ink past the hyphen", 26, false, "HDR-2", 0},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{prefixWord({{"H", 200}, {"D", 222}, {"R", 244}, {"-", 266}, {"2", 280}}),
                                          prefixWord({{available, 330}})};
        words[0].symbols[4].box = {280, 40 - c.figureHeight, 20, c.figureHeight};
        TextRegion region;
        region.glyphHeight = 30;
        region.glyphs = {{200, 10, 42, 30}};
        region.glyphs.push_back(c.runTogether ? PixelRect{244, 10, 56, 30} : PixelRect{244, 10, 20, 30});
        region.glyphs.push_back({330, 14, 80, 26});
        int reads = 0;
        std::vector<PixelRect> read;
        HebrewPrefixes::readInto(region, words, [&](const TextRegion& glyph) {
            ++reads;
            read = glyph.glyphs;
            RecognizedWord w;
            w.symbols = {{"-", {266, 24, 10, 3}, 0.9f}, {bet, {280, 14, 20, 26}, 0.9f}};
            w.rejoinText();
            w.confidence = 0.9f;
            return std::vector<RecognizedWord>{w};
        });
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(reads, c.reads) << c.name;
        if (reads == 1) {
            EXPECT_EQ(read, (std::vector<PixelRect>{{266, 24, 10, 3}, {280, 40 - c.figureHeight, 20, c.figureHeight}})) << c.name;
        }
    }
}

TEST(HebrewPrefixesTest, LeavesWordsOfNoSingleGlyphPastAHyphen) {
    int reads = 0;
    const auto reader = [&](const TextRegion&) {
        ++reads;
        return std::vector<RecognizedWord>{};
    };
    TextRegion region;
    region.glyphHeight = 30;
    for (int x : {200, 222, 280, 302}) region.glyphs.push_back({x, 14, 20, 26});
    region.glyphs.push_back({266, 24, 10, 3});
    // "Wi-Fi": two glyphs past the hyphen.
    std::vector<RecognizedWord> words{prefixWord({{"W", 200}, {"i", 222}, {"-", 266}, {"F", 280}, {"i", 302}}),
                                      prefixWord({{available, 330}})};
    HebrewPrefixes::readInto(region, words, reader);
    // A line of no Hebrew letter.
    std::vector<RecognizedWord> latin{prefixWord({{"H", 200}, {"D", 222}, {"-", 266}, {"2", 280}})};
    HebrewPrefixes::readInto(region, latin, reader);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(words[0].text, "Wi-Fi");
    EXPECT_EQ(latin[0].text, "HD-2");
}

TEST(HebrewPrefixesTest, APrefixOpensTheLatinRunOnItsLeft) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> label;
        std::vector<std::string> expected;
    };
    const RecognizedWord prefixed = prefixWord({{bet, 280}, {"-", 266}, {"H", 200}, {"D", 222}, {"R", 244}});
    const std::vector<Case> cases = {
        {"run of two", {prefixWord({{"4", 130}, {"K", 152}}), prefixed}, {bet + "-4K", "HDR"}},
        {"run of three", {prefixWord({{"A", 20}}), prefixWord({{"4", 130}, {"K", 152}}), prefixed}, {bet + "-A", "4K", "HDR"}},
        // A Hebrew word ends the run; the prefix of a word alone stays.
        {"Hebrew word on the left", {prefixWord({{available, 100}}), prefixed}, {available, bet + "-HDR"}},
        {"word alone", {prefixed, prefixWord({{available, 330}})}, {bet + "-HDR", available}},
    };
    for (auto c : cases) {
        HebrewPrefixes::joinRuns(c.label);
        EXPECT_EQ(wordTexts(c.label), c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
