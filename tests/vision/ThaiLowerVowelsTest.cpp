/*
 * Draws letters and vowel pieces as blocks of ink, pairs them with a reading that may lack or
 * mistake the vowel under a letter, and checks the text ThaiLowerVowels::restore leaves. Three
 * things meet in each case: the ink, the symbols with their boxes, and the set of words taken as
 * known. The first test is mainly about a vowel missing from the reading, the second about telling
 * two vowels apart by the width of the ink. The label is changed in place.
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
#include "vision/text/ThaiLowerVowels.h"

namespace kelvora {
namespace {
namespace lowervowels {

const std::string ro = "\u0E23", po = "\u0E1B", lo = "\u0E25", ko = "\u0E01", yoYing = "\u0E0D", saraAa = "\u0E32",
                  saraU = "\u0E38", saraUu = "\u0E39", maiEk = "\u0E48", maiTho = "\u0E49",
                  saraI = "\u0E34";

// Letters 30 px tall standing on y = 70; a vowel's piece hangs under the first or the second.
const PixelRect first{10, 40, 20, 30}, second{44, 40, 20, 30}, third{78, 40, 20, 30};
// The letters end at y = 70, so these pieces hang 3 px below them, each centred under its letter:
// 14 + 6 and 10 + 10 both give x = 20.
const PixelRect underFirst{14, 73, 12, 12}, underSecond{48, 73, 12, 12};

TEST(ThaiLowerVowelsTest, PutsBackTheVowelTheInkHangsUnderALetterWhereTheWordsThenFit) {
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        std::vector<std::pair<std::string, PixelRect>> read;
        std::set<std::string> words;
        std::string expected;
    };
    // The last two differ only in the vowel under the second letter, so with both known the
    // dictionary cannot choose between them.
    const std::string picture = ro + saraUu + po, plant = po + lo + saraUu + ko, wake = po + lo + saraU + ko;
    // A vowel is put back for a piece 3 or 5 px under the line (y 73 or 75), but not for one 12 px
    // under it (y 82). Fitting ink is not enough: the changed text must also make words, and only
    // one of the two vowels may do so. The piece in "either vowel makes a word" is 12 px wide,
    // between the 9 and 15 px that tell the vowels apart in the next test, so nothing is added. A
    // set of just "x" stands for a dictionary that knows none of the readings.
    const std::vector<Case> cases = {
        {"sara uu left out", {first, underFirst, second}, {{ro, first}, {po, second}}, {picture}, picture},
        {"sara u left out", {first, second, underSecond, third}, {{po, first}, {lo, second}, {ko, third}}, {wake}, wake},
        {"before a tone mark read", {first, underFirst, second}, {{ro, first}, {maiEk, {12, 30, 8, 8}}, {po, second}},
         {ro + saraUu + maiEk + po}, ro + saraUu + maiEk + po},
        // No vowel over the letter goes with one under it: the tone mark was read as one.
        {"a tone read as a vowel over it", {first, underFirst, second}, {{ro, first}, {saraI, {12, 30, 8, 8}}, {po, second}},
         {ro + saraUu + maiTho + po}, ro + saraUu + maiTho + po},
        {"a vowel read beside the tone", {first, underFirst, second},
         {{ro, first}, {saraI, {12, 30, 8, 8}}, {maiTho, {12, 22, 8, 8}}, {po, second}}, {ro + saraUu + maiTho + po},
         ro + saraUu + maiTho + po},
        // Read so, the first letters make two words; the last is none either way.
        {"a letter outside the words after it", {first, underFirst, second, third},
         {{ro, first}, {saraI, {12, 30, 8, 8}}, {po, second}, {ko, third}}, {ro + saraI, po, ro + saraUu + maiTho + po},
         ro + saraUu + maiTho + po + ko},
        {"a vowel over it kept where no tone makes a word", {first, underFirst, second},
         {{ro, first}, {saraI, {12, 30, 8, 8}}, {po, second}}, {"x"}, ro + saraI + po},
        // Small letters set the vowel's piece a pixel further off the line.
        {"a piece a pixel further off", {first, {14, 75, 12, 12}, second}, {{ro, first}, {po, second}}, {picture}, picture},
        {"the vowel read", {first, underFirst, second}, {{ro, first}, {saraUu, underFirst}, {po, second}}, {picture}, picture},
        // The ink hangs one vowel, the engine read it under another letter.
        {"read under another letter", {first, underFirst, second}, {{ro, first}, {po, second}, {saraUu, underSecond}}, {picture},
         ro + po + saraUu},
        {"no ink under the line", {first, second}, {{ro, first}, {po, second}}, {picture}, ro + po},
        // The marks over the letters of the line under it.
        {"a mark of the next line", {first, {14, 82, 10, 8}, second}, {{ro, first}, {po, second}}, {picture}, ro + po},
        {"a letter's own tail", {first, underFirst, second}, {{yoYing, first}, {saraAa, second}}, {yoYing + saraUu + saraAa},
         yoYing + saraAa},
        {"either vowel makes a word", {first, second, underSecond, third}, {{po, first}, {lo, second}, {ko, third}}, {wake, plant},
         po + lo + ko},
        {"no word either way", {first, underFirst, second}, {{ro, first}, {po, second}}, {"x"}, ro + po},
        {"more letters than read", {first, underFirst, second, third}, {{ro, first}, {po, {44, 40, 54, 30}}}, {picture}, ro + po},
    };
    for (const auto& c : cases) {
        // The ink is drawn from its own list, apart from the boxes read, so a case can show a
        // piece the reading lacks or a letter it ran together with the next.
        const PixPtr gray = testing::inkBlocks(120, 110, c.ink);
        std::vector<RecognizedWord> label{testing::engineWord(c.read, 0.9f)};
        ThaiLowerVowels::restore(label, gray.get(), testing::knowing(c.words));
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
    // Without an image there is no ink to go by, so the label stays as read even though the vowel
    // would make a known word.
    std::vector<RecognizedWord> unseen{testing::engineWord({{ro, first}, {po, second}}, 0.9f)};
    ThaiLowerVowels::restore(unseen, nullptr, testing::knowing({picture}));
    EXPECT_EQ(unseen[0].text, ro + po);
}

TEST(ThaiLowerVowelsTest, TellsSaraUFromSaraUuByTheWidthOfItsPiece) {
    struct Case {
        const char* name;
        // Replaces one vowel with the other or confirms it; unlike most cases above, none is
        // missing from the reading here.
        std::string read;  // under the second letter, on `piece`
        PixelRect piece;
        std::set<std::string> words;
        std::string expected;
    };
    const std::string plant = po + lo + saraUu + ko, wake = po + lo + saraU + ko;
    // Against letters 20 px wide, a 9 px piece means sara u and a 15 px one sara uu. Width decides
    // only where both words are known; with just one known, a 9 px piece leaves sara uu standing.
    // The last case is stricter than putting a vowel back: a piece 5 px under the line is enough
    // to restore a missing vowel, but not to overrule one that was read.
    const std::vector<Case> cases = {
        {"sara u read as sara uu", saraUu, {48, 73, 9, 12}, {wake, plant}, wake},
        {"sara uu read as sara u", saraU, {46, 73, 15, 12}, {wake, plant}, plant},
        {"sara u read right", saraU, {48, 73, 9, 12}, {wake, plant}, wake},
        {"sara uu read right", saraUu, {46, 73, 15, 12}, {wake, plant}, plant},
        {"the other vowel makes no word", saraUu, {48, 73, 9, 12}, {plant}, plant},
        {"a piece too small to tell", saraUu, {50, 73, 3, 4}, {wake, plant}, plant},
        {"a piece off the line", saraU, {46, 75, 15, 12}, {wake, plant}, wake},
    };
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(120, 110, {first, second, c.piece, third});
        // The vowel's box is the very rectangle drawn as ink, and its symbol follows the letter it
        // hangs under, so the width of the piece can be matched to the vowel read.
        std::vector<RecognizedWord> label{testing::engineWord({{po, first}, {lo, second}, {c.read, c.piece}, {ko, third}}, 0.9f)};
        ThaiLowerVowels::restore(label, gray.get(), testing::knowing(c.words));
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

} // namespace lowervowels
} // namespace
} // namespace kelvora
