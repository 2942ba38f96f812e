#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/HangulCells.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

using testing::operator+;

struct CellSymbol {
    const char* text;
    int x;
    int width;
    float confidence = 0.9f;
};

// A word of the engine on a line at y = 10, its symbols boxed 50 px tall.
RecognizedWord sizedCellWord(const std::vector<CellSymbol>& symbols) {
    RecognizedWord w;
    w.confidence = 0.9f;
    for (const auto& s : symbols) w.symbols.emplace_back(s.text, PixelRect{s.x, 10, s.width, 50}, s.confidence);
    w.fitToSymbols();
    return w;
}

std::vector<std::string> cellTexts(const std::vector<RecognizedWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.text);
    return out;
}

// Syllables 50 px tall and about as wide; figures and capitals 40 px tall, 26 px wide, on the
// same baseline at y = 60.
TEST(HangulCellsTest, ReadsAgainAsSyllablesTheLatinOfASyllablesSize) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        std::vector<PixelRect> ink;
        std::vector<RecognizedWord> barred;  // the line read with Latin and digits barred
        std::vector<std::string> expected;
        bool asked;
    };
    const std::vector<RecognizedWord> sureTeam = {sizedCellWord({{"\uD300", 112, 44, 0.91f}})};
    const Case cases[] = {
        // "14일 팀 점심" with "팀" read as "8".
        {"digitForASyllable",
         {sizedCellWord({{"\uC77C", 20, 46}}), sizedCellWord({{"8", 118, 26}}), sizedCellWord({{"\uC810", 200, 46}, {"\uC2EC", 250, 46}})},
         {{20, 10, 46, 50}, {110, 10, 46, 50}, {200, 10, 46, 50}, {250, 10, 46, 50}},
         sureTeam,
         {"\uC77C", "\uD300", "\uC810\uC2EC"},
         true},
        // "420MB를" with "를" read as "S": the figures and capitals stay.
        {"letterAfterCapitals",
         {sizedCellWord({{"\uD558", 20, 46}, {"\uACE0", 70, 46}}), sizedCellWord({{"4", 130, 26}, {"M", 160, 30}, {"S", 200, 40}})},
         {{20, 10, 46, 50}, {70, 10, 46, 50}, {130, 20, 26, 40}, {160, 20, 30, 40}, {196, 10, 46, 50}},
         {sizedCellWord({{"\uD558", 20, 46}, {"\uACE0", 70, 46}}), sizedCellWord({{"\uB97C", 198, 40, 0.96f}})},
         {"\uD558\uACE0", "4M\uB97C"},
         true},
        // The syllable read again unsurely: the reading stays.
        {"unsureSyllable",
         {sizedCellWord({{"\uC77C", 20, 46}}), sizedCellWord({{"8", 118, 26}}), sizedCellWord({{"\uC810", 200, 46}})},
         {{20, 10, 46, 50}, {110, 10, 46, 50}, {200, 10, 46, 50}},
         {sizedCellWord({{"\uD300", 112, 44, 0.5f}})},
         {"\uC77C", "8", "\uC810"},
         true},
        // A syllable read again on a sliver of the cell is no reading of it.
        {"syllableOnASliver",
         {sizedCellWord({{"\uC77C", 20, 46}}), sizedCellWord({{"8", 118, 26}}), sizedCellWord({{"\uC810", 200, 46}})},
         {{20, 10, 46, 50}, {110, 10, 46, 50}, {200, 10, 46, 50}},
         {sizedCellWord({{"\uD300", 128, 14, 0.99f}})},
         {"\uC77C", "8", "\uC810"},
         true},
        // Figures and capitals of their own size, a tall narrow "l": nothing is read again.
        {"latinOfItsOwnSize",
         {sizedCellWord({{"\uC77C", 20, 46}}), sizedCellWord({{"1", 80, 20}, {"4", 104, 26}}), sizedCellWord({{"\uC810", 200, 46}}),
          sizedCellWord({{"l", 260, 10}})},
         {{20, 10, 46, 50}, {80, 20, 20, 40}, {104, 20, 26, 40}, {200, 10, 46, 50}, {260, 10, 10, 50}},
         sureTeam,
         {"\uC77C", "14", "\uC810", "l"},
         false},
        // One syllable gives no measure of the line's.
        {"oneSyllable",
         {sizedCellWord({{"8", 118, 26}}), sizedCellWord({{"\uC810", 200, 46}})},
         {{110, 10, 46, 50}, {200, 10, 46, 50}},
         sureTeam,
         {"8", "\uC810"},
         false},
        // "12강 중 3강" with "중" and the last "강" read as figures: the one syllable measures
        // them, a tenth taller than the line's figures; "중" keeps the space after it.
        {"oneSyllableAmidShorterFigures",
         {sizedCellWord({{"1", 20, 20}, {"2", 44, 26}}), sizedCellWord({{"\uAC15", 80, 46}}),
          sizedCellWord({{"3", 142, 40}, {"3", 200, 26}, {"4", 238, 40}})},
         {{20, 20, 20, 40}, {44, 20, 26, 40}, {80, 10, 46, 50}, {140, 10, 46, 50}, {200, 20, 26, 40}, {236, 10, 46, 50}},
         {sizedCellWord({{"\uC911", 142, 44, 0.95f}}), sizedCellWord({{"\uAC15", 238, 44, 0.95f}})},
         {"12", "\uAC15", "\uC911", "3\uAC15"},
         true},
        // ... but figures as tall as the cell give no measure: a code beside a label's syllable.
        {"oneSyllableAmidFiguresAsTall",
         {sizedCellWord({{"1", 20, 20}, {"2", 44, 26}}), sizedCellWord({{"8", 118, 26}}), sizedCellWord({{"\uC810", 200, 46}})},
         {{20, 10, 20, 50}, {44, 10, 26, 50}, {110, 10, 46, 50}, {200, 10, 46, 50}},
         sureTeam,
         {"12", "8", "\uC810"},
         false},
        // "12 중 사용" with "중" read as "3" and "사용" one mark, its syllables touching: the
        // mark measures the second syllable too.
        {"syllablesOfOneMark",
         {sizedCellWord({{"1", 20, 20}, {"2", 44, 26}}), sizedCellWord({{"3", 118, 26}}),
          sizedCellWord({{"\uC0AC", 200, 50}, {"\uC6A9", 250, 24}})},
         {{20, 20, 20, 40}, {44, 20, 26, 40}, {110, 10, 46, 50}, {200, 10, 96, 50}},
         {sizedCellWord({{"\uC911", 112, 44, 0.93f}})},
         {"12", "\uC911", "\uC0AC\uC6A9"},
         true},
        // ... but a serif code's capitals as one mark beside such syllables ("운송장 CJ" read as
        // "운송장 0]") stand lower than their top.
        {"codeBesideTouchingSyllables",
         {sizedCellWord({{"\uC6B4", 20, 46}, {"\uC1A1", 70, 46}, {"\uC7A5", 120, 46}}), sizedCellWord({{"0", 180, 40}, {"]", 220, 6}})},
         {{20, 10, 146, 50}, {180, 16, 46, 46}},
         {sizedCellWord({{"\uC774", 180, 44, 0.95f}})},
         {"\uC6B4\uC1A1\uC7A5", "0]"},
         false},
        // "짐 목록 메" with "목록" one glyph, its strokes touching, read as "as": each letter's ink
        // is the part of the glyph its box cuts.
        {"syllablesOfOneGlyph",
         {sizedCellWord({{"\uC9D0", 20, 46}}), sizedCellWord({{"a", 110, 44}, {"s", 156, 44}}), sizedCellWord({{"\uBA54", 230, 46}})},
         {{20, 10, 46, 50}, {110, 10, 92, 50}, {230, 10, 46, 50}},
         {sizedCellWord({{"\uBAA9", 112, 44, 0.95f}, {"\uB85D", 158, 44, 0.95f}})},
         {"\uC9D0", "\uBAA9\uB85D", "\uBA54"},
         true},
        // "약" read as "OF", both letters on its one mark: the syllable takes the whole cell.
        {"lettersOnOneCell",
         {sizedCellWord({{"\uC77C", 20, 46}}), sizedCellWord({{"O", 112, 24}, {"F", 136, 20}}), sizedCellWord({{"\uC810", 200, 46}})},
         {{20, 10, 46, 50}, {110, 10, 46, 50}, {200, 10, 46, 50}},
         {sizedCellWord({{"\uC57D", 112, 44, 0.93f}})},
         {"\uC77C", "\uC57D", "\uC810"},
         true},
        // "‘현관문’" with "현관" read as one "A": a syllable on each of its two cells.
        {"letterOverTwoCells",
         {sizedCellWord({{"A", 20, 96}, {"\uBB38", 120, 46}}), sizedCellWord({{"\uC7A0", 200, 46}, {"\uAE08", 250, 46}})},
         {{20, 10, 46, 50}, {70, 10, 46, 50}, {120, 10, 46, 50}, {200, 10, 46, 50}, {250, 10, 46, 50}},
         {sizedCellWord({{"\uD604", 20, 46, 0.95f}, {"\uAD00", 70, 46, 0.95f}, {"\uBB38", 120, 46, 0.95f}})},
         {"\uD604\uAD00\uBB38", "\uC7A0\uAE08"},
         true},
        // "‘현관문’" read as "‘A=’": a sign of a syllable's size is read again as a letter is.
        {"signOverACell",
         {sizedCellWord({{"\u2018", 4, 8}, {"A", 20, 96}, {"=", 120, 46}, {"\u2019", 170, 8}}),
          sizedCellWord({{"\uC7A0", 200, 46}, {"\uAE08", 250, 46}})},
         {{4, 12, 8, 20}, {20, 10, 46, 50}, {70, 10, 46, 50}, {120, 10, 46, 50}, {170, 12, 8, 20}, {200, 10, 46, 50}, {250, 10, 46, 50}},
         {sizedCellWord({{"\uD604", 20, 46, 0.95f}, {"\uAD00", 70, 46, 0.95f}, {"\uBB38", 120, 46, 0.95f}})},
         {"\u2018\uD604\uAD00\uBB38\u2019", "\uC7A0\uAE08"},
         true},
        // "사용량 3.2kWh" with "kWh" one mark read as "100/01": a sign on a part of a wider mark
        // stands in for letters, not for a syllable.
        {"signInsideAWiderMark",
         {sizedCellWord({{"\uC0AC", 20, 46}, {"\uC6A9", 70, 46}}), sizedCellWord({{"1", 122, 8}, {"/", 134, 46}, {"1", 188, 8}})},
         {{20, 10, 46, 50}, {70, 10, 46, 50}, {120, 10, 80, 50}},
         {sizedCellWord({{"\uACE0", 134, 46, 0.95f}})},
         {"\uC0AC\uC6A9", "1/1"},
         false},
        // "‘현관문’" read as "a관문", the letter's box over the quote: the cell is the syllable's
        // mark alone, which the syllable read again fills.
        {"letterLappingAQuote",
         {sizedCellWord({{"a", 4, 62}, {"\uAD00", 70, 46}, {"\uBB38", 120, 46}}), sizedCellWord({{"\uC7A0", 200, 46}, {"\uAE08", 250, 46}})},
         {{4, 12, 10, 20}, {20, 10, 46, 50}, {70, 10, 46, 50}, {120, 10, 46, 50}, {200, 10, 46, 50}, {250, 10, 46, 50}},
         {sizedCellWord({{"\uD604", 24, 28, 0.95f}})},
         {"\uD604\uAD00\uBB38", "\uC7A0\uAE08"},
         true},
        // One of the cells read again unsurely: the letter stays.
        {"letterOverTwoCellsOneUnsure",
         {sizedCellWord({{"A", 20, 96}, {"\uBB38", 120, 46}}), sizedCellWord({{"\uC7A0", 200, 46}, {"\uAE08", 250, 46}})},
         {{20, 10, 46, 50}, {70, 10, 46, 50}, {120, 10, 46, 50}, {200, 10, 46, 50}, {250, 10, 46, 50}},
         {sizedCellWord({{"\uD604", 20, 46, 0.95f}, {"\uAD00", 70, 46, 0.5f}})},
         {"A\uBB38", "\uC7A0\uAE08"},
         true},
        // "‘짐 목록’" with "짐 목" read as one "S" whose box laps over the quote: the space the line
        // read barred keeps between the two syllables stays.
        {"letterOverSpacedCells",
         {sizedCellWord({{"S", 4, 128}, {"\uB85D", 136, 46}}), sizedCellWord({{"\uBA54", 220, 46}, {"\uBAA8", 270, 46}})},
         {{4, 12, 10, 20}, {20, 10, 46, 50}, {86, 10, 46, 50}, {136, 10, 46, 50}, {220, 10, 46, 50}, {270, 10, 46, 50}},
         {sizedCellWord({{"\uC9D0", 20, 46, 0.95f}}), sizedCellWord({{"\uBAA9", 86, 46, 0.95f}, {"\uB85D", 136, 46, 0.95f}})},
         {"\uC9D0", "\uBAA9\uB85D", "\uBA54\uBAA8"},
         true},
        // ... with "목록" one mark, its strokes touching, and the letter's box ending on its
        // first half: the cells of that mark's two syllables are told apart.
        {"letterOverHalfOfATouchingPair",
         {sizedCellWord({{"S", 4, 128}, {"\uB85D", 136, 46}}), sizedCellWord({{"\uBA54", 220, 46}, {"\uBAA8", 270, 46}})},
         {{4, 12, 10, 20}, {20, 10, 46, 50}, {86, 10, 96, 50}, {220, 10, 46, 50}, {270, 10, 46, 50}},
         {sizedCellWord({{"\uC9D0", 20, 46, 0.95f}}), sizedCellWord({{"\uBAA9", 86, 46, 0.95f}, {"\uB85D", 136, 46, 0.95f}})},
         {"\uC9D0", "\uBAA9\uB85D", "\uBA54\uBAA8"},
         true},
        // "삭제하고" read as "삭제 St고": a letter on each mark of "하", whose marks together make
        // the cell of a syllable as tall as the one before; "CJ" in a serif face stands about as
        // tall, but a code's capitals are no small letters.
        {"lettersOnASyllablesMarks",
         {sizedCellWord({{"\uC0AD", 20, 46}, {"\uC81C", 70, 46}}), sizedCellWord({{"S", 130, 20}, {"t", 152, 14}, {"\uACE0", 180, 46}})},
         {{20, 10, 46, 50}, {70, 10, 46, 50}, {124, 10, 26, 10}, {126, 24, 22, 20}, {152, 10, 12, 50}, {180, 10, 46, 50}},
         {sizedCellWord({{"\uC0AD", 20, 46, 0.95f}, {"\uC81C", 70, 46, 0.95f}}),
          sizedCellWord({{"\uD558", 126, 40, 0.95f}, {"\uACE0", 180, 46, 0.95f}})},
         {"\uC0AD\uC81C", "\uD558\uACE0"},
         true},
        // ... with the line read barred boxing its syllables half a cell on, "제" over the cell:
        // the syllable it reads between "제" and "고" is the cell's.
        {"syllablesBoxedHalfACellOff",
         {sizedCellWord({{"\uC0AD", 20, 46}, {"\uC81C", 70, 46}}), sizedCellWord({{"S", 130, 20}, {"t", 152, 14}, {"\uACE0", 180, 46}})},
         {{20, 10, 46, 50}, {70, 10, 46, 50}, {124, 10, 26, 10}, {126, 24, 22, 20}, {152, 10, 12, 50}, {180, 10, 46, 50}},
         {sizedCellWord({{"\uC0AD", 44, 40, 0.95f}, {"\uC81C", 112, 30, 0.95f}}),
          sizedCellWord({{"\uD558", 150, 34, 0.95f}, {"\uACE0", 196, 30, 0.95f}})},
         {"\uC0AD\uC81C", "\uD558\uACE0"},
         true},
        {"capitalsOfACodeNearlyAsTall",
         {sizedCellWord({{"\uC6B4", 20, 46}, {"\uC1A1", 70, 46}, {"\uC7A5", 120, 46}}), sizedCellWord({{"C", 180, 22}, {"J", 204, 20}})},
         {{20, 10, 46, 50}, {70, 10, 46, 50}, {120, 10, 46, 50}, {180, 12, 22, 46}, {204, 12, 20, 48}},
         {sizedCellWord({{"\uC774", 180, 44, 0.95f}})},
         {"\uC6B4\uC1A1\uC7A5", "CJ"},
         false},
        // "‘현관문’" read as "현": the two cells after it no symbol reads join its word.
        {"unreadCellsInAWord",
         {sizedCellWord({{"\uD604", 20, 46}}), sizedCellWord({{"\uC7A0", 200, 46}, {"\uAE08", 250, 46}})},
         {{20, 10, 46, 50}, {68, 10, 46, 50}, {116, 10, 46, 50}, {200, 10, 46, 50}, {250, 10, 46, 50}},
         {sizedCellWord({{"\uD604", 20, 46, 0.95f}, {"\uAD00", 68, 46, 0.95f}, {"\uBB38", 116, 46, 0.95f}})},
         {"\uD604\uAD00\uBB38", "\uC7A0\uAE08"},
         true},
        // "‘짐 목록’ 메모" read as "짐 메모": past a space, the unread cells make a word of their own;
        // one read unsurely is left out.
        {"unreadCellsAfterASpace",
         {sizedCellWord({{"\uC9D0", 20, 46}}), sizedCellWord({{"\uBA54", 220, 46}, {"\uBAA8", 270, 46}})},
         {{20, 10, 46, 50}, {82, 10, 46, 50}, {130, 10, 46, 50}, {220, 10, 46, 50}, {270, 10, 46, 50}},
         {sizedCellWord({{"\uC9D0", 20, 46, 0.95f}}), sizedCellWord({{"\uBAA9", 82, 46, 0.95f}, {"\uB85D", 130, 46, 0.95f}})},
         {"\uC9D0", "\uBAA9\uB85D", "\uBA54\uBAA8"},
         true},
        {"unsureUnreadCell",
         {sizedCellWord({{"\uC9D0", 20, 46}}), sizedCellWord({{"\uBA54", 220, 46}, {"\uBAA8", 270, 46}})},
         {{20, 10, 46, 50}, {82, 10, 46, 50}, {130, 10, 46, 50}, {220, 10, 46, 50}, {270, 10, 46, 50}},
         {sizedCellWord({{"\uBAA9", 82, 46, 0.95f}, {"\uB85D", 130, 46, 0.4f}})},
         {"\uC9D0", "\uBAA9", "\uBA54\uBAA8"},
         true},
        // "삭제" with the boxes loose around the ink: a mark whose middle falls between two boxes,
        // a quarter of it under one of them, was read.
        {"markUnderALooseBox",
         {sizedCellWord({{"\uC0AD", 10, 70}, {"\uC81C", 86, 20}}), sizedCellWord({{"\uD558", 120, 46}})},
         {{10, 10, 46, 50}, {60, 10, 46, 50}, {120, 10, 46, 50}},
         {sizedCellWord({{"\uC81C", 60, 46, 0.95f}})},
         {"\uC0AD\uC81C", "\uD558"},
         false},
        // A mark of a syllable's size past the line's last symbol may be an icon: nothing is asked.
        {"unreadMarkBeyondTheLine",
         {sizedCellWord({{"\uC7A0", 20, 46}, {"\uAE08", 70, 46}})},
         {{20, 10, 46, 50}, {70, 10, 46, 50}, {160, 10, 46, 50}},
         sureTeam,
         {"\uC7A0\uAE08"},
         false},
        // "저장한" read as "장한", the first syllable's lead and vowel two marks: the line read
        // barred reads it, its box stretched over the next syllables, and it joins the word.
        {"unreadFirstCell",
         {sizedCellWord({{"\uC7A5", 70, 46}, {"\uD55C", 120, 46}})},
         {{20, 16, 28, 40}, {46, 10, 14, 50}, {70, 10, 46, 50}, {120, 10, 46, 50}},
         {sizedCellWord({{"\uC800", 21, 140, 0.91f}, {"\uC7A5", 70, 46, 0.95f}, {"\uD55C", 120, 46, 0.95f}})},
         {"\uC800\uC7A5\uD55C"},
         true},
        // Past a space, it makes a word of its own; read unsurely, or not first, it is left out.
        {"unreadFirstCellBeforeASpace",
         {sizedCellWord({{"\uC7A5", 90, 46}, {"\uD55C", 140, 46}})},
         {{20, 16, 28, 40}, {46, 10, 14, 50}, {90, 10, 46, 50}, {140, 10, 46, 50}},
         {sizedCellWord({{"\uC800", 21, 40, 0.91f}}), sizedCellWord({{"\uC7A5", 90, 46, 0.95f}, {"\uD55C", 140, 46, 0.95f}})},
         {"\uC800", "\uC7A5\uD55C"},
         true},
        // "‘짐 목록" read as "목록": the quote before the cell is no part of it, and the sign the
        // line read barred makes of it leaves the syllable first.
        {"quoteBeforeTheFirstCell",
         {sizedCellWord({{"\uBAA9", 90, 46}, {"\uB85D", 140, 46}})},
         {{2, 12, 8, 16}, {20, 16, 28, 40}, {46, 10, 14, 50}, {90, 10, 46, 50}, {140, 10, 46, 50}},
         {sizedCellWord({{"'", 2, 8, 0.9f}, {"\uC9D0", 21, 40, 0.91f}}), sizedCellWord({{"\uBAA9", 90, 46, 0.95f}, {"\uB85D", 140, 46, 0.95f}})},
         {"\uC9D0", "\uBAA9\uB85D"},
         true},
        {"unsureFirstCell",
         {sizedCellWord({{"\uC7A5", 70, 46}, {"\uD55C", 120, 46}})},
         {{20, 16, 28, 40}, {46, 10, 14, 50}, {70, 10, 46, 50}, {120, 10, 46, 50}},
         {sizedCellWord({{"\uC800", 21, 140, 0.5f}, {"\uC7A5", 70, 46, 0.95f}, {"\uD55C", 120, 46, 0.95f}})},
         {"\uC7A5\uD55C"},
         true},
        {"firstCellReadAsASign",
         {sizedCellWord({{"\uC7A5", 70, 46}, {"\uD55C", 120, 46}})},
         {{20, 16, 28, 40}, {46, 10, 14, 50}, {70, 10, 46, 50}, {120, 10, 46, 50}},
         {sizedCellWord({{"\u20A9", 21, 40, 0.95f}, {"\uC800", 50, 10, 0.95f}, {"\uC7A5", 70, 46, 0.95f}})},
         {"\uC7A5\uD55C"},
         true},
        // Marks ahead of the line that are no syllable: a capital, an icon far before it.
        {"capitalAheadOfTheLine",
         {sizedCellWord({{"\uC5F4", 52, 46}, {"\uD55C", 102, 46}})},
         {{20, 20, 24, 40}, {52, 10, 46, 50}, {102, 10, 46, 50}},
         sureTeam,
         {"\uC5F4\uD55C"},
         false},
        {"iconAheadOfTheLine",
         {sizedCellWord({{"\uC7A5", 130, 46}, {"\uD55C", 180, 46}})},
         {{20, 10, 46, 50}, {130, 10, 46, 50}, {180, 10, 46, 50}},
         sureTeam,
         {"\uC7A5\uD55C"},
         false},
        // "48화" with the "8" boxed over "화": its ink is the syllable's, read already.
        {"boxOverASyllable",
         {sizedCellWord({{"\uC77C", 20, 46}}), sizedCellWord({{"4", 80, 26}, {"8", 110, 40}, {"\uD654", 128, 32}})},
         {{20, 10, 46, 50}, {80, 20, 26, 40}, {110, 20, 18, 40}, {130, 10, 16, 50}, {148, 10, 14, 50}},
         sureTeam,
         {"\uC77C", "48\uD654"},
         false},
    };
    for (const auto& c : cases) {
        auto words = c.read;
        bool asked = false;
        HangulCells::rereadAsSyllables(words, c.ink, [&] {
            asked = true;
            return c.barred;
        });
        EXPECT_EQ(cellTexts(words), c.expected) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

// "₩2,000에" with "에" read as "0|": the line read barred spoils the code beside it and doubts the
// syllable, the cell read alone does not.
TEST(HangulCellsTest, ReadsACellAloneWhereTheLineReadBarredDoubtsIt) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> alone;  // what the cell alone reads
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"sureSyllable", {sizedCellWord({{"\uC5D0", 236, 40, 0.95f}})}, {"\uD558\uACE0", "20\uC5D0"}},
        {"unsureSyllable", {sizedCellWord({{"\uC5D0", 236, 40, 0.6f}})}, {"\uD558\uACE0", "200|"}},
        {"twoGlyphs", {sizedCellWord({{"\uC5D0", 236, 20, 0.95f}, {"\uC774", 256, 20, 0.95f}})}, {"\uD558\uACE0", "200|"}},
        {"notASyllable", {sizedCellWord({{"\uFF10", 236, 40, 0.95f}})}, {"\uD558\uACE0", "200|"}},
    };
    const std::vector<PixelRect> ink = {{20, 10, 46, 50}, {70, 10, 46, 50}, {170, 20, 26, 40}, {200, 20, 26, 40}, {232, 10, 46, 50}};
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words = {sizedCellWord({{"\uD558", 20, 46}, {"\uACE0", 70, 46}}),
                                             sizedCellWord({{"2", 170, 26}, {"0", 200, 26}, {"0", 234, 30}, {"|", 266, 6}})};
        std::vector<PixelRect> asked;
        HangulCells::rereadAsSyllables(
            words, ink, [] { return std::vector<RecognizedWord>{sizedCellWord({{"\uB97C", 240, 40, 0.3f}})}; },
            [&](const PixelRect& cell) {
                asked.push_back(cell);
                return c.alone;
            });
        EXPECT_EQ(cellTexts(words), c.expected) << c.name;
        EXPECT_EQ(asked, (std::vector<PixelRect>{{232, 10, 46, 50}})) << c.name;
    }
    // Small type: the line's capitals stand as tall as the cell, which is then not read alone.
    std::vector<RecognizedWord> words = {sizedCellWord({{"\uD558", 20, 46}, {"\uACE0", 70, 46}}),
                                         sizedCellWord({{"D", 170, 26}, {"H", 234, 30}})};
    bool asked = false;
    HangulCells::rereadAsSyllables(
        words, {{20, 10, 46, 50}, {70, 10, 46, 50}, {170, 12, 26, 48}, {232, 12, 46, 48}},
        [] { return std::vector<RecognizedWord>{}; },
        [&](const PixelRect&) {
            asked = true;
            return std::vector<RecognizedWord>{sizedCellWord({{"\uB300", 236, 40, 0.95f}})};
        });
    EXPECT_EQ(cellTexts(words), (std::vector<std::string>{"\uD558\uACE0", "DH"}));
    EXPECT_FALSE(asked);
}

