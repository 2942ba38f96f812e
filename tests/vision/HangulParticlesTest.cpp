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

// "HDR\uB85C \uC2DC\uCCAD" in serif caption type, the syllables read as letters and signs after the code.
RecognizedWord serifCodeAndSyllables() {
    return testing::boxedWord({{"H", {104, 421, 21, 21}}, {"D", {129, 421, 18, 21}}, {"R", {151, 421, 18, 21}},
                               {"E", {174, 417, 9, 28}}, {"&", {170, 419, 26, 22}}, {"A", {205, 421, 15, 16}},
                               {"I", {222, 417, 4, 28}}, {"A", {234, 417, 20, 28}}});
}

// The same in sans type, the particle read as a letter wider than the capitals.
RecognizedWord sansCodeAndSyllables() {
    return testing::boxedWord({{"H", {107, 584, 17, 24}}, {"D", {130, 584, 17, 24}}, {"R", {151, 584, 15, 24}},
                               {"E", {169, 584, 26, 23}}, {"A", {204, 584, 18, 20}}, {"I", {225, 582, 3, 29}},
                               {"S", {234, 581, 23, 30}}});
}

TEST(HangulParticlesTest, FindsTheCodeBeforeSyllablesReadAsLettersAndSigns) {
    struct Case {
        const char* name;
        RecognizedWord word;
        std::size_t code;
    };
    const std::vector<Case> cases{
        {"tallerAndSigns", serifCodeAndSyllables(), 3},
        {"wider", sansCodeAndSyllables(), 3},
        {"signAmongFiguresAndSyllables",
         testing::boxedWord({{"H", {102, 457, 20, 19}}, {"D", {124, 457, 18, 19}}, {"R", {144, 457, 18, 19}},
                             {"&", {164, 455, 24, 21}}, {"A", {197, 457, 14, 15}}, {"4", {223, 453, 20, 26}}}),
         3},
        // A code's own joiners and letters, all one height and width.
        {"joinedCode",
         testing::boxedWord({{"L", {0, 10, 12, 19}}, {"T", {14, 10, 13, 19}}, {"E", {29, 10, 12, 19}}, {"-", {43, 18, 7, 3}},
                             {"A", {52, 10, 13, 19}}}),
         0},
        // A capital boxed wide over its tail, the particle after it read as itself.
        {"particleReadSo",
         testing::boxedWord({{"H", {105, 420, 22, 21}}, {"D", {129, 420, 19, 21}}, {"R", {151, 419, 28, 22}}, {"\uB85C", {179, 419, 19, 21}}}),
         0},
        {"figuresOnly",
         testing::boxedWord({{"1", {203, 599, 16, 31}}, {"2", {222, 599, 20, 31}}, {"-", {246, 617, 20, 3}}, {"1", {270, 599, 16, 31}},
                             {"4", {288, 594, 59, 40}}}),
         0},
        // One symbol after the code is the particle's alone.
        {"oneAfter", codeAnd("\u00AE", 21), 0},
        {"oneLetterCode",
         testing::boxedWord({{"A", {0, 10, 13, 19}}, {"&", {15, 10, 20, 20}}, {"I", {37, 6, 3, 27}}, {"S", {45, 6, 20, 27}}}), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(HangulParticles::codeBeforeMisreadSyllables(c.word), c.code) << c.name;
}

TEST(HangulParticlesTest, TakesTheSyllablesReadSurelyAfterTheCodeWithLatinBarred) {
    struct Case {
        const char* name;
        RecognizedWord word;
        std::vector<RecognizedSymbol> barred;
        std::string expected;  // empty: left as read
    };
    const std::vector<Case> cases{
        // The code's letters come back as noise, one of them reaching over the particle's ink.
        {"noiseOverTheCode", serifCodeAndSyllables(),
         {{"4", {104, 421, 21, 21}, 0.84f}, {"1", {117, 419, 7, 23}, 0.92f}, {"0", {129, 421, 18, 21}, 0.91f},
          {"8", {151, 419, 45, 23}, 0.80f}, {"\uB85C", {173, 412, 18, 36}, 0.98f}, {"\uC2DC", {205, 417, 21, 28}, 0.99f},
          {"\uCCAD", {234, 417, 20, 28}, 1.0f}},
         "HDR\uB85C\uC2DC\uCCAD"},
        // A sure syllable over the code's letters is theirs, not the particle.
        {"syllableOverTheCode", sansCodeAndSyllables(),
         {{"\"", {107, 584, 16, 24}, 0.82f}, {"\uB9E4", {136, 584, 30, 24}, 0.88f}, {"\uB85C", {170, 584, 20, 23}, 0.99f},
          {"\uC2DC", {204, 582, 24, 29}, 1.0f}, {"\uCCAD", {234, 581, 23, 30}, 0.99f}},
         "HDR\uB85C\uC2DC\uCCAD"},
        {"doubted", serifCodeAndSyllables(),
         {{"\uB85C", {173, 412, 18, 36}, 0.98f}, {"\uC2DC", {205, 417, 21, 28}, 0.6f}, {"\uCCAD", {234, 417, 20, 28}, 1.0f}}, ""},
        {"signAfterTheCode", serifCodeAndSyllables(),
         {{"\uB85C", {173, 412, 18, 36}, 0.98f}, {"&", {205, 417, 21, 28}, 0.95f}, {"\uCCAD", {234, 417, 20, 28}, 1.0f}}, ""},
        {"shortOfTheWordsEnd", serifCodeAndSyllables(),
         {{"\uB85C", {173, 412, 18, 36}, 0.98f}, {"\uC2DC", {205, 417, 21, 28}, 0.99f}}, ""},
        {"nothingAfterTheCode", serifCodeAndSyllables(), {{"4", {104, 421, 21, 21}, 0.84f}}, ""},
    };
    for (const auto& c : cases) {
        RecognizedWord w = c.word;
        const std::string before = w.text;
        RecognizedWord barred;
        barred.symbols = c.barred;
        barred.fitToSymbols();
        EXPECT_EQ(HangulParticles::takeSyllablesAfterCode(w, 3, barred), !c.expected.empty()) << c.name;
        EXPECT_EQ(w.text, c.expected.empty() ? before : c.expected) << c.name;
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
