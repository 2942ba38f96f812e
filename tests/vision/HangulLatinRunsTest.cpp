#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawnScreens.h"
#include "EngineWords.h"
#include "InkBlocks.h"
#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/HangulLatinRuns.h"
#include "vision/text/SymbolWords.h"

namespace kelvora {
namespace {

TEST(HangulLatinRunsTest, TakesTheLatinReadingOnlyWhereItSpellsLettersBetweenTheSameFigures) {
    struct Case {
        const char* korean;
        const char* latin;
        const char* expected;   // "" where the run stays as read
        bool inPieces = false;  // the Korean model read the letters in more symbols or a syllable
    };
    const Case cases[] = {
        {"12808", "128GB", "128GB"},                   // a unit's capitals read as figures
        {"42017\u3141", "420MB", "420MB", true},       // ... as figures and a jamo
        {"07", "C7", "C7"},                            // a code's capital before its figure
        {"\u300E7", "F7", "F7"},                       // ... read as a bracket
        {"12808", "12808", ""},                        // both read alike
        {"\u20A938,500", "W38,500", ""},               // a sign both models read stays
        {"6400", "64%", ""},                           // no letter
        {"10", "1O", ""},                              // a letter a figure passes for
        {"08", "GB", ""},                              // no figure both read: no number to go by
        {"42017\u3141", "420M", ""},                   // a letter's ink lost
        {"128GB", "128\u0413B", ""},                   // not Latin
        {"3.2kKWh", "3.2kWh", "3.2kWh"},               // a letter read twice over its wide neighbour
        {"12kB", "12B", ""},                           // ... a unit's letter the Latin model lost
        {"3.2k\uAC00h", "3.2kWh", "3.2kWh", true},     // a syllable read for a letter among them
        {"14\uAE30bpm", "142bpm", "142bpm", true},     // ... or for a figure
        {"3.2kK\uAC00h", "3.2kWh", "3.2kWh", true},    // ... after a letter read twice
        {"3.2kKh", "3.2kWh", ""},                      // ... with nothing read for the next letter
        {"3.210/01", "3.2kWh", "3.2kWh", true},        // a slash for a diagonal
        {"3.2100011", "3.2kWh", "3.2kWh", true},       // figures for each letter
        {"146", "14c", "14c"},                         // a figure for one letter
        {"7.4kWh", "T.4kWh", "T.4kWh"},                // ... at the run's start
        {"14\u20AC", "14C", "14C"},                    // a euro sign for a round capital
        {"1/2", "1/2", ""},                            // a fraction both read alike
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HangulLatinRuns::preferred(c.korean, c.latin), c.expected) << c.korean;
        EXPECT_EQ(HangulLatinRuns::preferredOverPieces(c.korean, c.latin), c.inPieces ? c.expected : "") << c.korean;
    }
}

TEST(HangulLatinRunsTest, TakesACodesCapitalsForTheSignsAndFiguresReadInTheirPlace) {
    struct Case {
        const char* korean;
        const char* latin;
        const char* expected;
    };
    const Case cases[] = {
        {"0]", "CJ", "CJ"},            // a code's capitals read as a figure and a bracket
        {"6]", "CJ", "CJ"},
        {"K\u3137", "KE", "KE"},       // ... as a jamo after a capital both read
        {"07", "C7", ""},              // figures only: the figure rule's to tell
        {"0]", "O]", ""},              // no capital but one a figure passes for
        {"0]", "CJX", ""},             // not symbol for symbol
        {"K]", "XJ", ""},              // a letter both models read differently
        {"(3)", "(3)", ""},            // read alike
        {"091]", "CJ", "CJ"},          // capitals read as more stand-ins, a bracket among them
        {"61],", "CJ", "CJ"},          // ... and the comma of a J's foot
        {"01,", "CJ", "CJ"},           // ... that comma the only sign
        {"0916]", "CJ", ""},           // more than two stand-ins a capital
        {"0910", "CJ", ""},            // no sign among them
        {"091]", "C", ""},             // one capital: the ink beside it
        {"091]", "OI", ""},            // capitals figures pass for
        {"091]", "C7", ""},            // not capitals alone
    };
    for (const auto& c : cases) EXPECT_EQ(HangulLatinRuns::capitalsForStandIns(c.korean, c.latin), c.expected) << c.korean;
}

TEST(HangulLatinRunsTest, TakesACodesCapitalsForTheFiguresReadInTheirPlace) {
    struct Case {
        const char* korean;
        const char* latin;
        const char* expected;
    };
    const Case cases[] = {
        {"1110", "HDR", "HDR"},  // a code's capitals read as figures alone, one or two for each
        {"4112", "HDR", "HDR"},
        {"10", "HD", "HD"},
        {"11", "HDR", ""},       // fewer figures than capitals: a letter's ink left out
        {"11110", "HD", ""},     // more than two figures a capital
        {"10", "IO", ""},        // capitals figures pass for
        {"82", "BZ", ""},
        {"86", "BG", ""},        // ... or neither model tells from their figures
        {"1110", "HD1", ""},     // not capitals alone
        {"1일", "HD", ""},   // not figures alone
    };
    for (const auto& c : cases) EXPECT_EQ(HangulLatinRuns::capitalsForFigures(c.korean, c.latin), c.expected) << c.korean;
}

TEST(HangulLatinRunsTest, TakesCapitalsAddedAtTheRunsEndOnlyWhereNoStrokePassesForThem) {
    struct Case {
        const char* korean;
        const char* latin;
        const char* expected;
    };
    const Case cases[] = {
        {"420M", "420MB", "420MB"},   // a unit's last capital left under the particle
        {"420", "420MB", "420MB"},    // ... or both
        {"420", "420MBK", ""},        // more than two: the syllable's ink
        {"420M", "420MS", ""},        // a stroke end of the syllable's edge passes for these
        {"420M", "420MI", ""},
        {"420M", "420Mb", ""},        // not a capital
        {"420M", "42OMB", ""},        // the run not read alike
        {"HD", "HDR", "HDR"},         // capitals alone: one more
        {"HD", "HDRE", ""},           // ... never two
        {"H", "HD", ""},              // one capital is no code's run
        {"420M", "420M", ""},         // read alike
    };
    for (const auto& c : cases) EXPECT_EQ(HangulLatinRuns::capitalsAfterRun(c.korean, c.latin), c.expected) << c.latin;
}

TEST(HangulLatinRunsTest, TakesTheFiguresReadOnEachMarkWhereTheKoreanModelReadTwoAsOne) {
    struct Case {
        const char* korean;
        const char* latin;
        std::size_t marks;
        const char* expected;
    };
    const Case cases[] = {
        {"172", "1172", 4, "1172"},   // two ones set tight read as one
        {"172", "1172", 3, ""},       // fewer marks than figures: the ink holds no more
        {"172", "1127", 4, ""},       // the Korean figures not in their order
        {"14", "142", 3, ""},         // a figure more at an end: the next glyph's ink
        {"14", "714", 3, ""},
        {"1172", "1172", 4, ""},      // read alike
        {"172", "11T2", 4, ""},       // not figures alone
        {"1,172", "11,172", 5, ""},   // ... nor a grouped amount
    };
    for (const auto& c : cases) EXPECT_EQ(HangulLatinRuns::figuresForMarks(c.korean, c.latin, c.marks), c.expected) << c.latin;
}

TEST(HangulLatinRunsTest, TakesCapitalsForOpeningSignsOnlyWhereTheyAreAFewCapitals) {
    struct Case {
        const char* korean;
        const char* latin;
        const char* expected;
    };
    const Case cases[] = {
        {"\u300E", "F", "F"},     // a row letter read as a bracket
        {"\u300C\u300E", "AB", "AB"},  // two letters of a block
        {"\u300C", "TA", ""},     // a bracket and the ink beside it
        {"\u300E", "Fee", ""},    // a word, not a code
        {"\u300E", "f", ""},      // no capital
        {"\u300E", "\u300E", ""}, // the bracket itself
        {"7", "F", ""},           // not a sign
    };
    for (const auto& c : cases) EXPECT_EQ(HangulLatinRuns::capitalsForSigns(c.korean, c.latin), c.expected) << c.latin;
}

// A word of symbols 20 px wide, 4 px apart, from x = 0; each glyph of the line under its symbol.
struct Line {
    std::vector<RecognizedWord> words;
    TextRegion region;
};
Line lineOf(const std::vector<std::string>& symbols) {
    Line line;
    RecognizedWord w;
    w.confidence = 0.9f;
    int x = 0;
    for (const auto& s : symbols) {
        const PixelRect box{x, 10, 20, 30};
        w.symbols.emplace_back(s, box, 0.9f);
        line.region.glyphs.push_back(box);
        line.region.box = line.region.box.united(box);
        x += 24;
    }
    w.fitToSymbols();
    line.words = {w};
    line.region.glyphHeight = 30;
    return line;
}

// "420MB를" read as "42017" and "ㅁ를": the jamo opening the second word is a letter of the run.
TEST(HangulLatinRunsTest, TakesAJamoOpeningTheNextWordIntoTheRun) {
    auto line = lineOf({"4", "2", "0", "1", "7", "\u3141", "\uB97C"});
    auto& w = line.words.front();
    RecognizedWord next;
    next.symbols.assign(w.symbols.begin() + 5, w.symbols.end());
    next.fitToSymbols();
    w.symbols.resize(5);
    w.fitToSymbols();
    line.words.push_back(next);
    HangulLatinRuns::mend(line.words, line.region, [](const TextRegion& part) {
        return part.glyphs.size() == 6u ? std::vector<RecognizedWord>{testing::pitchedWord("420MB", 0, 0.9f)} : std::vector<RecognizedWord>{};
    });
    ASSERT_EQ(line.words.size(), 2u);
    EXPECT_EQ(line.words[0].text, "420MB");
    EXPECT_EQ(line.words[1].text, "\uB97C");
}

TEST(HangulLatinRunsTest, KeepsALatinReadingDoubtedAsAWordOnlyWhereEachSymbolIsSure) {
    auto doubted = [](const char* text, float symbols) {
        auto w = testing::pitchedWord(text, 0, symbols);
        w.confidence = 0.3f;
        return w;
    };
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        std::string expected;  // the words' text kept, "" for none
    };
    const Case cases[] = {
        {"sureSymbols", {doubted("3.2kWh", 0.9f)}, "3.2kWh"},
        {"doubtedSymbol", {doubted("3.2kWh", 0.8f)}, ""},
        {"noLetterOrFigure", {doubted("3.2", 0.95f), doubted("\u2014", 0.95f)}, ""},
        {"noFigure", {doubted("Af", 0.95f)}, ""},
        {"nothingRead", {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(joinedReading(HangulLatinRuns::surelySpelled(c.read)).text, c.expected) << c.name;
}

TEST(HangulLatinRunsTest, ReadsAgainTheRunsOfFiguresBesideSyllables) {
    // The Latin model doubts as a word a run the dictionary does not spell while it is sure of
    // each of its symbols.
    auto doubtedWord = [](const char* text, int x, float symbols) {
        auto w = testing::pitchedWord(text, x, symbols);
        w.confidence = 0.3f;
        return w;
    };
    struct Case {
        const char* name;
        std::vector<std::string> symbols;
        std::vector<RecognizedWord> latin;  // what the Latin model reads on the run asked for
        std::string expected;
        std::vector<int> asked;             // the left edges of the runs read again
    };
    const Case cases[] = {
        {"wholeWord", {"1", "2", "8", "0", "8"}, {testing::pitchedWord("128GB", 0, 0.92f)}, "128GB", {0}},
        // The syllable after the unit stays, read by the Korean model.
        {"beforeSyllable", {"4", "2", "0", "1", "7", "\uB97C"}, {testing::pitchedWord("420MB", 0, 0.9f)}, "420MB\uB97C", {0}},
        {"unsure", {"1", "2", "8", "0", "8"}, {testing::pitchedWord("128GB", 0, 0.6f)}, "12808", {0}},
        // A reading that only drops a letter read twice in the other case is taken less sure than
        // one that changes the run's length otherwise.
        {"letterReadTwice", {"3", ".", "2", "k", "K", "W", "h"}, {testing::pitchedWord("3.2kWh", 0, 0.7f)}, "3.2kWh", {0}},
        {"shorterLessSure", {"4", "2", "0", "1", "7", "\u3141"}, {testing::pitchedWord("420MB", 0, 0.7f)}, "42017\u3141", {0}},
        // A lone figure and a run of syllables are not asked about.
        {"loneFigure", {"3", "\uAC1C", "\uB97C"}, {}, "3\uAC1C\uB97C", {}},
        {"figuresAfterSyllable", {"\uC88C", "1", "4"}, {testing::pitchedWord("14", 24, 0.95f)}, "\uC88C14", {24}},
        // "운송장 CJ" with the code read as a figure and a bracket: taken only on a sure reading.
        {"codeOfSigns", {"\uC7A5", "0", "]"}, {testing::pitchedWord("CJ", 24, 0.9f)}, "\uC7A5CJ", {24}},
        {"codeOfSignsUnsure", {"\uC7A5", "0", "]"}, {testing::pitchedWord("CJ", 24, 0.7f)}, "\uC7A50]", {24}},
        // The code as a word of its own with no figure in it ("CJ" as "<)"); capitals alone are
        // read already.
        {"codeAloneOfSigns", {"<", ")"}, {testing::pitchedWord("CJ", 0, 0.95f)}, "CJ", {0}},
        {"codeAloneUnsure", {"C", "\u300D"}, {testing::pitchedWord("CJ", 0, 0.7f)}, "C\u300D", {0}},
        // Every mark read as a stand-in, no letter among them: a capital spelled on each takes
        // less certainty.
        {"codeAloneOfStandIns", {"0", "]"}, {testing::pitchedWord("CJ", 0, 0.75f)}, "CJ", {0}},
        {"codeAloneOfStandInsUnsure", {"0", "]"}, {testing::pitchedWord("CJ", 0, 0.6f)}, "0]", {0}},
        {"codeAloneOfStandInsOverFewerMarks", {"0", "9", "]"}, {testing::pitchedWord("CJ", 0, 0.75f)}, "09]", {0}},
        {"capitalsAlone", {"C", "J"}, {testing::pitchedWord("CJ", 0, 0.95f)}, "CJ", {}},
        {"codeAloneWithComma", {"6", "1", "]", ","}, {testing::pitchedWord("CJ", 0, 0.95f)}, "CJ", {0}},
        // A syllable set tight among a unit's letters is in the run; between figures it is a
        // Korean word's ("1일2회").
        {"syllableAmongLetters", {"3", ".", "2", "k", "\uAC00", "h"}, {testing::pitchedWord("3.2kWh", 0, 0.9f)}, "3.2kWh", {0}},
        {"syllableBetweenFigures", {"1", "\uC77C", "2", "\uD68C"}, {}, "1\uC77C2\uD68C", {}},
        // Such a reading is taken only as a number's letters, where both models read its figures.
        {"doubtedWordOfSureSymbols", {"3", ".", "2", "1", "0", "0", "0", "1", "1"}, {doubtedWord("3.2kWh", 0, 0.9f)}, "3.2kWh", {0}},
        {"doubtedWordOfDoubtedSymbols", {"3", ".", "2", "1", "0", "0", "0", "1", "1"}, {doubtedWord("3.2kWh", 0, 0.8f)}, "3.2100011", {0}},
        {"doubtedCodeOfSigns", {"\uC7A5", "0", "]"}, {doubtedWord("CJ", 24, 0.95f)}, "\uC7A50]", {24}},
        {"doubtedFigureForALetter", {"7", ".", "4", "k", "W", "h"}, {doubtedWord("T.4kWh", 0, 0.95f)}, "7.4kWh", {0}},
    };
    for (const auto& c : cases) {
        auto line = lineOf(c.symbols);
        std::vector<int> asked;
        HangulLatinRuns::mend(line.words, line.region, [&](const TextRegion& part) {
            asked.push_back(part.box.x);
            return c.latin;
        });
        EXPECT_EQ(line.words.front().text, c.expected) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

// "HDR로" read as "HD로": the particle's box took in the last capital, its ink wider than one
// cell. Capitals alone are read again only on the ink before the syllable's cell, for one more.
TEST(HangulLatinRunsTest, ReadsCapitalsAloneAgainBeforeASyllableWiderThanOneCell) {
    struct Case {
        const char* name;
        bool capitalUnderSyllable;  // an "R" mark under the syllable's box, before its own
        const char* latin;
        float sure;
        std::string expected;
        std::vector<std::size_t> asked;  // the marks of each reading asked for
    };
    const Case cases[] = {
        {"oneCapitalMore", true, "HDR", 0.9f, "HDR\uB85C", {3}},
        {"twoCapitalsMore", true, "HDRE", 0.9f, "HD\uB85C", {3}},
        {"unsure", true, "HDR", 0.7f, "HD\uB85C", {3}},
        {"syllableOfOneCell", false, "HDR", 0.9f, "HD\uB85C", {}},
    };
    for (const auto& c : cases) {
        auto line = lineOf({"H", "D", "\uB85C"});
        auto& w = line.words.front();
        w.symbols[2].box = {48, 10, 52, 30};
        line.region.glyphs.pop_back();
        if (c.capitalUnderSyllable) line.region.glyphs.push_back({48, 10, 16, 30});
        line.region.glyphs.push_back({68, 10, 30, 30});
        w.fitToSymbols();
        const auto gray = testing::inkBlocks(120, 50, line.region.glyphs);
        std::vector<std::size_t> asked;
        HangulLatinRuns::mend(
            line.words, line.region,
            [&](const TextRegion& part) {
                asked.push_back(part.glyphs.size());
                return std::vector<RecognizedWord>{testing::pitchedWord(c.latin, 0, c.sure)};
            },
            gray.get());
        EXPECT_EQ(line.words.front().text, c.expected) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

// "HDR로" read as "HDRE로": the Korean model read the syllable's first stroke, under its box and
// before its last cell, as one capital more. Read on the ink before that cell, the capitals drop
// it where it reaches into the cell.
TEST(HangulLatinRunsTest, DropsACapitalReadOnTheFirstStrokeOfTheSyllableAfterTheCapitals) {
    struct Case {
        const char* name;
        int capitalWidth;  // the box of the capital read last, from x = 72; the cell opens at 85
        const char* latin;
        std::string expected;
    };
    const Case cases[] = {
        {"intoTheCell", 16, "HDR", "HDR\uB85C"},
        {"beforeTheCell", 12, "HDR", "HDRE\uB85C"},
        {"readThereToo", 16, "HDRE", "HDRE\uB85C"},
        {"anotherCapitalReadOtherwise", 16, "HD8", "HDRE\uB85C"},
    };
    for (const auto& c : cases) {
        auto line = lineOf({"H", "D", "R", "E", "\uB85C"});
        auto& w = line.words.front();
        w.symbols[3].box = {72, 10, c.capitalWidth, 30};
        w.symbols[4].box = {76, 10, 44, 30};
        line.region.glyphs.resize(3);
        line.region.glyphs.push_back({74, 10, 10, 30});  // the lead's stroke
        line.region.glyphs.push_back({86, 10, 32, 30});  // the syllable's cell
        w.fitToSymbols();
        const auto gray = testing::inkBlocks(130, 50, line.region.glyphs);
        HangulLatinRuns::mend(
            line.words, line.region,
            [&](const TextRegion&) { return std::vector<RecognizedWord>{testing::pitchedWord(c.latin, 0, 0.95f)}; }, gray.get());
        EXPECT_EQ(line.words.front().text, c.expected) << c.name;
    }
}

// "142bpm" read as "1426이0": once its "6" is read "b", the syllable set tight after that
// letter is a stand-in too, and the run is read again with it.
TEST(HangulLatinRunsTest, ReadsTheRunAgainWithTheSyllableSetAfterTheLetterItNowEndsWith) {
    struct Case {
        const char* name;
        float sure;  // of the Latin reading of the longer run
        std::string expected;
    };
    const Case cases[] = {{"sure", 0.9f, "142bpm"}, {"unsure", 0.5f, "142b\uC7740"}};
    for (const auto& c : cases) {
        auto line = lineOf({"1", "4", "2", "6", "\uC774", "0"});
        std::vector<std::size_t> asked;
        HangulLatinRuns::mend(line.words, line.region, [&](const TextRegion& part) {
            asked.push_back(part.glyphs.size());
            return std::vector<RecognizedWord>{part.glyphs.size() == 4u ? testing::pitchedWord("142b", 0, 0.9f)
                                                                        : testing::pitchedWord("142bpm", 0, c.sure)};
        });
        EXPECT_EQ(line.words.front().text, c.expected) << c.name;
        EXPECT_EQ(asked, (std::vector<std::size_t>{4, 6})) << c.name;
    }
}

// "142bpm" read as "142bp개": the syllable ending the word stands on a small letter's ink, well
// below the tops of the letters before it; a particle after a code ("MB를") stands as tall.
TEST(HangulLatinRunsTest, ReadsWithTheRunAWordsLastSyllableOnASmallLettersInk) {
    struct Case {
        const char* name;
        std::vector<std::string> symbols;
        int lastTop;  // of the last symbol's ink; the others' ink runs from y = 10 to 40
        std::string expected;
    };
    const Case cases[] = {
        {"smallLetter", {"1", "4", "2", "b", "p", "\uAC1C"}, 22, "142bpm"},
        {"particle", {"4", "2", "0", "M", "B", "\uB97C"}, 10, "420MB\uB97C"},
        {"afterFigure", {"1", "4", "2", "\uAC1C"}, 22, "142\uAC1C"},
    };
    for (const auto& c : cases) {
        auto line = lineOf(c.symbols);
        std::vector<PixelRect> ink;
        for (const auto& s : line.words.front().symbols) ink.push_back({s.box.x + 4, 10, 12, 30});
        ink.back() = {ink.back().x, c.lastTop, 12, 40 - c.lastTop};
        const auto gray = testing::inkBlocks(200, 50, ink);
        HangulLatinRuns::mend(
            line.words, line.region,
            [&](const TextRegion& part) {
                // The Latin model spells one letter more on the syllable's ink than the Korean one.
                std::string latin;
                for (std::size_t i = 0; i < part.glyphs.size(); ++i) latin += i + 1 < c.symbols.size() ? c.symbols[i] : "m";
                return std::vector<RecognizedWord>{testing::pitchedWord(latin, 0, 0.9f)};
            },
            gray.get());
        EXPECT_EQ(line.words.front().text, c.expected) << c.name;
    }
}

// "KE 1172\uD3B8" with its two ones set tight read as one "1" over two marks.
TEST(HangulLatinRunsTest, TakesTheFiguresTheLatinModelReadsOnEachMark) {
    struct Case {
        const char* name;
        float sure;
        bool twoUnderOne;
        std::string expected;
    };
    const Case cases[] = {{"sure", 0.9f, true, "1172\uD3B8"}, {"unsure", 0.7f, true, "172\uD3B8"},
                          // Each symbol over a mark of its own: the extra mark is no figure read as one.
                          {"ownMarks", 0.9f, false, "172\uD3B8"}};
    for (const auto& c : cases) {
        auto line = lineOf({"1", "7", "2", "\uD3B8"});
        if (c.twoUnderOne) {
            line.region.glyphs.front() = {0, 10, 9, 30};
            line.region.glyphs.insert(line.region.glyphs.begin() + 1, PixelRect{11, 10, 9, 30});
        } else {
            line.region.glyphs.insert(line.region.glyphs.begin() + 3, PixelRect{67, 10, 2, 30});
        }
        HangulLatinRuns::mend(line.words, line.region, [&](const TextRegion& part) {
            return part.glyphs.size() == 4u ? std::vector<RecognizedWord>{testing::pitchedWord("1172", 0, c.sure)} : std::vector<RecognizedWord>{};
        });
        EXPECT_EQ(line.words.front().text, c.expected) << c.name;
    }
}

// "F\uC5F4" read as a bracket and a syllable: the bracket is asked about only where nothing of the
// line closes it.
TEST(HangulLatinRunsTest, ReadsAgainABracketOpeningSyllablesThatNothingCloses) {
    struct Case {
        const char* name;
        std::vector<std::string> symbols;
        std::string expected;
        std::vector<int> asked;
        bool touching = false;  // the capital's ink and the syllable's one mark, nearer the syllable
    };
    const Case cases[] = {
        {"unclosed", {"\u300E", "\uC5F4"}, "F\uC5F4", {0}},
        {"closed", {"\u300C", "\uC0AC", "\uC9C4", "\u300D"}, "\u300C\uC0AC\uC9C4\u300D", {}},
        // Asked about the mark's ink up to the syllable's box.
        {"touching the syllable", {"\u300E", "\uC5F4"}, "F\uC5F4", {2}, true},
    };
    for (const auto& c : cases) {
        auto line = lineOf(c.symbols);
        if (c.touching) line.region.glyphs = {{2, 10, 42, 30}};
        std::vector<int> asked;
        HangulLatinRuns::mend(line.words, line.region, [&](const TextRegion& part) {
            asked.push_back(part.box.x);
            return std::vector<RecognizedWord>{testing::pitchedWord("F", part.box.x, 0.93f)};
        });
        EXPECT_EQ(line.words.front().text, c.expected) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
    // The bracket read as a word of its own before the syllable's word.
    auto line = lineOf({"\u300E", "\uC5F4"});
    RecognizedWord next;
    next.symbols.assign(line.words.front().symbols.begin() + 1, line.words.front().symbols.end());
    next.fitToSymbols();
    line.words.front().symbols.resize(1);
    line.words.front().fitToSymbols();
    line.words.push_back(next);
    HangulLatinRuns::mend(line.words, line.region, [](const TextRegion& part) {
        return std::vector<RecognizedWord>{testing::pitchedWord("F", part.box.x, 0.93f)};
    });
    ASSERT_EQ(line.words.size(), 2u);
    EXPECT_EQ(line.words[0].text, "F");
}

// Read alone, the capital's crop takes in the syllable's edge after it: "F" as "Fe", or as "FS"
// with the second letter's middle on the syllable (its box from 24 to 44).
TEST(HangulLatinRunsTest, TakesTheSureCapitalOfABracketsReadingThatRunsIntoTheSyllable) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, float>> read;  // the Latin model's symbols
        std::string expected;
        int step = 12;  // from one symbol's left to the next's
    };
    const Case cases[] = {
        {"a small letter after it", {{"F", 0.9f}, {"e", 0.4f}}, "F\uC5F4"},
        {"a doubted capital", {{"F", 0.6f}, {"e", 0.9f}}, "\u300E\uC5F4"},
        {"two capitals", {{"F", 0.9f}, {"E", 0.9f}}, "\u300E\uC5F4"},
        {"a capital over the syllable", {{"F", 0.9f}, {"S", 0.9f}}, "F\uC5F4", 20},
        {"a sign over the syllable", {{"F", 0.9f}, {"&", 0.9f}}, "\u300E\uC5F4", 20},
        {"a word", {{"F", 0.9f}, {"e", 0.9f}, {"e", 0.9f}}, "\u300E\uC5F4"},
        {"no capital", {{"f", 0.9f}, {"e", 0.9f}}, "\u300E\uC5F4"},
    };
    for (const auto& c : cases) {
        auto line = lineOf({"\u300E", "\uC5F4"});
        HangulLatinRuns::mend(line.words, line.region, [&](const TextRegion& part) {
            RecognizedWord w;
            int x = part.box.x;
            for (const auto& [text, sure] : c.read) w.symbols.emplace_back(text, PixelRect{x, 10, 12, 30}, sure), x += c.step;
            w.fitToSymbols();
            w.confidence = 0.4f;
            return std::vector<RecognizedWord>{w};
        });
        EXPECT_EQ(line.words.front().text, c.expected) << c.name;
    }
}

// "C7" as one mark read "67": a mark as wide as two glyphs is read again, a narrow one is not;
// a reading symbol for symbol is taken on less certainty than one that changes the length.
TEST(HangulLatinRunsTest, ReadsAgainOneMarkUnderTwoSymbols) {
    struct Case {
        const char* name;
        int markWidth;
        std::string latin;
        float sure;
        std::string expected;
    };
    const Case cases[] = {
        {"wide", 40, "C7", 0.68f, "C7"},
        {"narrow", 26, "C7", 0.95f, "67"},
        {"unsure", 40, "C7", 0.5f, "67"},
        {"lengthChanged", 40, "CT7", 0.68f, "67"},
    };
    for (const auto& c : cases) {
        RecognizedWord w;
        w.confidence = 0.9f;
        w.symbols.emplace_back("6", PixelRect{0, 10, c.markWidth / 2, 26}, 0.9f);
        w.symbols.emplace_back("7", PixelRect{c.markWidth / 2, 10, c.markWidth / 2, 26}, 0.9f);
        w.fitToSymbols();
        std::vector<RecognizedWord> words{w};
        TextRegion region;
        region.glyphs = {PixelRect{0, 10, c.markWidth, 26}};
        region.box = region.glyphs.front();
        region.glyphHeight = 26;
        HangulLatinRuns::mend(words, region, [&](const TextRegion&) {
            return std::vector<RecognizedWord>{testing::pitchedWord(c.latin, 0, c.sure)};
        });
        EXPECT_EQ(words.front().text, c.expected) << c.name;
    }
}

// "CJ" set tight in a bold face is one mark, hardly wider than tall: as a word of stand-ins of
// its own it is read again all the same; figures under one such mark are taken only for sure
// capitals alone, none of which a figure passes for.
TEST(HangulLatinRunsTest, ReadsAgainACodeAloneOfOneMark) {
    struct Case {
        const char* name;
        std::vector<std::string> symbols;
        std::string latin;
        float sure;
        std::string expected;
    };
    const Case cases[] = {
        {"codeAlone", {"6", "]"}, "CJ", 0.94f, "CJ"},
        {"figures", {"6", "7"}, "C7", 0.94f, "67"},
        {"capitalsReadAsFigures", {"0", "1"}, "CJ", 0.94f, "CJ"},
        {"capitalsUnsure", {"0", "1"}, "CJ", 0.85f, "01"},
        {"capitalsAFigurePassesFor", {"0", "1"}, "OI", 0.94f, "01"},
    };
    for (const auto& c : cases) {
        RecognizedWord w;
        w.confidence = 0.9f;
        w.symbols.emplace_back(c.symbols[0], PixelRect{0, 10, 20, 29}, 0.9f);
        w.symbols.emplace_back(c.symbols[1], PixelRect{20, 10, 19, 29}, 0.9f);
        w.fitToSymbols();
        std::vector<RecognizedWord> words{w};
        TextRegion region;
        region.glyphs = {PixelRect{0, 10, 39, 29}};
        region.box = region.glyphs.front();
        region.glyphHeight = 29;
        HangulLatinRuns::mend(words, region, [&](const TextRegion&) {
            return std::vector<RecognizedWord>{testing::pitchedWord(c.latin, 0, c.sure)};
        });
        EXPECT_EQ(words.front().text, c.expected) << c.name;
    }
}

// A code's letter that the punctuation's mends took for a corner bracket from its ink.
TEST(HangulLatinRunsTest, KeepsACodesLetterTakenForABracketThatNothingPairs) {
    struct Case {
        const char* name;
        std::vector<std::string> read;     // words before the mends
        std::vector<std::string> mended;   // and after
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"codeLetter", {"\uC6B4\uC1A1\uC7A5", "CJ", "0482"}, {"\uC6B4\uC1A1\uC7A5", "C\u300D", "0482"},
         {"\uC6B4\uC1A1\uC7A5", "CJ", "0482"}},
        // The bracket closes one the line opens.
        {"paired", {"\u300C\uC0AC\uC9C4", "CJ"}, {"\u300C\uC0AC\uC9C4", "C\u300D"}, {"\u300C\uC0AC\uC9C4", "C\u300D"}},
        // No capital or figure beside it: a bracket after a syllable.
        {"afterSyllable", {"\uC0AC\uC9C4J"}, {"\uC0AC\uC9C4\u300D"}, {"\uC0AC\uC9C4\u300D"}},
    };
    auto wordsOf = [](const std::vector<std::string>& texts) {
        std::vector<RecognizedWord> words;
        int x = 0;
        for (const auto& t : texts) {
            RecognizedWord w;
            w.confidence = 0.9f;
            for (char32_t c : text::codePoints(t))
                w.symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), PixelRect{x, 10, 20, 30}, 0.9f), x += 24;
            w.fitToSymbols();
            words.push_back(w);
            x += 12;
        }
        return words;
    };
    for (const auto& c : cases) {
        auto label = wordsOf(c.mended);
        HangulLatinRuns::keepCodeLetters(wordsOf(c.read), label);
        std::vector<std::string> texts;
        for (const auto& w : label) texts.push_back(w.text);
        EXPECT_EQ(texts, c.expected) << c.name;
    }
}

// "kWh" read "kKWh": the second "k" narrow and mostly over its neighbours' boxes; "약" read "o약"
// or "약약".
// Symbols 30 px tall.
TEST(HangulLatinRunsTest, DropsALetterReadTwiceInTheOtherCaseOverTheWideLetterAfterIt) {
    struct Case {
        const char* name;
        std::vector<testing::SymbolAt> read;
        const char* expected;
    };
    const Case cases[] = {
        {"readTwice", {{"k", 0, 19}, {"K", 17, 7}, {"W", 19, 33}, {"h", 54, 18}}, "kWh"},
        {"apart", {{"k", 0, 19}, {"K", 17, 7}, {"W", 26, 33}, {"h", 61, 18}}, "kKWh"},
        {"astride", {{"k", 0, 17}, {"K", 12, 10}, {"W", 19, 31}, {"h", 51, 18}}, "kWh"},
        {"asWide", {{"k", 0, 19}, {"K", 17, 15}, {"W", 19, 33}, {"h", 54, 18}}, "kKWh"},
        {"otherLetter", {{"k", 0, 19}, {"X", 17, 7}, {"W", 19, 33}, {"h", 54, 18}}, "kXWh"},
        {"sameCase", {{"k", 0, 19}, {"k", 17, 7}, {"W", 19, 33}, {"h", 54, 18}}, "kkWh"},
        {"last", {{"o", 0, 19}, {"k", 19, 16}, {"K", 33, 7}}, "okK"},
        // A syllable's lead read once more, inside the syllable's box, before or after it.
        {"leadBefore", {{"o", 1, 13}, {"\uC57D", 0, 30}}, "\uC57D"},
        {"leadAfter", {{"\uC57D", 0, 30}, {"o", 2, 13}}, "\uC57D"},
        {"leadApart", {{"o", 0, 13}, {"\uC57D", 15, 30}}, "o\uC57D"},
        // "420MB\uB97C" read "420MBS\uB97C": the letter's box starts a little before the syllable's.
        {"leadStickingOut", {{"B", 0, 23}, {"S", 23, 15}, {"\uB97C", 25, 30}}, "B\uB97C"},
        {"leadMostlyBefore", {{"B", 0, 23}, {"S", 23, 15}, {"\uB97C", 29, 30}}, "BS\uB97C"},
        {"syllableOverNeighbour", {{"\uC57D", 0, 60}, {"o", 40, 13}}, "\uC57Do"},
        {"syllableTwice", {{"\uC57D", 0, 30}, {"\uC57D", 0, 30}}, "\uC57D"},
        {"syllablesSideBySide", {{"\uC57D", 0, 30}, {"\uC57D", 32, 30}}, "\uC57D\uC57D"},
        // "\uD604\uAD00\uBB38" read "\uD604\uAD00t\uBB38": the letter over the meeting of two syllables.
        {"astrideSyllables", {{"\uAD00", 0, 30}, {"t", 22, 20}, {"\uBB38", 32, 30}}, "\uAD00\uBB38"},
        {"betweenSyllables", {{"\uAD00", 0, 30}, {"t", 32, 10}, {"\uBB38", 44, 30}}, "\uAD00t\uBB38"},
        {"mostlyInItsGap", {{"\uAD00", 0, 30}, {"t", 26, 20}, {"\uBB38", 40, 30}}, "\uAD00t\uBB38"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{testing::engineWord(c.read)};
        HangulLatinRuns::dropLettersReadTwice(words);
        EXPECT_EQ(words.front().text, c.expected) << c.name;
    }
}

// "22A" read "22A 4" or "22A\u3145": the serif capital read once more from a window twice as tall,
// the box over its columns, at the line's end. Symbols 38 px tall at y = 20.
TEST(HangulLatinRunsTest, DropsTheLastLetterReadOnceMoreFromATallerWindow) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, PixelRect>> tail;  // after "2", "2", "A" at x = 0..90
        bool ownWord;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"ownWord", {{"4", {78, 2, 25, 75}}}, true, {"22A"}},
        {"sameWord", {{"\u3145", {62, 0, 39, 83}}}, false, {"22A"}},
        {"asTall", {{"4", {78, 20, 25, 38}}}, true, {"22A", "4"}},
        {"besideIt", {{"4", {90, 2, 25, 75}}}, true, {"22A", "4"}},
        {"shifted", {{"4", {78, 20, 25, 75}}}, true, {"22A", "4"}},
        {"syllable", {{"\uBC88", {70, 0, 36, 83}}}, false, {"22A\uBC88"}},
        {"notLast", {{"4", {78, 2, 25, 75}}, {"B", {110, 20, 25, 38}}}, false, {"22A4B"}},
    };
    for (const auto& c : cases) {
        RecognizedWord code;
        code.symbols = {{"2", {0, 20, 25, 38}, 0.99f}, {"2", {30, 20, 25, 38}, 0.99f}, {"A", {58, 20, 37, 38}, 0.99f}};
        RecognizedWord tail;
        for (const auto& [text, box] : c.tail) (c.ownWord ? tail : code).symbols.push_back({text, box, 0.9f});
        code.fitToSymbols();
        std::vector<RecognizedWord> words{code};
        if (c.ownWord) {
            tail.fitToSymbols();
            words.push_back(tail);
        }
        HangulLatinRuns::dropLettersReadTwice(words);
        std::vector<std::string> texts;
        for (const auto& w : words) texts.push_back(w.text);
        EXPECT_EQ(texts, c.expected) << c.name;
    }
}

// Units and codes among Hangul, in the sans face the Korean model reads them as figures in.
TEST(HangulLatinRunsTest, ReadsLatinUnitsOfADrawnKoreanLine) {
    const testing::ScreenSpec spec{"hangul-latin-units", {"ko-KR", "en-US"}, "dark",
                                   {{"128GB \uC911 112GB \uC0AC\uC6A9", "caption", "noto-sans-cjk-kr", 400, 28, 7, false}}};
    EXPECT_EQ(testing::linesRead(spec), "'128GB \uC911 112GB \uC0AC\uC6A9' ");
}

// A seat code whose capital touches its figure, and a row letter the Korean model reads as a bracket.
TEST(HangulLatinRunsTest, ReadsCodesOfADrawnKoreanLine) {
    const testing::ScreenSpec spec{"hangul-latin-codes", {"ko-KR", "en-US"}, "light",
                                   {{"\uD0D1\uC2B9\uAD6C C7 \u00B7 \uC88C\uC11D 22A", "punct", "noto-sans-cjk-kr", 400, 30, 7, false},
                                    {"F\uC5F4 7\u20138\uBC88", "punct", "noto-sans-cjk-kr", 400, 30, 7, false}}};
    EXPECT_EQ(testing::linesRead(spec), "'\uD0D1\uC2B9\uAD6C C7 \u00B7 \uC88C\uC11D 22A' 'F\uC5F4 7\u20138\uBC88' ");
}

// "F열" read as "열", the syllable's box over both marks: a capital's mark, lower and narrower than
// the syllable's, on its baseline, is read alone by the Latin model. Syllables 30 px tall at y = 10.
TEST(HangulLatinRunsTest, ReadsAloneACapitalReadIntoTheSyllableBesideIt) {
    struct Case {
        const char* name;
        const char* syllable;
        std::vector<PixelRect> marks;
        const char* latin;
        float sure;
        std::string expected;
        std::vector<int> asked;
    };
    const Case cases[] = {
        {"capital", "\uC5F4", {{0, 14, 16, 26}, {22, 10, 30, 30}}, "F", 0.93f, "F\uC5F4", {0}},
        {"unsure", "\uC5F4", {{0, 14, 16, 26}, {22, 10, 30, 30}}, "F", 0.6f, "\uC5F4", {0}},
        // A round mark reads as a capital "O" as readily as a lead consonant's circle.
        {"roundMark", "\uC5F4", {{0, 14, 16, 26}, {22, 10, 30, 30}}, "O", 0.95f, "\uC5F4", {0}},
        // A lead consonant beside its vowel's stroke ("아"), and a mark as tall as the syllable.
        {"leadBesideVowel", "\uC544", {{0, 14, 20, 22}, {26, 10, 10, 30}}, "O", 0.95f, "\uC544", {}},
        {"tallMark", "\uC5F4", {{0, 10, 16, 30}, {22, 10, 30, 30}}, "F", 0.93f, "\uC5F4", {}},
    };
    for (const auto& c : cases) {
        TextRegion region;
        region.glyphs = c.marks;
        for (const auto& m : c.marks) region.box = region.box.united(m);
        region.glyphHeight = 30;
        RecognizedWord w;
        w.symbols.emplace_back(c.syllable, region.box, 0.9f);
        w.fitToSymbols();
        std::vector<RecognizedWord> words = {w};
        std::vector<int> asked;
        HangulLatinRuns::mend(words, region, [&](const TextRegion& part) {
            asked.push_back(part.box.x);
            RecognizedWord latin;
            latin.confidence = c.sure;
            latin.symbols.emplace_back(c.latin, part.box, c.sure);
            latin.fitToSymbols();
            return std::vector<RecognizedWord>{latin};
        });
        EXPECT_EQ(words.front().text, c.expected) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

// Figures and capitals 14 px wide and 28 tall drawn as blocks from `x`, at y = 10 as
// spacedLabel sets its symbols.
std::vector<PixelRect> stemTestInk(const std::string& shape, int x) {
    if (shape == "B")
        return {{x, 10, 3, 28}, {x, 10, 11, 3}, {x, 22, 11, 3}, {x, 35, 12, 3}, {x + 10, 10, 3, 13}, {x + 11, 23, 3, 15}};
    if (shape == "D") return {{x, 10, 3, 28}, {x, 10, 10, 3}, {x, 35, 10, 3}, {x + 11, 12, 3, 24}};
    // An "8": its waist drawn in, the lower bowl wider than the upper.
    if (shape == "8")
        return {{x + 3, 10, 8, 3}, {x + 2, 12, 3, 10}, {x + 10, 12, 3, 10}, {x + 4, 22, 7, 2},
                {x, 24, 3, 11}, {x + 11, 24, 3, 11}, {x + 1, 35, 12, 3}};
    // Round shapes on one left side, a bar over and under it: open at the right ("C"), closed
    // ("0"), closed below the middle ("6") or barred there ("G").
    const std::vector<PixelRect> round = {{x + 1, 10, 12, 3}, {x, 12, 3, 24}, {x + 1, 35, 12, 3}};
    auto with = [&](std::vector<PixelRect> more) {
        more.insert(more.begin(), round.begin(), round.end());
        return more;
    };
    if (shape == "C") return round;
    if (shape == "0") return with({{x + 11, 12, 3, 24}});
    if (shape == "6") return with({{x + 1, 22, 12, 3}, {x + 11, 22, 3, 14}});
    if (shape == "G") return with({{x + 7, 24, 7, 3}, {x + 11, 24, 3, 12}});
    return {{x + 1, 10, 12, 3}, {x + 10, 10, 3, 14}, {x + 1, 22, 12, 3}, {x + 1, 22, 3, 16}, {x + 1, 35, 12, 3}};  // a "2"
}

TEST(HangulLatinRunsTest, AFigureOnACapitalsShapeOpeningACodeIsTheCapital) {
    struct Case {
        std::vector<std::string> words;
        const char* drawn;  // the first symbol's ink
        const char* expected;
    };
    const Case cases[] = {
        {{"82", "\uAD6C\uC5ED"}, "B", "B2 \uAD6C\uC5ED"},
        {{"\uD0D1\uC2B9\uAD6C", "62"}, "C", "\uD0D1\uC2B9\uAD6C C2"},
        {{"\uD0D1\uC2B9\uAD6C", "02"}, "C", "\uD0D1\uC2B9\uAD6C C2"},
        // The figure's own shape, another figure, a figure that opens no code, or a line without
        // Hangul: as read.
        {{"82", "\uAD6C\uC5ED"}, "8", "82 \uAD6C\uC5ED"},
        {{"02", "\uAD6C\uC5ED"}, "D", "02 \uAD6C\uC5ED"},
        {{"8\uC2DC", "\uAD6C\uC5ED"}, "B", "8\uC2DC \uAD6C\uC5ED"},
        {{"82", "Zone"}, "B", "82 Zone"},
        {{"\uD0D1\uC2B9\uAD6C", "02"}, "0", "\uD0D1\uC2B9\uAD6C 02"},
        {{"\uD0D1\uC2B9\uAD6C", "62"}, "6", "\uD0D1\uC2B9\uAD6C 62"},
        {{"\uD0D1\uC2B9\uAD6C", "62"}, "G", "\uD0D1\uC2B9\uAD6C 62"},
        {{"62", "Gate"}, "C", "62 Gate"},
    };
    for (const auto& c : cases) {
        auto label = testing::spacedLabel(c.words);
        // The word of the code: the one that opens with a figure.
        const auto& code = DigitRuns::isDigit(label[0].symbols[0].text) ? label[0] : label[1];
        std::vector<PixelRect> ink = stemTestInk(c.drawn, code.symbols[0].box.x);
        const auto two = stemTestInk("2", code.symbols[1].box.x);
        ink.insert(ink.end(), two.begin(), two.end());
        const auto gray = testing::inkBlocks(400, 50, ink);
        HangulLatinRuns::restoreCodeCapitals(label, gray.get());
        EXPECT_EQ(testing::labelText(label), c.expected) << c.drawn;
    }
}

// "좌석 14C" read "좌석 14:" or "좌석 140:": the symbols over the code's last cell of ink.
TEST(HangulLatinRunsTest, AColonOnACapitalsShapeClosingACodeIsTheCapital) {
    struct Case {
        std::vector<std::string> words;
        const char* drawn;  // the ink after the two figures
        const char* expected;
    };
    const Case cases[] = {
        {{"\uC88C\uC11D", "22:"}, "C", "\uC88C\uC11D 22C"},
        {{"\uC88C\uC11D", "220:"}, "C", "\uC88C\uC11D 22C"},
        // A closed ring, a colon after no figure, or a line without Hangul: as read.
        {{"\uC88C\uC11D", "220:"}, "0", "\uC88C\uC11D 220:"},
        {{"\uC88C\uC11D", "2C:"}, "C", "\uC88C\uC11D 2C:"},
        {{"Seat", "22:"}, "C", "Seat 22:"},
    };
    for (const auto& c : cases) {
        auto label = testing::spacedLabel(c.words);
        auto& code = label[1];
        const int x = code.symbols[2].box.x;
        // The misread symbols share the one glyph's cell.
        if (code.symbols.size() == 4) code.symbols[2].box.width = 8, code.symbols[3].box = {x + 8, 10, 6, 28};
        std::vector<PixelRect> ink = stemTestInk(c.drawn, x);
        for (int k = 0; k < 2; ++k) {
            const auto figure = stemTestInk("2", code.symbols[static_cast<std::size_t>(k)].box.x);
            ink.insert(ink.end(), figure.begin(), figure.end());
        }
        const auto gray = testing::inkBlocks(400, 50, ink);
        HangulLatinRuns::restoreCodeCapitals(label, gray.get());
        EXPECT_EQ(testing::labelText(label), c.expected) << c.expected;
    }
}

// "4K HDR로" in a serif face: the Korean model reads the capitals as figures ("1110로"), the
// particle's box over the last of them.
TEST(HangulLatinRunsTest, ReadsTheCapitalsOfACodeReadAsFigures) {
    const testing::ScreenSpec spec{"hangul-latin-capitals", {"ko-KR", "en-US"}, "dark",
                                   {{"4K HDR\uB85C \uC2DC\uCCAD \uAC00\uB2A5", "caption", "noto-serif-cjk-kr", 400, 32, 7, false}}};
    EXPECT_EQ(testing::linesRead(spec), "'4K HDR\uB85C \uC2DC\uCCAD \uAC00\uB2A5' ");
}

// A code set tight before a particle ("420MB를") in bold sans: its last capital touches the
// syllable, or the Korean model boxes the two together; the run is read on the ink before the
// syllable's cell, cut where the two touch.
TEST(HangulLatinRunsTest, ReadsACodeBeforeTheParticleItTouchesOnItsOwnInk) {
    const std::vector<std::pair<int, const char*>> cases = {{34, "dark"}, {34, "light"}, {42, "dark"}};
    for (const auto& [size, theme] : cases) {
        const testing::ScreenSpec spec{"hangul-latin-particle", {"ko-KR", "en-US"}, theme,
                                       {{"\uC0AD\uC81C\uD558\uACE0 420MB\uB97C \uD655\uBCF4", "punct", "noto-sans-cjk-kr", 700, size, 7, false}}};
        EXPECT_EQ(testing::linesRead(spec), "'\uC0AD\uC81C\uD558\uACE0 420MB\uB97C \uD655\uBCF4' ") << size << " " << theme;
    }
}

}  // namespace
}  // namespace kelvora
