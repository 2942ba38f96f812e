#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HebrewUnreadRuns.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace unread_runs {
namespace {

using testing::operator+;

const std::string bet = "\u05D1", yod = "\u05D9", tav = "\u05EA", ayin = "\u05E2", dalet = "\u05D3", shin = "\u05E9",
                  lamed = "\u05DC", resh = "\u05E8", geresh = "\u05F3";

// Letters 40 px tall from y = 20: "בית" read on the right, "עד" on the left, and between them a
// run of ink no word covers.
const std::vector<PixelRect> rightWord = {{350, 20, 28, 40}, {335, 20, 8, 24}, {300, 20, 28, 40}};
const std::vector<PixelRect> leftWord = {{70, 20, 28, 40}, {30, 20, 28, 40}};
// "שלי": its lamed rises over the line, its yod hangs from the top.
const std::vector<PixelRect> shelInk = {{220, 20, 30, 40}, {185, 5, 28, 55}, {160, 20, 8, 24}};
// "בר׳": a geresh, a short stroke at the letters' top, closes it.
const std::vector<PixelRect> abbreviationInk = {{220, 20, 28, 40}, {185, 20, 28, 40}, {165, 20, 6, 14}};

RecognizedWord readOnInk(const std::vector<std::pair<std::string, PixelRect>>& symbols, float confidence) {
    auto w = testing::wordOnInk(symbols, confidence);
    w.confidence = confidence;
    return w;
}

std::vector<RecognizedWord> lineWords() {
    return {readOnInk({{bet, rightWord[0]}, {yod, rightWord[1]}, {tav, rightWord[2]}}, 0.93f),
            readOnInk({{ayin, leftWord[0]}, {dalet, leftWord[1]}}, 0.93f)};
}

// The region of `glyphs` as the region finder gives it, left to right, of the letters' height.
TextRegion regionOf(std::vector<PixelRect> glyphs) {
    std::sort(glyphs.begin(), glyphs.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    auto region = testing::regionOfGlyphs(glyphs);
    region.glyphHeight = 40;
    return region;
}

TEST(HebrewUnreadRunsTest, InkNoWordCoversAWordSpaceAwayIsARun) {
    struct Case {
        const char* name;
        std::vector<PixelRect> unread;
        bool run;
    };
    const std::vector<Case> cases = {
        {"a short word", shelInk, true},
        // Four pixels from the word on its right: a letter it dropped, not a word of its own.
        {"a letter off a word's end", {{254, 20, 42, 40}}, false},
        {"dots alone", {{220, 50, 8, 8}, {200, 50, 8, 8}, {180, 50, 8, 8}, {160, 50, 8, 8}}, false},
        {"narrower than a word", {{220, 20, 20, 40}}, false},
    };
    for (const auto& c : cases) {
        const auto runs = HebrewUnreadRuns::runs(regionOf(rightWord + leftWord + c.unread), lineWords());
        ASSERT_EQ(runs.size(), c.run ? 1u : 0u) << c.name;
        if (c.run) {
            EXPECT_EQ(runs[0].glyphs.size(), c.unread.size()) << c.name;
        }
    }
}

TEST(HebrewUnreadRunsTest, TakesAKnownWordOrAnAbbreviationReadWithHebrewLettersOnly) {
    const auto isWord = testing::knowing({shin + lamed + yod});
    const auto shel = [&](float confidence) {
        return readOnInk({{shin, shelInk[0]}, {lamed, shelInk[1]}, {yod, shelInk[2]}}, confidence);
    };
    struct Case {
        const char* name;
        std::vector<PixelRect> unread;
        std::vector<RecognizedWord> again;
        std::string line;
    };
    const std::string before = bet + yod + tav + " " + ayin + dalet;
    const std::vector<Case> cases = {
        {"a known word", shelInk, {shel(0.6f)}, bet + yod + tav + " " + shin + lamed + yod + " " + ayin + dalet},
        // A yod over a geresh's short stroke is the geresh: no dictionary lists the abbreviation.
        {"an abbreviation", abbreviationInk,
         {readOnInk({{bet, abbreviationInk[0]}, {resh, abbreviationInk[1]}, {yod, abbreviationInk[2]}}, 0.9f)},
         bet + yod + tav + " " + bet + resh + geresh + " " + ayin + dalet},
        {"an unknown word", shelInk, {readOnInk({{shin, shelInk[0]}, {lamed, shelInk[1]}, {resh, shelInk[2]}}, 0.9f)}, before},
        {"too doubted", shelInk, {shel(0.3f)}, before},
        {"two words", shelInk, {readOnInk({{shin, shelInk[0]}}, 0.9f), readOnInk({{lamed, shelInk[1]}, {yod, shelInk[2]}}, 0.9f)}, before},
        {"Latin", shelInk, {readOnInk({{"o", shelInk[0]}, {"w", shelInk[1]}}, 0.9f)}, before},
        {"nothing", shelInk, {}, before},
    };
    for (const auto& c : cases) {
        const auto ink = rightWord + leftWord + c.unread;
        const PixPtr gray = testing::inkBlocks(400, 80, ink);
        auto words = lineWords();
        std::vector<PixelRect> asked;
        HebrewUnreadRuns::readInto(regionOf(ink), words, [&](const TextRegion& run) {
            asked.push_back(run.box);
            return c.again;
        }, isWord, gray.get());
        ASSERT_EQ(asked.size(), 1u) << c.name;
        EXPECT_EQ(testing::labelText(words), c.line) << c.name;
    }
}

TEST(HebrewUnreadRunsTest, LeavesLinesOfNoHebrewLetter) {
    std::vector<RecognizedWord> words = {readOnInk({{"4", rightWord[0]}}, 0.9f)};
    bool asked = false;
    HebrewUnreadRuns::readInto(regionOf(rightWord + shelInk), words, [&](const TextRegion&) {
        asked = true;
        return std::vector<RecognizedWord>{};
    }, testing::knowing({}), nullptr);
    EXPECT_FALSE(asked);
}

} // namespace
} // namespace unread_runs
} // namespace kelvora
