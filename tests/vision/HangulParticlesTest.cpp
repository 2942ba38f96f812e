#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWords.h"
#include "vision/text/HangulParticles.h"

namespace kelvora {
namespace {

// "HDR" read in caption type, capitals 12 to 13 px wide, and a fourth symbol after them.
RecognizedWord codeAnd(const char* tail, int width) {
    return testing::boxedWord({{"H", {0, 10, 13, 19}}, {"D", {18, 10, 13, 19}}, {"R", {35, 10, 12, 19}}, {tail, {49, 10, width, 19}}});
}

const std::vector<PixelRect> kJoined{{0, 9, 14, 21}, {17, 9, 14, 21}, {34, 9, 37, 21}};

TEST(HangulParticlesTest, FindsASymbolWiderThanTheCodeOnTheMarkOfItsLastLetter) {
    struct Case {
        const char* name;
        RecognizedWord word;
        std::vector<PixelRect> glyphs;
        bool joined;
    };
    const std::vector<Case> cases{
        {"letter", codeAnd("E", 20), kJoined, true},
        {"sign", codeAnd("\u00AE", 21), kJoined, true},
        // On a mark of its own: set tight after the code's, or a word space apart.
        {"ownMarkTight", codeAnd("E", 20), {{0, 9, 14, 21}, {17, 9, 14, 21}, {34, 9, 13, 21}, {49, 9, 21, 21}}, true},
        {"ownMarkApart", testing::boxedWord({{"H", {0, 10, 13, 19}}, {"D", {18, 10, 13, 19}}, {"R", {35, 10, 12, 19}}, {"E", {54, 10, 20, 19}}}),
         {{0, 9, 14, 21}, {17, 9, 14, 21}, {34, 9, 13, 21}, {54, 9, 21, 21}}, false},
        // Hangul read as Latin ("\uC2DC\uCCAD" as "AIS"): letters of mixed heights are no code.
        {"mixedHeights", testing::boxedWord({{"A", {0, 13, 15, 17}}, {"I", {18, 10, 2, 26}}, {"S", {26, 10, 20, 26}}}),
         {{0, 12, 16, 19}, {17, 9, 4, 28}, {24, 9, 24, 28}}, false},
        {"narrow", codeAnd("E", 13), kJoined, false},
        {"syllable", codeAnd("\uB85C", 20), kJoined, false},
        {"figure", codeAnd("5", 20), kJoined, false},
        {"oneLetterBefore", testing::boxedWord({{"R", {35, 10, 12, 19}}, {"E", {49, 10, 20, 19}}}), kJoined, false},
        {"signBefore", testing::boxedWord({{"H", {0, 10, 13, 19}}, {"-", {18, 10, 13, 19}}, {"R", {35, 10, 12, 19}}, {"E", {49, 10, 20, 19}}}),
         kJoined, false},
    };
    for (const auto& c : cases) EXPECT_EQ(HangulParticles::tailJoinsLastLetter(c.word, c.glyphs), c.joined) << c.name;
}

TEST(HangulParticlesTest, TakesTheSyllableReadSurelyOverTheTailWithLatinBarred) {
    struct Case {
        const char* name;
        std::vector<RecognizedSymbol> barred;
        std::string expected;
    };
    const std::vector<Case> cases{
        // The letters come back as noise, the particle as itself.
        {"sure", {{"\"", {0, 10, 13, 19}, 0.87f}, {"\uB9C8", {18, 10, 29, 19}, 0.91f}, {"\uB85C", {49, 10, 20, 19}, 0.97f}},
         "HDR\uB85C"},
        {"doubted", {{"\uB85C", {49, 10, 20, 19}, 0.6f}}, "HDRE"},
        {"overTheLetter", {{"\uB85C", {38, 10, 40, 19}, 0.95f}}, "HDRE"},
        {"twoSyllables", {{"\uB85C", {49, 10, 10, 19}, 0.95f}, {"\uAC00", {59, 10, 10, 19}, 0.95f}}, "HDRE"},
        {"jamo", {{"\u3139", {49, 10, 20, 19}, 0.95f}}, "HDRE"},
    };
    for (const auto& c : cases) {
        RecognizedWord w = codeAnd("E", 20);
        RecognizedWord barred;
        barred.symbols = c.barred;
        barred.fitToSymbols();
        EXPECT_EQ(HangulParticles::takeSyllable(w, {barred}), c.expected != "HDRE") << c.name;
        EXPECT_EQ(w.text, c.expected) << c.name;
    }
}

TEST(HangulParticlesTest, SplitsACapitalReadOverItsOwnInkAndTheParticlesWhereTheParticleStartsInsideIt) {
    struct Case {
        const char* name;
        std::vector<RecognizedSymbol> barred;
        std::string expected;
        int thirdRight;  // where the third symbol ends
    };
    // "HDR\uB85C" in serif type, the "R" read once over itself and the particle beside it (35 to 75).
    const std::vector<Case> cases{
        // The capital's own ink read barred as one more syllable.
        {"particleOnTheRightHalf",
         {{"\uBE0C", {0, 10, 13, 19}, 0.91f}, {"\uD45C", {38, 10, 16, 19}, 0.86f}, {"\uB85C", {58, 10, 17, 19}, 0.99f}},
         "HDR\uB85C", 58},
        {"doubted", {{"\uB85C", {58, 10, 17, 19}, 0.6f}}, "HDR", 75},
        // A syllable from the symbol's left edge is the whole symbol ("420MBS" for "420MB\uB97C").
        {"fromTheLeftEdge", {{"\uB97C", {36, 10, 38, 19}, 0.95f}}, "HD\uB97C", 74},
    };
    for (const auto& c : cases) {
        RecognizedWord w = testing::boxedWord({{"H", {0, 10, 13, 19}}, {"D", {18, 10, 13, 19}}, {"R", {35, 10, 40, 19}}});
        RecognizedWord barred;
        barred.symbols = c.barred;
        barred.fitToSymbols();
        EXPECT_EQ(HangulParticles::takeSyllable(w, {barred}), c.expected != "HDR") << c.name;
        EXPECT_EQ(w.text, c.expected) << c.name;
        EXPECT_EQ(w.symbols[2].box.right(), c.thirdRight) << c.name;
    }
}

TEST(HangulParticlesTest, TakesTheBarredReadingForTheWholeWordOnlyWhereItKeepsTheCodesFiguresAndLetters) {
    struct Case {
        const char* word;
        const char* barred;
        bool whole;
    };
    const Case cases[] = {
        {"WSS", "\uB9E4\uC7A5\uC744", true},          // a word of syllables the line took for Latin
        {"AZS", "\uC0AC\uC6A9\uC744", true},
        {"OH", "\uC571", true},                        // one syllable for two letters
        {"420MBS", "\uB97C", false},                   // the code's figures dropped with its letters
        {"HDRE", "\uB85C", false},                     // a code's particle alone, its letters lost
        {"12", "\uC77C", false},                       // figures read as a syllable
        {"LTE-A", "\u3137", false},                    // a lone jamo for a code
        {"LTE-A", "\uC5D8\uD2F0\uC774", true},       // syllables enough
    };
    for (const auto& c : cases) EXPECT_EQ(HangulParticles::standsForWord(c.word, c.barred), c.whole) << c.word;
}

}  // namespace
}  // namespace kelvora