// "F열 번" in a bold face, syllables 50 px tall: "F" (40 px) touches "열", one mark under the
// "FS" read on it. On the screenshot the ink beside the "S" is a capital's of its own, which the
// one syllable "번" measures; beside the "C" of "약" read as "CF" it is the short strokes of "ㅑ".
TEST(HangulCellsTest, ReadsAgainALetterReadOnTheSyllableACapitalTouches) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        std::vector<PixelRect> drawn;  // the screenshot's ink, the first mark's parts
        bool screenshot;
        std::vector<std::string> expected;
        bool asked;
    };
    const auto fs = sizedCellWord({{"F", 20, 24}, {"S", 46, 44}});
    const auto beon = sizedCellWord({{"\uBC88", 200, 46}});
    const std::vector<PixelRect> capitalAndSyllable = {{21, 20, 25, 40}, {46, 11, 43, 48}};
    const Case cases[] = {
        {"capitalTouchingASyllable", {fs, beon}, capitalAndSyllable, true, {"F\uC5F4", "\uBC88"}, true},
        {"noScreenshot", {fs, beon}, capitalAndSyllable, false, {"FS", "\uBC88"}, false},
        {"syllableReadAsTwoLetters", {sizedCellWord({{"C", 20, 50}, {"F", 70, 20}}), beon},
         {{21, 11, 48, 48}, {70, 20, 18, 4}, {70, 36, 18, 4}}, true, {"CF", "\uBC88"}, false},
    };
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(260, 70, c.drawn + std::vector<PixelRect>{{201, 11, 44, 48}});
        auto words = c.read;
        bool asked = false;
        HangulCells::rereadAsSyllables(
            words, {{20, 10, 70, 50}, {200, 10, 46, 50}},
            [&] {
                asked = true;
                return std::vector<RecognizedWord>{sizedCellWord({{"\uC5F4", 46, 44, 0.95f}}), beon};
            },
            {}, c.screenshot ? gray.get() : nullptr);
        EXPECT_EQ(cellTexts(words), c.expected) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

