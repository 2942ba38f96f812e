/*
 * Checks how a Latin reading is merged into the words a Thai reading gave for the same line of
 * ink. The fixture builds the line's glyph boxes and its ink, which is painted to a gray image and
 * passed with the first words to readInto. A callback plays the Latin model: it records its glyphs
 * or counts its calls, then returns a fixed word, and the word list is changed in place. The last
 * test puts the accept rule, takes, to single words without an image.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/ThaiLatinRuns.h"

namespace kelvora {
namespace {
namespace latinruns {

using testing::inkBlocks;
using testing::spelledWord;
using testing::wordOnInk;
using testing::wordTexts;

const std::string kPra = "\u0E1B", kRa = "\u0E23", kTo = "\u0E15", kO = "\u0E42", kNgo = "\u0E07";

// Thai letters 20 px tall on the line at y = 40, 14 px wide from x; capitals and figures 26 px.
PixelRect letterAt(int x) { return {x, 20, 14, 20}; }
PixelRect capitalAt(int x) { return {x, 14, 14, 26}; }

// "ประตู C7"-like: three Thai letters, a word space, two capitals (or figures); `marked`, the
// ink over the first of them is a letter with its mark drawn apart over it.
struct Line {
    TextRegion region;
    std::vector<PixelRect> ink;
};

// By default the last Thai letter ends at 56 and the first capital starts at 80, a space of 24 px
// against 2 px between neighbours. With capitalsFrom = 58 that space is 2 px too.
Line lineOf(int capitalsFrom = 80, bool marked = false) {
    Line line;
    line.region.glyphHeight = 20;
    line.region.glyphs = {letterAt(10), letterAt(26), letterAt(42)};
    line.ink = line.region.glyphs;
    if (marked) {
        // The glyph's box matches a capital's, y 14 to 40, but its ink is a body from 24 and a
        // mark ending at 20. Keep the 4 blank rows between them, or the two pieces join.
        line.region.glyphs.push_back({capitalsFrom, 14, 14, 26});
        line.ink.push_back({capitalsFrom, 24, 14, 16});
        line.ink.push_back({capitalsFrom + 2, 14, 10, 6});
    } else {
        line.region.glyphs.push_back(capitalAt(capitalsFrom));
        line.ink.push_back(capitalAt(capitalsFrom));
    }
    line.region.glyphs.push_back(capitalAt(capitalsFrom + 16));
    line.ink.push_back(capitalAt(capitalsFrom + 16));
    for (const auto& g : line.region.glyphs) line.region.box = line.region.box.united(g);
    return line;
}

std::vector<RecognizedWord> thaiWords() {
    return {wordOnInk({{kPra, letterAt(10)}}), wordOnInk({{kRa, letterAt(26)}}), wordOnInk({{kTo, letterAt(42)}})};
}

// What the Latin model (or the Thai one) read over the capitals from `x`.
RecognizedWord latinAt(const std::string& text, int x, float confidence = 0.97f) { return spelledWord(text, x, confidence, confidence); }

using testing::operator+;
using Words = std::vector<RecognizedWord>;

TEST(ThaiLatinRunsTest, TheLatinModelReadsTallInkAWordSpaceFromTheThai) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        RecognizedWord read;
        std::vector<std::string> expected;
    };
    // C7 replaces 67 at 0.97 but not at 0.6, and O4 leaves its look-alike 04 alone. TG removes the
    // Thai reading at 84 to 96, yet a Thai letter at 82 stays where C7 was read already, as does
    // one starting at 74, before the capitals. TH read at 200 must not leave a second TH.
    const std::vector<Case> cases = {
        {"capitals read as figures", thaiWords() + Words{latinAt("67", 80)}, latinAt("C7", 80), {kPra, kRa, kTo, "C7"}},
        {"capitals read as Thai", thaiWords() + Words{wordOnInk({{kO, {84, 20, 12, 20}}}), latinAt("6", 98)}, latinAt("TG", 80),
         {kPra, kRa, kTo, "TG"}},
        {"capitals left out", thaiWords(), latinAt("TH", 80), {kPra, kRa, kTo, "TH"}},
        {"small letters over tall ink", thaiWords() + Words{latinAt("67", 80)}, latinAt("ta", 80), {kPra, kRa, kTo, "67"}},
        {"doubted", thaiWords() + Words{latinAt("67", 80)}, latinAt("C7", 80, 0.6f), {kPra, kRa, kTo, "67"}},
        {"zero as O", thaiWords() + Words{latinAt("04", 80)}, latinAt("O4", 80), {kPra, kRa, kTo, "04"}},
        // A Thai letter's box strays a letter on, over the code the Thai model read.
        {"read already", thaiWords() + Words{wordOnInk({{kNgo, {82, 20, 12, 20}}}), latinAt("C7", 84)}, latinAt("C7", 80),
         {kPra, kRa, kTo, kNgo, "C7"}},
        {"a letter's box strayed on from the letter before", thaiWords() + Words{wordOnInk({{kNgo, {74, 20, 14, 20}}}), latinAt("67", 84)},
         latinAt("C7", 80), {kPra, kRa, kTo, kNgo, "C7"}},
        {"left out but read elsewhere", thaiWords() + Words{latinAt("TH", 200)}, latinAt("TH", 80), {kPra, kRa, kTo, "TH"}},
    };
    for (const auto& c : cases) {
        const auto line = lineOf();
        const auto gray = inkBlocks(260, 60, line.ink);
        auto words = c.words;
        // Empty until the callback runs, so a size of 2 proves that the reader was asked and that
        // it got two glyphs, not all five.
        std::vector<PixelRect> run;
        ThaiLatinRuns::readInto(line.region, gray.get(), words, [&](const TextRegion& part) {
            run = part.glyphs;
            return std::vector<RecognizedWord>{c.read};
        });
        EXPECT_EQ(wordTexts(words), c.expected) << c.name;
        EXPECT_EQ(run.size(), 2u) << c.name;
    }
}

TEST(ThaiLatinRunsTest, ReadsNoInkOfThaiLettersOrTooCloseToThem) {
    struct Case {
        const char* name;
        Line line;
    };
    const std::vector<Case> cases = {
        {"a letter with its mark apart", lineOf(80, true)},
        {"no word space", lineOf(58)},
    };
    for (const auto& c : cases) {
        const auto gray = inkBlocks(260, 60, c.line.ink);
        auto words = thaiWords() + Words{latinAt("67", c.line.region.glyphs[3].x)};
        // Counting calls tells a run that was passed over from an answer that was fetched and then
        // turned down.
        int reads = 0;
        ThaiLatinRuns::readInto(c.line.region, gray.get(), words, [&](const TextRegion&) {
            ++reads;
            return std::vector<RecognizedWord>{latinAt("C7", 80)};
        });
        EXPECT_EQ(reads, 0) << c.name;
        EXPECT_EQ(words.back().text, "67") << c.name;
    }
}

TEST(ThaiLatinRunsTest, TakesLettersDrawnUpToTheCapitalsHeight) {
    struct Case {
        const char* latin;
        const char* before;
        float confidence;
        bool taken;
    };
    // Both the confidence and the earlier text decide: C7 over 67 passes at 0.97 and fails at 0.7,
    // and C7 over C7 changes nothing. I4 over its look-alike 14 is refused, while IT over a Thai
    // letter passes.
    const std::vector<Case> cases = {
        {"C7", "67", 0.97f, true},   {"kWh", "(พท", 0.95f, true}, {"B2", "82", 0.95f, true},
        {"ta", "ได้", 0.95f, false},  {"22", "2", 0.97f, false},    {"C7", "C7", 0.97f, false},
        {"C7", "67", 0.7f, false},   {"I4", "14", 0.97f, false},  {"IT", "ท", 0.97f, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ThaiLatinRuns::takes(latinAt(c.latin, 80, c.confidence), c.before), c.taken) << c.latin;
}

} // namespace latinruns
} // namespace
} // namespace kelvora
