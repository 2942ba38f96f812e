#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/EngineWords.h"
#include "vision/text/ThaiLookalikeLetters.h"

namespace kelvora {
namespace {
namespace lookalikes {

const std::string to = "\u0E15", ko = "\u0E01", lo = "\u0E25", jo = "\u0E08", ngo = "\u0E07", saraO = "\u0E42",
                  oAng = "\u0E2D", no = "\u0E19", saraE = "\u0E40", saraI = "\u0E34", saraAa = "\u0E32", maiTho = "\u0E49",
                  maiEk = "\u0E48", moMa = "\u0E21", wo = "\u0E27", ro = "\u0E23", bo = "\u0E1A", saraIi = "\u0E35",
                  yo = "\u0E22", saraAiMaiMuan = "\u0E43", choChang = "\u0E0A", soSo = "\u0E0B", maiHanAkat = "\u0E31";

using testing::knowing;

TEST(ThaiLookalikeLettersTest, TakesNgoNguForChoChanOrBackWhereTheLabelThenReadsWords) {
    const std::string agree = to + ko + lo + ngo, transfer = saraO + oAng + no, money = saraE + ngo + saraI + no;
    const std::vector<testing::CellMendCase> cases = {
        {"ngo ngu read as cho chan", {to, ko, lo, jo}, {agree}, agree},
        {"inside a run of words", {saraO, oAng, no, saraE, jo, saraI, no}, {transfer, money}, transfer + money},
        {"cho chan read as ngo ngu", {ngo, saraAa, ko}, {jo + saraAa + ko}, jo + saraAa + ko},
        {"a word as read", {to, ko, lo, jo}, {agree, to + ko + lo + jo}, to + ko + lo + jo},
        // Two letters, either swap reads the label as a word: which one was misread is not told.
        {"two swaps fit alike", {jo, saraAa, jo}, {ngo + saraAa + jo, jo + saraAa + ngo}, jo + saraAa + jo},
        {"no word either way", {to, ko, lo, jo}, {transfer}, to + ko + lo + jo},
        // An abbreviation's letter after the words ("มิ.ย.") stands in no word, however they read.
        {"before an abbreviation", {to, ko, lo, jo, moMa, saraI, ".", yo, "."}, {to + ko, lo, agree, moMa + saraI},
         agree + moMa + saraI + "." + yo + "."},
    };
    testing::expectCellMends(cases, ThaiLookalikeLetters::mend);
}

TEST(ThaiLookalikeLettersTest, TakesTheOtherOfAPairOfLookalikeLettersWhereTheLabelThenReadsWords) {
    const std::string saysNo = moMa + maiEk + saraAa, yesterday = wo + saraAa + no + no + saraIi + maiTho;
    const std::vector<testing::CellMendCase> cases = {
        {"a letter's flag", {ro, saraAa, no, no, saraIi, maiTho}, {yesterday}, yesterday},
        // No nu's tail is not missed, and swapping it splits a long word into shorter ones.
        {"no nu and bo baimai stay", {wo, saraAa, bo, no, saraIi, maiTho}, {yesterday}, wo + saraAa + bo + no + saraIi + maiTho},
        {"a word as read", {ro, saraAa, no, no, saraIi, maiTho}, {yesterday, ro + saraAa + no + no + saraIi + maiTho},
         ro + saraAa + no + no + saraIi + maiTho},
        {"no word either way", {ro, saraAa, no, no, saraIi, maiTho}, {saysNo}, ro + saraAa + no + no + saraIi + maiTho},
        // One character more in words, but then wholly words ("ซ้" alone is one).
        {"so so's short stroke", {saraAiMaiMuan, soSo, maiTho}, {saraAiMaiMuan + choChang + maiTho, soSo + maiTho},
         saraAiMaiMuan + choChang + maiTho},
        // A vowel the dictionary stage would swap reads the label as well: the letter is in doubt.
        {"a vowel's swap reads as well", {soSo, saraIi, soSo, saraI, no},
         {soSo + saraIi, choChang + saraI + no, soSo + maiHanAkat + no}, soSo + saraIi + soSo + saraI + no},
    };
    testing::expectCellMends(cases, ThaiLookalikeLetters::mend);
}

} // namespace lookalikes
} // namespace
} // namespace kelvora
