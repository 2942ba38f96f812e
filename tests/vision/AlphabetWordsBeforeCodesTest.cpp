/*
 * Checks how AlphabetWordsBeforeCodes::readInto parts a small word from the tall code after it on
 * the same line. A case gives the engine's words, the boxes of the line's ink and two stub
 * readers, the first for the small marks and the second for the tall ones. readInto changes the
 * word list in place and returns whether it mended it. One test compares the texts that result;
 * the other counts the readers' calls to show that unsuitable ink is turned down before anything
 * is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/AlphabetWordsBeforeCodes.h"

namespace kelvora {
namespace {
namespace wordsbeforecodes {

// A line on the baseline y = 40: capitals and figures 20 px tall, small letters 14.
PixelRect tall(int x, int width) { return {x, 20, width, 20}; }
// 26 + 14 = 40, the same baseline as tall(), so only the top edge, 6 px lower, sets a small
// letter's box apart from a capital's.
PixelRect small(int x, int width) { return {x, 26, width, 14}; }

RecognizedWord lineWord(const std::vector<testing::SymbolAt>& symbols) {
    RecognizedWord w = testing::engineWord(symbols);
    w.line = 3;
    return w;
}

// "Доступно" and "HDR" read right on either side; between them, at x 110 to 150, "в 4K".
const RecognizedWord kBefore = lineWord({{"\u0414\u043E\u0441\u0442\u0443\u043F\u043D\u043E", 0, 100}});
const RecognizedWord kAfter = lineWord({{"H", 160, 14}, {"D", 176, 14}, {"R", 192, 14}});
// The first word's ink is a single box starting at x = 0; the reader stub in expectMends knows the
// word before by that x.
const std::vector<PixelRect> kOutside = {small(0, 100), tall(160, 14), tall(176, 14), tall(192, 14)};

// The boxes between are appended last, so the list is not in order of x: 111 comes after 192.
std::vector<PixelRect> line(std::vector<PixelRect> between) {
    std::vector<PixelRect> all = kOutside;
    all.insert(all.end(), between.begin(), between.end());
    return all;
}

// The entries are in lower case, while kBefore opens with a capital.
const auto kDictionary = testing::knowing({"\u0434\u043E\u0441\u0442\u0443\u043F\u043D\u043E", "\u0432"});

struct Case {
    const char* name;
    std::vector<RecognizedWord> words;
    std::vector<PixelRect> glyphs;
    std::vector<RecognizedWord> word;  // the small marks read alone
    std::vector<RecognizedWord> code;  // the tall ones read by the Latin model
    std::vector<std::string> expected;
};

// Runs each case on a copy of its words, with stubs that return the case's fixed readings whatever
// the tall ink is.
void expectMends(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        auto words = c.words;
        const bool mended = AlphabetWordsBeforeCodes::readInto(
            words, c.glyphs, kDictionary,
            [&](const std::vector<PixelRect>& ink) {
                // Alone, a lone small letter reads as nothing; after the word before it, as itself.
                if (ink.size() == 1 || ink.front().x != 0) return ink.size() > 1 ? c.word : std::vector<RecognizedWord>{};
                // Reached only with two or more boxes of which the first is at x = 0, so the
                // reading must hold the word before as well as the small one.
                auto both = c.word;
                both.insert(both.begin(), kBefore);
                return both;
            },
            [&](const std::vector<PixelRect>&) { return c.code; });
        EXPECT_EQ(testing::wordTexts(words), c.expected) << c.name;
        // A mend shows as a longer list: the run-in case goes from 3 words to 4, the unread one
        // from 2 to 4, and a refused case keeps its count and must return false.
        EXPECT_EQ(mended, c.expected.size() > c.words.size()) << c.name;
        for (const auto& w : words) EXPECT_EQ(w.line, 3) << c.name;
    }
}

// The symbols' boxes lie 1 px inside their ink, such as 112 to 122 within 111 to 123.
TEST(AlphabetWordsBeforeCodesTest, PartsASmallWordFromTheCodeItRanInto) {
    const RecognizedWord v = lineWord({{"\u0432", 112, 10}});
    const RecognizedWord code = lineWord({{"4", 128, 10}, {"K", 140, 10}});
    // "вак": the small letter's box over its ink, the figure and capital read as small letters.
    const RecognizedWord runIn = lineWord({{"\u0432", 112, 10}, {"\u0430", 128, 10}, {"\u043A", 140, 10}});
    // "B4K": the box of the small letter shrunk onto the figure's edge.
    const RecognizedWord shrunk = lineWord({{"B", 128, 1}, {"4", 128, 10}, {"K", 140, 10}});
    // The small ink ends at 123 and the first tall box starts at 127, a 4 px space; the two tall
    // boxes touch at 139.
    const std::vector<PixelRect> ink = line({small(111, 12), tall(127, 12), tall(139, 12)});
    // The last two cases show that both halves are needed: a code without a figure, or a small
    // word outside the dictionary, leaves the words as they were, even though the other half reads
    // well.
    expectMends({
        {"run into the code", {kBefore, runIn, kAfter}, ink, {v}, {code}, {"\u0414\u043E\u0441\u0442\u0443\u043F\u043D\u043E", "\u0432", "4K", "HDR"}},
        {"its letter boxed off its ink, read after the word before", {kBefore, shrunk, kAfter}, ink, {v}, {code},
         {"\u0414\u043E\u0441\u0442\u0443\u043F\u043D\u043E", "\u0432", "4K", "HDR"}},
        {"both left unread", {kBefore, kAfter}, ink, {v}, {code}, {"\u0414\u043E\u0441\u0442\u0443\u043F\u043D\u043E", "\u0432", "4K", "HDR"}},
        {"the code reads with no figure", {kBefore, runIn, kAfter}, ink, {v}, {lineWord({{"E", 128, 10}, {"C", 140, 10}})},
         {"\u0414\u043E\u0441\u0442\u0443\u043F\u043D\u043E", "\u0432\u0430\u043A", "HDR"}},
        {"the small marks read as no known word", {kBefore, kAfter}, ink, {lineWord({{"\u0431", 112, 10}})}, {code},
         {"\u0414\u043E\u0441\u0442\u0443\u043F\u043D\u043E", "HDR"}},
    });
}

TEST(AlphabetWordsBeforeCodesTest, ReadsNothingWhereTheInkIsNoSmallWordBeforeACode) {
    const RecognizedWord runIn = lineWord({{"\u0432", 112, 10}, {"\u0430", 128, 10}, {"\u043A", 140, 10}});
    struct Geometry {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> between;
    };
    // Each case breaks one condition of the ink that mends above, except the first, which has that
    // very ink but words already right. Without the word space, the tall box starts at 124, 1 px
    // after the small one's end instead of 4.
    const std::vector<Geometry> cases = {
        {"a known word and the code read apart", {kBefore, lineWord({{"\u0432", 112, 10}}), lineWord({{"4", 128, 10}, {"K", 140, 10}}), kAfter},
         {small(111, 12), tall(127, 12), tall(139, 12)}},
        {"no word space before the tall marks", {kBefore, runIn, kAfter}, {small(111, 12), tall(124, 12), tall(137, 12)}},
        {"small letters after the capital", {kBefore, runIn, kAfter}, {small(111, 12), tall(127, 12), small(139, 12)}},
        {"a capital, not a small letter", {kBefore, runIn, kAfter}, {tall(111, 12), tall(127, 12), tall(139, 12)}},
        {"small marks only", {kBefore, runIn, kAfter}, {small(111, 12), small(127, 12), small(139, 12)}},
    };
    for (const auto& c : cases) {
        auto words = c.words;
        // Both readers are the same lambda, so this counts the calls to either.
        int reads = 0;
        const auto read = [&](const std::vector<PixelRect>&) {
            ++reads;
            return std::vector<RecognizedWord>{};
        };
        EXPECT_FALSE(AlphabetWordsBeforeCodes::readInto(words, line(c.between), kDictionary, read, read)) << c.name;
        EXPECT_EQ(reads, 0) << c.name;
        EXPECT_EQ(testing::wordTexts(words), testing::wordTexts(c.words)) << c.name;
    }
}

} // namespace wordsbeforecodes
} // namespace
} // namespace kelvora
