#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/ThaiDroppedLetters.h"

namespace kelvora {
namespace {
namespace dropped {

const std::string ho = "\u0E2B", yo = "\u0E22", saraU = "\u0E38", doDek = "\u0E14", to = "\u0E15", ko = "\u0E01",
                  lo = "\u0E25", ngo = "\u0E07", maiYamok = "\u0E46", oAng = "\u0E2D", ro = "\u0E23", saraAa = "\u0E32",
                  maiHanAkat = "\u0E31", saraI = "\u0E35", poPla = "\u0E1B";

TEST(ThaiDroppedLettersTest, PutsBackALetterTheInkShowsBesideTheLabelWhereItThenReadsWords) {
    const std::string stop = ho + yo + saraU + doDek, agree = to + ko + lo + ngo;
    struct Case {
        const char* name;
        std::vector<std::string> read;  // one cell each, from x = 60 (the cells end at 124 for three)
        PixelRect glyph;                // the ink no word covers
        std::string alone;              // what that glyph reads alone
        float confidence;
        std::set<std::string> words;
        std::string expected;
    };
    const PixelRect before{20, 40, 34, 30}, after{130, 40, 20, 30};
    const std::vector<Case> cases = {
        {"first letter left out", {yo, saraU, doDek}, before, ho, 0.9f, {stop}, stop},
        {"last letter left out", {to, ko, lo}, after, ngo, 0.9f, {agree}, agree},
        {"the label reads words already", {yo, saraU, doDek}, before, ho, 0.9f, {stop, yo + saraU + doDek}, yo + saraU + doDek},
        {"no word with it either", {yo, saraU, doDek}, before, ho, 0.9f, {agree}, yo + saraU + doDek},
        {"read alone unsure", {yo, saraU, doDek}, before, ho, 0.5f, {stop}, yo + saraU + doDek},
        {"read alone as two letters", {yo, saraU, doDek}, before, ho + ho, 0.9f, {ho + stop}, yo + saraU + doDek},
        // Mai yamok follows whole words: after the last, whatever the dictionary; never first.
        {"a repeat mark after it", {to, ko, lo}, after, maiYamok, 0.9f, {to + ko + lo}, to + ko + lo + maiYamok},
        {"a repeat mark before it", {yo, saraU, doDek}, before, maiYamok, 0.9f, {stop}, yo + saraU + doDek},
        // A word space off the label, or a mark too small for a letter, is none of its word's.
        {"a word space off", {yo, saraU, doDek}, {10, 40, 28, 30}, ho, 0.9f, {stop}, yo + saraU + doDek},
        {"a small mark", {yo, saraU, doDek}, {44, 60, 10, 10}, ho, 0.9f, {stop}, yo + saraU + doDek},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{testing::cellWord(c.read, 60)};
        const std::vector<PixelRect> glyphs = {c.glyph, {60, 40, 64, 30}};
        ThaiDroppedLetters::restore(label, glyphs, 30, testing::knowing(c.words), [&](const PixelRect& g) {
            EXPECT_EQ(g, c.glyph) << c.name;
            RecognizedWord w = testing::cellWord({c.alone}, g.x);
            w.confidence = c.confidence;
            return std::vector<RecognizedWord>{w};
        });
        ASSERT_EQ(label.size(), 1u) << c.name;
        EXPECT_EQ(label[0].text, c.expected) << c.name;
        // The word takes the letter's ink into its box.
        if (label[0].symbols.size() > c.read.size()) {
            EXPECT_EQ(label[0].box.united(c.glyph), label[0].box) << c.name;
        }
    }
}

// Read alone, a first letter with a vowel over it often comes back without it ("อัตรา" as "อ"
// and "ตรา"): where its ink reaches above the label's letters, the one mark the dictionary takes
// goes over it, though the label read words without it.
TEST(ThaiDroppedLettersTest, PutsAMarkTheInkShowsOverAFirstLetterReadAloneWithout) {
    const std::string rate = oAng + maiHanAkat + to + ro + saraAa, seal = to + ro + saraAa;
    struct Case {
        const char* name;
        PixelRect glyph;    // the ink before the word, 30 px letters from y = 40
        std::string alone;  // what it reads alone
        std::set<std::string> words;
        std::string expected;
    };
    const PixelRect marked{26, 28, 28, 42}, plain{26, 40, 28, 30};
    const std::vector<Case> cases = {
        {"the mark the dictionary takes", marked, oAng, {seal, rate, oAng + saraI}, rate},
        {"read alone with its mark", marked, oAng + maiHanAkat, {seal, rate}, rate},
        // Two marks spell words as well, or none does: the ink does not tell which.
        {"two marks the dictionary takes", marked, oAng, {seal, rate, oAng + saraI + seal}, seal},
        {"no mark the dictionary takes", marked, oAng, {seal}, seal},
        // The ink shows a mark the letter read alone lacks: the bare letter is not it.
        {"the bare letter spells a word", marked, oAng, {oAng + seal}, seal},
        // A letter as tall as the others carries no mark, and the label read words already.
        {"no mark in the ink", plain, oAng, {seal, rate, oAng + seal}, seal},
        // A descender, not a mark: the ink reaches below the letters too.
        {"ink below the letters", {26, 28, 28, 54}, oAng, {seal, rate}, seal},
        // Po pla's own stem rises so: it goes back as read where the label then reads words.
        {"a letter's own stroke above", marked, poPla, {poPla + seal, poPla + saraI + seal}, poPla + seal},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{testing::cellWord({to, ro, saraAa}, 60)};
        const std::vector<PixelRect> glyphs = {c.glyph, {60, 40, 20, 30}, {82, 40, 20, 30}, {104, 40, 20, 30}};
        ThaiDroppedLetters::restore(label, glyphs, 30, testing::knowing(c.words), [&](const PixelRect& g) {
            return std::vector<RecognizedWord>{testing::cellWord({c.alone}, g.x)};
        });
        ASSERT_EQ(label.size(), 1u) << c.name;
        EXPECT_EQ(label[0].text, c.expected) << c.name;
        // One symbol a character, as the engine reads them, for the dictionary's stages after.
        if (c.expected == rate) {
            EXPECT_EQ(label[0].symbols.size(), 5u) << c.name;
        }
    }
}

// Inside a label, where its Thai run turns to figures: the letter's ink beside the word or under
// the engine's box of it, which took the ink in but not the letter. The region finder may have
// joined the letter's glyph to the one before it, where the line's ink shows the two apart.
TEST(ThaiDroppedLettersTest, PutsBackTheLastLetterOfAThaiRunBeforeFigures) {
    const std::string agree = to + ko + lo + ngo;
    enum class Joined { no, inGlyphs, inInkToo };  // the letter's glyph and the one before it
    struct Case {
        const char* name;
        std::string after;  // the word after the Thai one
        bool underBox;      // the Thai word's box reaches over the glyph
        std::set<std::string> words;
        std::string expected;
        int nextFrom = 200;  // the next word's left edge
        Joined joined = Joined::no;
    };
    const std::vector<Case> cases = {
        {"beside the word", "22", false, {agree}, agree},
        {"under its box, the label then one word", "22", true, {to + ko, lo, agree}, agree},
        {"under its box, no word with it", "22", true, {to + ko, lo}, to + ko + lo},
        // The next word's box reaches over the glyph too: the ink is that word's.
        {"under the next word's box too", "22", true, {to + ko, lo, agree}, to + ko + lo, 120},
        // Between two Thai words the dictionary cuts the run where it likes.
        {"a Thai word after", ho, false, {agree, ho}, to + ko + lo},
        {"joined to the glyph before", "22", true, {to + ko, lo, agree}, agree, 200, Joined::inGlyphs},
        {"joined in the ink too", "22", true, {to + ko, lo, agree}, to + ko + lo, 200, Joined::inInkToo},
    };
    const PixelRect glyph{126, 40, 20, 30}, both{104, 40, 42, 30};
    for (const auto& c : cases) {
        RecognizedWord thaiWord = testing::cellWord({to, ko, lo}, 60);
        if (c.underBox) thaiWord.box = thaiWord.box.united(glyph);
        RecognizedWord next = testing::cellWord({c.after}, 200);
        next.box = next.box.united({c.nextFrom, 40, 20, 30});
        std::vector<RecognizedWord> label{thaiWord, next};
        std::vector<PixelRect> glyphs = {{60, 40, 20, 30}, {82, 40, 20, 30}, {104, 40, 20, 30}, glyph, {200, 40, 20, 30}};
        if (c.joined != Joined::no) glyphs = {{60, 40, 20, 30}, {82, 40, 20, 30}, both, {200, 40, 20, 30}};
        const PixPtr gray = testing::inkBlocks(260, 120, c.joined == Joined::inInkToo ? glyphs : std::vector<PixelRect>{
            {60, 40, 20, 30}, {82, 40, 20, 30}, {104, 40, 20, 30}, glyph, {200, 40, 20, 30}});
        ThaiDroppedLetters::restore(label, glyphs, 30, testing::knowing(c.words), [&](const PixelRect& g) {
            EXPECT_EQ(g, glyph) << c.name;
            return std::vector<RecognizedWord>{testing::cellWord({ngo}, g.x)};
        }, gray.get());
        ASSERT_EQ(label.size(), 2u) << c.name;
        EXPECT_EQ(label[0].text, c.expected) << c.name;
        EXPECT_EQ(label[1].text, c.after) << c.name;
    }
}

} // namespace dropped
} // namespace
} // namespace kelvora