// "운송장 CJ 0482" with "운송장" read as "ESSA": three cells 44 px tall and 40 wide, the capitals
// and figures 36 px tall.
TEST(HangulCellsTest, FindsLatinReadOverSyllablesCells) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> ink;
        std::vector<std::size_t> expected;
    };
    const std::vector<PixelRect> code = {{196, 24, 24, 36}, {223, 24, 20, 36}, {258, 24, 20, 36}, {282, 24, 23, 36}};
    const auto cj = sizedCellWord({{"C", 196, 24}, {"J", 223, 20}});
    const auto figures = sizedCellWord({{"0", 258, 20}, {"4", 282, 23}});
    const auto essa = sizedCellWord({{"E", 62, 38}, {"S", 104, 36}, {"S", 135, 22}, {"A", 145, 37}});
    const std::vector<PixelRect> cells = {{61, 16, 39, 44}, {102, 16, 39, 44}, {143, 16, 40, 44}};
    const Case cases[] = {
        {"lettersOverCells", {essa, cj, figures}, cells + code, {0}},
        {"capitalsOfTheLinesHeight", {essa, cj, figures},
         std::vector<PixelRect>{{61, 24, 39, 36}, {102, 24, 39, 36}, {143, 24, 40, 36}} + code, {}},
        {"tallNarrowLetters", {sizedCellWord({{"l", 62, 12}, {"l", 80, 12}}), cj, figures},
         std::vector<PixelRect>{{62, 16, 12, 44}, {80, 16, 12, 44}} + code, {}},
        {"aWordWithAFigure", {sizedCellWord({{"E", 62, 38}, {"5", 104, 36}}), cj, figures}, cells + code, {}},
        {"nothingToMeasureBy", {essa, sizedCellWord({{"C", 196, 24}})}, cells + code, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(HangulCells::latinOverSyllableCells(c.words, c.ink), c.expected) << c.name;
}

// "‘현관문’ 잠금" 50 px tall, "‘현관문’" read as "‘Ae’", then read again on its own ink.
TEST(HangulCellsTest, TellsSyllablesReadSurelyBetweenLookAlikeSigns) {
    struct Case {
        const char* name;
        RecognizedWord again;
        int thirdHeight;  // of the ink under the third syllable
        bool expected;
    };
    // "현관문" read again, its middle read `middle` at `sure` and "문" read `third`.
    auto again = [](const char* middle, float sure, const char* third) {
        return std::vector<CellSymbol>{{"\uD604", 14, 42, 0.99f}, {middle, 64, 42, sure}, {third, 114, 42, 0.98f}};
    };
    auto quoted = [](std::vector<CellSymbol> symbols) {
        symbols.insert(symbols.begin(), {"\u201C", 0, 8});
        symbols.push_back({":", 160, 8});
        return symbols;
    };
    const Case cases[] = {
        {"quotesAsSigns", sizedCellWord(quoted(again("\uAD00", 0.99f, "\uBB38"))), 50, true},
        // "문" stands a little lower than "잠", still well over a capital's height.
        {"flatSyllable", sizedCellWord(again("\uAD00", 0.99f, "\uBB38")), 44, true},
        {"capitalsHeight", sizedCellWord(again("\uAD00", 0.99f, "\uB108")), 40, false},
        {"unsureSyllable", sizedCellWord(quoted(again("\uAD00", 0.6f, "\uBB38"))), 50, false},
        {"letterAmidSyllables", sizedCellWord(again("a", 0.99f, "\uBB38")), 50, false},
        {"figureAtTheEnd", sizedCellWord(again("\uAD00", 0.99f, "2")), 50, false},
        {"signsAlone", sizedCellWord({{"\u201C", 0, 8}, {":", 160, 8}}), 50, false},
    };
    const RecognizedWord read = sizedCellWord({{"\u2018", 0, 8}, {"A", 12, 96}, {"e", 112, 46}, {"\u2019", 160, 8}});
    const std::vector<RecognizedWord> line = {read, sizedCellWord({{"\uC7A0", 200, 46}, {"\uAE08", 250, 46}})};
    for (const auto& c : cases) {
        const std::vector<PixelRect> ink = {{0, 10, 8, 14},   {12, 10, 46, 50},  {62, 10, 46, 50}, {112, 60 - c.thirdHeight, 46, c.thirdHeight},
                                            {160, 10, 8, 14}, {200, 10, 46, 50}, {250, 10, 46, 50}};
        EXPECT_EQ(HangulCells::readsSurelyAsSyllables(c.again, line, ink), c.expected) << c.name;
    }
    // A line of no other two syllables has no height to measure them by.
    const std::vector<PixelRect> ink = {{0, 10, 8, 14}, {12, 10, 46, 50}, {62, 10, 46, 50}, {112, 10, 46, 50}, {200, 10, 46, 50}};
    EXPECT_FALSE(HangulCells::readsSurelyAsSyllables(cases[0].again, {read, sizedCellWord({{"\uC7A0", 200, 46}})}, ink));
}

// "3개를" 50 px tall: "3" at 4, the lead "ㄱ" of "개" at 30 set tight before its vowel "ㅐ" at 53,
// "를" at 74.
TEST(HangulCellsTest, FindsTheLeadOfASyllableBoxedOnItsVowel) {
    struct Case {
        const char* name;
        RecognizedWord word;
        std::vector<PixelRect> ink;
        int expected;
    };
    const std::vector<PixelRect> ink = {{4, 20, 24, 40}, {30, 20, 22, 32}, {53, 10, 16, 50}, {74, 10, 40, 50}};
    const Case cases[] = {
        {"boxOnTheVowel", sizedCellWord({{"\uAC1C", 54, 14}, {"\uB97C", 74, 40}}), ink, 30},
        {"boxOverTheNextSyllable", sizedCellWord({{"\uAC1C", 53, 62}, {"\uB97C", 74, 40}}), ink, 30},
        {"boxOnTheWholeSyllable", sizedCellWord({{"\uAC1C", 30, 39}, {"\uB97C", 74, 40}}), ink, 30},
        // A space before the vowel, a mark too wide to share its cell, a letter: the box's edge.
        {"markApart", sizedCellWord({{"\uAC1C", 54, 14}}), {{4, 20, 24, 40}, {53, 10, 16, 50}}, 54},
        {"wideMarkBefore", sizedCellWord({{"\uAC1C", 54, 14}}), {{4, 20, 48, 40}, {53, 10, 16, 50}}, 54},
        {"latinLetter", sizedCellWord({{"l", 54, 14}}), ink, 54},
    };
    for (const auto& c : cases) EXPECT_EQ(HangulCells::inkLeftOfFirstSyllable(c.word, c.ink, 50), c.expected) << c.name;
}

} // namespace
} // namespace kelvora
