/*
 * Checks that a one drawn with a flag is restored where it was read as a letter or as a seven.
 * Small helpers build the stems, flags, bars and neighbouring glyphs as blocks, which each test
 * draws into an image and pairs with the symbols supposedly read from it. The mend then has to
 * weigh both the ink and the neighbours: the flag must fall away to the left of the stem, and the
 * rest of the word must suit a figure. Cases that differ in just one of these keep their reading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/FlaggedOnes.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {
namespace flaggedOnesTest {

// Glyphs 30 px tall from y = 10, the engine's symbol boxes' rows; small letters 20 px tall.
using Marks = std::vector<PixelRect>;

Marks stem() { return {{30, 10, 6, 30}}; }
// A flag leaving the stem's top and falling left over `rows` rows, `reach` px out at its tip.
Marks flag(int rows = 8, int reach = 12) {
    // One strip per row, 4 px wide and moved left in proportion to the depth; `rows` must not be
    // 0, as it divides. By default the strips start at x = 30 in row 10, 24 in row 14 and 18 in
    // row 18, which is why the flagged symbols are boxed from 18 to 36.
    Marks m;
    for (int y = 10; y <= 10 + rows; ++y) m.push_back({30 - (y - 10) * reach / rows, y, 4, 1});
    return m;
}
// A bold stem whose flag falls left over six rows, reaching out two thirds of the stroke.
Marks boldStem() { return {{30, 10, 9, 30}}; }
// The tip reaches x = 24, 6 px out from a stroke 9 px wide.
Marks shortFlag() { return flag(6, 6); }
// A light stem whose flag falls only three rows but reaches out twice the stroke.
Marks lightStem() { return {{30, 10, 4, 30}}; }
// Whole-number division puts the strips at x = 30, 28, 25 and 22. No step exceeds 3 px, so each
// strip still overlaps the one above it.
Marks lightFlag() { return flag(3, 8); }
// A "t": its bar crosses the stem below its top.
Marks bar() { return {{22, 18, 20, 3}}; }
Marks letters() { return {{44, 20, 12, 20}, {62, 20, 8, 20}}; }
Marks joined(std::vector<Marks> parts) {
    Marks all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct Case {
    const char* name;
    Marks drawn;
    std::vector<testing::SymbolAt> read;
    std::string expected;
};

TEST(FlaggedOnesTest, AStemFlaggedBelowItsTopBeforeAnOrdinalEndingIsAOne) {
    const std::vector<Case> cases = {
        {"flagged one", joined({stem(), flag(), letters()}), {{"l", 18, 18}, {"e", 44, 12}, {"r", 62, 8}}, "1er"},
        {"read as a capital", joined({stem(), flag(), letters()}), {{"I", 18, 18}, {"s", 44, 12}, {"t", 62, 8}}, "1st"},
        {"bare stem", joined({stem(), letters()}), {{"l", 30, 6}, {"e", 44, 12}, {"r", 62, 8}}, "ler"},
        {"serif at the very top", joined({stem(), {{22, 10, 8, 3}}, letters()}), {{"l", 22, 14}, {"e", 44, 12}, {"r", 62, 8}}, "ler"},
        {"serifs on both sides", joined({stem(), {{22, 10, 22, 3}}, letters()}), {{"I", 22, 22}, {"s", 48, 8}, {"t", 62, 8}}, "Ist"},
        {"bold, its flag shorter than the stroke", joined({boldStem(), shortFlag(), letters()}),
         {{"l", 24, 15}, {"e", 44, 12}, {"r", 62, 8}}, "1er"},
        {"flag read as a circumflex", joined({stem(), flag(), letters()}), {{"\u00EE", 18, 18}, {"e", 44, 12}, {"r", 62, 8}}, "1er"},
        {"flag read as a dot", joined({stem(), flag(), letters()}), {{"i", 18, 18}, {"s", 44, 12}, {"t", 62, 8}}, "1st"},
        {"a dotted letter", joined({{{30, 10, 6, 5}, {30, 18, 6, 22}}, letters()}), {{"i", 30, 6}, {"s", 44, 12}, {"t", 62, 8}}, "ist"},
        {"light, its flag falling a little and reaching far", joined({lightStem(), lightFlag(), letters()}),
         {{"l", 22, 12}, {"e", 44, 12}, {"r", 62, 8}}, "1er"},
        {"that short flag with a serif on the right", joined({lightStem(), lightFlag(), {{32, 10, 8, 3}}, letters()}),
         {{"I", 22, 18}, {"s", 44, 12}, {"t", 62, 8}}, "Ist"},
        {"flag read as a t's bar", joined({stem(), flag(), letters()}), {{"t", 18, 18}, {"e", 44, 12}, {"r", 62, 8}}, "1er"},
        {"stem read as a j", joined({stem(), flag(), letters()}), {{"j", 18, 18}, {"e", 44, 12}, {"r", 62, 8}}, "1er"},
        {"a t, its bar on both sides", joined({stem(), bar(), letters()}), {{"t", 22, 20}, {"e", 44, 12}, {"r", 62, 8}}, "ter"},
        {"no ordinal ending", joined({stem(), flag(), letters()}), {{"l", 18, 18}, {"e", 44, 12}, {"s", 62, 8}}, "les"},
    };
    for (const auto& c : cases) {
        const PixPtr pix = testing::inkBlocks(90, 50, c.drawn);
        std::vector<RecognizedWord> label{testing::engineWord(c.read)};
        FlaggedOnes::mend(label, pix.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

// A "3" left of the stem: three arms joined on the right.
Marks three() { return {{2, 10, 12, 4}, {2, 23, 12, 4}, {2, 36, 12, 4}, {10, 10, 4, 30}}; }
Marks stop() { return {{42, 36, 4, 4}}; }

TEST(FlaggedOnesTest, AFlaggedStemReadAsALetterAmongFiguresIsAOne) {
    // Here the neighbours stand in for the ordinal ending: a figure before the stem or a stop
    // after it is enough. An "e" beside it keeps the "l" even with a "3" in front.
    const std::vector<Case> cases = {
        {"after a figure", joined({three(), stem(), flag()}), {{"3", 2, 12}, {"l", 18, 18}}, "31"},
        {"read as a capital", joined({three(), stem(), flag()}), {{"3", 2, 12}, {"I", 18, 18}}, "31"},
        {"before a closing stop", joined({stem(), flag(), stop()}), {{"l", 18, 18}, {".", 42, 4}}, "1."},
        {"bare stem", joined({three(), stem()}), {{"3", 2, 12}, {"l", 30, 6}}, "3l"},
        {"a letter beside it", joined({three(), stem(), flag(), {{44, 20, 12, 20}}}), {{"3", 2, 12}, {"l", 18, 18}, {"e", 44, 12}}, "3le"},
    };
    for (const auto& c : cases) {
        const PixPtr pix = testing::inkBlocks(90, 50, c.drawn);
        std::vector<RecognizedWord> label{testing::engineWord(c.read)};
        FlaggedOnes::mend(label, pix.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

Marks plus() { return {{2, 23, 12, 4}, {6, 19, 4, 12}}; }
// A seven's stem leaning left under a bar `depth` rows deep that reaches right of it.
Marks seven(int depth) {
    Marks m = {{14, 10, 22, depth}};
    // The stem starts flush with the bar's right end, at x 30 to 36, and leans to x = 21 by row
    // 39. For a depth of 4 that is 30 - 25 * 10 / 26 = 21. The depth must stay below 30.
    for (int y = 10 + depth; y < 40; ++y) m.push_back({30 - (y - 10 - depth) * 10 / (30 - depth), y, 6, 1});
    return m;
}

TEST(FlaggedOnesTest, AOneWhoseFlagFallsFarReadAsASevenIsAOne) {
    // A seven's bar spans its full width in every row, unlike a flag that moves left as it falls,
    // so even a bar 7 rows deep is not taken for one. The last case uses the ink that gives "1er"
    // when read as "l", but this mend leaves a seven among letters alone.
    const std::vector<Case> cases = {
        {"after a plus", joined({plus(), stem(), flag()}), {{"+", 2, 12}, {"7", 18, 18}}, "+1"},
        {"after a figure", joined({three(), stem(), flag()}), {{"3", 2, 12}, {"7", 18, 18}}, "31"},
        {"a seven", joined({plus(), seven(4)}), {{"+", 2, 12}, {"7", 14, 22}}, "+7"},
        {"a bold seven, its bar as deep as a flag falls", joined({plus(), seven(7)}), {{"+", 2, 12}, {"7", 14, 22}}, "+7"},
        {"a bare stem", joined({plus(), stem()}), {{"+", 2, 12}, {"7", 30, 6}}, "+7"},
        {"in a word with letters", joined({stem(), flag(), letters()}), {{"7", 18, 18}, {"e", 44, 12}, {"r", 62, 8}}, "7er"},
    };
    for (const auto& c : cases) {
        const PixPtr pix = testing::inkBlocks(90, 50, c.drawn);
        std::vector<RecognizedWord> label{testing::engineWord(c.read)};
        FlaggedOnes::restoreOnesReadAsSevens(label, pix.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

} // namespace flaggedOnesTest
} // namespace
} // namespace kelvora
