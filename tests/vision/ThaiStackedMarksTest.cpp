/*
 * Checks how ThaiStackedMarks::restore edits a recognized label in place when the ink holds two
 * marks, one above the other, over a letter. The first test passes the letter boxes and the
 * (lower, upper) mark pairs in directly, so each row sets up one choice between ink and
 * dictionary. The second draws the same blocks into an image and leaves restore to find them. Both
 * build the label with wordOf, pass the known words through knowing, and compare the resulting
 * text.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiStackedMarks.h"

namespace kelvora {
namespace {
namespace stacking {

const std::string no = "\u0E19", ngo = "\u0E07", maiHanAkat = "\u0E31", maiEk = "\u0E48", maiTho = "\u0E49",
                  saraAa = "\u0E32", saraAm = "\u0E33", nikhahit = "\u0E4D";

// Letters 30 px tall from y = 40; a vowel over the first and a tone mark over that.
const PixelRect first{10, 40, 20, 30}, second{40, 40, 20, 30};
// The vowel covers y 30 to 38 and the tone y 18 to 28, which leaves two clear rows between tone
// and vowel and two more above the letters at y 40. The tone's x range, 18 to 22, lies inside the
// vowel's 12 to 28.
const PixelRect vowel{12, 30, 16, 8}, tone{18, 18, 4, 10};

using testing::knowing;

RecognizedWord wordOf(const std::vector<std::string>& symbols) {
    std::vector<std::pair<std::string, PixelRect>> boxed;
    // The box follows from the symbol, not from its position: no stands at first, ngo and saraAa
    // at second, and everything else, saraAm included, on the vowel's box. A new letter on the
    // line needs its own branch here, or it would be placed as a mark over the first letter.
    for (const auto& s : symbols) boxed.emplace_back(s, s == no ? first : s == ngo || s == saraAa ? second : vowel);
    return testing::engineWord(boxed, 0.9f);
}

TEST(ThaiStackedMarksTest, PutsBackTheMarkTheInkStacksOverTheLetter) {
    // The vowel comes before the tone in the text, whichever of the two was left out: the first
    // row gains maiEk after maiHanAkat, the second gains maiHanAkat before maiEk.
    const std::string sitting = no + maiHanAkat + maiEk + ngo;
    struct Case {
        const char* name;
        std::vector<std::string> read;
        std::vector<PixelRect> letters;
        std::vector<std::pair<PixelRect, PixelRect>> stacked;
        std::set<std::string> words;
        std::string expected;
    };
    // With sara am the upper mark's shape can pick the tone: over a lower mark 10 wide and 9 tall,
    // a 4 by 10 stroke gives mai ek and a 12 by 7 one gives mai tho. An 8 by 8 mark over the
    // vowel's box settles nothing, so the reading stays although both words are known.
    const std::vector<Case> cases = {
        // The reading left out was a word too: the ink tells.
        {"a tone mark over the vowel read", {no, maiHanAkat, ngo}, {first, second}, {{vowel, tone}}, {sitting, no + maiHanAkat + ngo}, sitting},
        {"a vowel under the tone mark read", {no, maiEk, ngo}, {first, second}, {{vowel, tone}}, {sitting}, sitting},
        // Sara am's circle stands under the tone mark, its stroke on the line.
        {"sara am under a tone mark", {no, maiTho, saraAa}, {first, second}, {{vowel, tone}}, {no + maiTho + saraAm, no + maiTho + saraAa},
         no + maiTho + saraAm},
        // Sara am read, the tone mark over its circle lost.
        {"a tone mark over sara am", {no, saraAm}, {first, second}, {{vowel, tone}}, {no + maiTho + saraAm, no + saraAm}, no + maiTho + saraAm},
        {"a tone mark over sara am read as its circle and sara aa", {no, nikhahit, saraAa}, {first, second}, {{vowel, tone}},
         {no + maiTho + saraAm, no + saraAm}, no + maiTho + nikhahit + saraAa},
        // Where the words do not tell, the tone's stroke does: mai ek upright, mai tho a hook.
        {"sara am, two tone marks fit alike", {no, saraAm}, {first, second}, {{vowel, {16, 18, 8, 8}}},
         {no + maiTho + saraAm, no + maiEk + saraAm}, no + saraAm},
        {"sara am, an upright stroke over it", {no, saraAm}, {first, second}, {{{14, 30, 10, 9}, tone}}, {no + maiTho + saraAm, no + maiEk + saraAm},
         no + maiEk + saraAm},
        {"sara am, a hook over it, no word", {no, saraAm}, {first, second}, {{{14, 30, 10, 9}, {14, 20, 12, 7}}}, {no + saraAm},
         no + maiTho + saraAm},
        {"sara am, a hook over a flattened ring", {no, nikhahit, saraAa}, {first, second}, {{{14, 30, 11, 7}, {14, 20, 12, 7}}}, {},
         no + maiTho + nikhahit + saraAa},
        {"read as its circle and sara aa, a hook over it", {no, nikhahit, saraAa}, {first, second}, {{{14, 30, 10, 9}, {14, 20, 12, 7}}}, {},
         no + maiTho + nikhahit + saraAa},
        // A button's edge over the line is no tone mark.
        {"sara am, a long edge over it", {no, saraAm}, {first, second}, {{{14, 30, 10, 9}, {0, 10, 200, 3}}}, {no + saraAm}, no + saraAm},
        {"sara am, a flat vowel under the hook", {no, saraAm}, {first, second}, {{vowel, {14, 20, 12, 7}}}, {no + saraAm}, no + saraAm},
        {"no pair over that letter", {no, maiHanAkat, ngo}, {first, second}, {{{42, 30, 16, 8}, {48, 18, 4, 10}}}, {sitting}, no + maiHanAkat + ngo},
        {"two tone marks fit alike", {no, maiHanAkat, ngo}, {first, second}, {{vowel, tone}}, {sitting, no + maiHanAkat + maiTho + ngo},
         no + maiHanAkat + ngo},
        {"no word with either", {no, maiHanAkat, ngo}, {first, second}, {{vowel, tone}}, {no + maiHanAkat + ngo}, no + maiHanAkat + ngo},
        {"both marks read", {no, maiHanAkat, maiEk, ngo}, {first, second}, {{vowel, tone}}, {sitting}, sitting},
        {"a letter more than the ink shows", {no, maiHanAkat, ngo}, {first}, {{vowel, tone}}, {sitting}, no + maiHanAkat + ngo},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh label, because restore changes the one it is given.
        std::vector<RecognizedWord> label{wordOf(c.read)};
        ThaiStackedMarks::restore(label, c.letters, c.stacked, knowing(c.words));
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

TEST(ThaiStackedMarksTest, FindsTheStackedMarksInTheInk) {
    const PixPtr gray = testing::inkBlocks(120, 90, {first, second, vowel, tone});
    const std::string sitting = no + maiHanAkat + maiEk + ngo;
    std::vector<RecognizedWord> label{wordOf({no, maiHanAkat, ngo})};
    // This overload takes the image in place of the boxes and pairs, so the result also depends on
    // the four blocks being found as separate pieces.
    ThaiStackedMarks::restore(label, gray.get(), knowing({sitting}));
    EXPECT_EQ(label[0].text, sitting);
    // One mark in the ink: nothing is missing.
    const PixPtr single = testing::inkBlocks(120, 90, {first, second, vowel});
    std::vector<RecognizedWord> read{wordOf({no, maiHanAkat, ngo})};
    ThaiStackedMarks::restore(read, single.get(), knowing({sitting}));
    // The reading is not in the dictionary here while the word with both marks is, so this shows
    // that a fitting word alone does not add a mark.
    EXPECT_EQ(read[0].text, no + maiHanAkat + ngo);
}

} // namespace stacking
} // namespace
} // namespace kelvora
