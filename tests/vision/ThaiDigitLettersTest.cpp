#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/EngineWords.h"
#include "vision/text/ThaiDigitLetters.h"

namespace kelvora {
namespace {
namespace digitLetters {

const std::string saraO = "\u0E42", no = "\u0E19", to = "\u0E15", maiTho = "\u0E49", maiTri = "\u0E4A", three = "\u0E53",
                  thaiFive = "\u0E55", tho = "\u0E17", saraIi = "\u0E35", maiEk = "\u0E48";

using testing::knowing;

TEST(ThaiDigitLettersTest, ReadsADigitWrittenOnFromALetterAsTheLetterWhereTheWordsThenFit) {
    const std::string note = saraO + no + maiTho + to, seat = tho + saraIi + maiEk;
    const std::vector<testing::CellMendCase> cases = {
        {"to tao read as three", {saraO, no, maiTho, three}, {note}, note},
        {"its tone mark misread too", {saraO, no, maiTri, three}, {note}, note},
        // The engine's dictionary knows the letters before the digit as a word.
        {"the letters before it a word", {saraO, no, maiTri, three}, {note, saraO + no + maiTri}, note},
        {"no word with the letter", {saraO, no, maiTri, three}, {seat}, saraO + no + maiTri + three},
        {"the letter a word of its own", {tho, saraIi, maiEk, three}, {seat, to}, tho + saraIi + maiEk + three},
        // A number written on from a word ("ที่๓๕") stays a number.
        {"a digit beside another", {tho, saraIi, maiEk, three, thaiFive}, {seat, seat + to}, tho + saraIi + maiEk + three + thaiFive},
        {"a digit starting the word", {three, saraO, no}, {to + saraO + no}, three + saraO + no},
        {"the words read already fit", {saraO, no, maiTho, to}, {note}, note},
    };
    testing::expectCellMends(cases, ThaiDigitLetters::mend);
    // The engine cuts the line into a word a cluster, the digit one of its own.
    std::vector<RecognizedWord> clusters{testing::cellWord({saraO, no, maiTri}), testing::cellWord({three}, 80)};
    ThaiDigitLetters::mend(clusters, knowing({note, saraO + no + maiTri}));
    EXPECT_EQ(clusters[0].text + clusters[1].text, note);
    std::vector<RecognizedWord> label{testing::cellWord({saraO, no, maiTho, three})};
    ThaiDigitLetters::mend(label, {});
    EXPECT_EQ(label[0].text, saraO + no + maiTho + three);
}

} // namespace digitLetters
} // namespace
} // namespace kelvora
