#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicDoubtedRuns.h"

namespace kelvora {
namespace {

const std::string tamma = "\u062A\u0645";                                  // known
const std::string tathbit = "\u062A\u062B\u0628\u064A\u062A";              // known
const std::string mutea = "\u0645\u062A\u0639\u0629\u00BB";                // a known word's piece
const std::string figures = "\u0661\u0669";                                // Arabic-Indic figures

struct Piece {
    std::string text;
    float confidence;
};

struct RunCase {
    const char* name;
    std::vector<Piece> line;  // in reading order, right to left
    bool found;
    std::size_t first, last;
};

// A doubted Latin word among pieces no word of the dictionary matches makes a run with them, up
// to the line's known words and its own figures; a sure Latin word, a lone doubted word or a line
// with no known Arabic word makes none.
TEST(ArabicDoubtedRunsTest, FindsTheRunOfPiecesAroundADoubtedLatinWord) {
    const std::vector<RunCase> cases = {
        {"split word", {{tamma, 0.9f}, {tathbit, 0.9f}, {"VI", 0.5f}, {"8", 0.6f}, {"\u00ABLo", 0.5f}, {mutea, 0.7f}}, true, 2, 5},
        {"figures end it", {{tamma, 0.9f}, {"VI", 0.5f}, {mutea, 0.7f}, {figures, 0.9f}, {"Lo", 0.5f}}, true, 1, 2},
        {"sure code", {{tathbit, 0.9f}, {"SV", 0.95f}, {"1172", 0.95f}}, false, 0, 0},
        {"lone doubted word", {{tamma, 0.9f}, {"Lo", 0.5f}, {tathbit, 0.9f}}, false, 0, 0},
        {"no known word", {{"VI", 0.5f}, {mutea, 0.7f}}, false, 0, 0},
    };
    const auto isWord = testing::knowing({tamma, tathbit});
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words;
        TextRegion region;
        int x = 1000;
        for (const auto& p : c.line) {
            x -= 120;
            words.push_back(testing::spelledWord(p.text, x, p.confidence));
            region.glyphs.push_back(words.back().box);
            region.box = region.box.united(words.back().box);
        }
        region.glyphHeight = 20;
        const auto run = ArabicDoubtedRuns::doubtedRun(region, words, isWord);
        ASSERT_EQ(run.has_value(), c.found) << c.name;
        if (!run) continue;
        EXPECT_EQ(run->first, c.first) << c.name;
        EXPECT_EQ(run->last, c.last) << c.name;
        EXPECT_EQ(run->part.glyphs.size(), c.last + 1 - c.first) << c.name;
        EXPECT_EQ(run->part.glyphHeight, 20) << c.name;
    }
}

// A reread of the run is taken only where it reads more Arabic letters than the run held and its
// words stand over most of the run's ink: a reread that makes a mark of the Latin letters, or
// reads one letter and leaves the figures beside it out, is not.
TEST(ArabicDoubtedRunsTest, TakesARereadThatReadsTheRunsInk) {
    const std::vector<RecognizedWord> words = {testing::spelledWord(tamma, 400, 0.9f), testing::spelledWord("Y-t", 300, 0.6f),
                                               testing::spelledWord("م", 200, 0.6f)};
    ArabicDoubtedRuns::Run run;
    run.first = 1, run.last = 2;
    run.part.glyphs = {words[1].box, words[2].box};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> reread;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"letters over the ink", {testing::spelledWord(tathbit, 200, 0.9f), testing::spelledWord(tamma, 300, 0.9f)}, true},
        {"a mark made of the Latin", {testing::spelledWord("مَ", 200, 0.9f)}, false},
        {"the figures left out", {testing::spelledWord(tathbit, 200, 0.9f)}, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ArabicDoubtedRuns::readsMoreLetters(words, run, c.reread), c.taken) << c.name;
}

} // namespace
} // namespace kelvora
