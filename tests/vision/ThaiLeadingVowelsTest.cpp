/*
 * Checks two repairs of the vowels that Thai writes before their consonant. mend drops one of two
 * such vowels read in a row, and readExclamationMarks turns a "!" before a consonant into the
 * vowel it resembles. Both edit the words in place and take a test for known words, built here
 * from short lists, which settles the doubtful cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ThaiLeadingVowels.h"

namespace kelvora {
namespace {
namespace leadingVowels {

// chai is a consonant with its tone mark, two code points that the cases pass as one cell.
const std::string saraAiMaimuan = "\u0E43", saraAiMaimalai = "\u0E44", saraE = "\u0E40", po = "\u0E1B",
                  chai = "\u0E0A\u0E49", ko = "\u0E01";

using testing::knowing;

TEST(ThaiLeadingVowelsTest, DropsOneOfTwoLeadingVowelsReadInARow) {
    const std::string use = saraAiMaimuan + chai, go = saraAiMaimalai + po;
    // Known words choose which vowel stays: with go known, the first is kept in the second case.
    // With none known the later one stays, next to its consonant. Vowels parted by a consonant are
    // not a pair, so both remain.
    const std::vector<testing::CellMendCase> cases = {
        {"mai malai read as both", {saraAiMaimuan, chai, saraAiMaimuan, saraAiMaimalai, po}, {use, go}, use + go},
        {"the words keep the first", {saraAiMaimalai, saraAiMaimuan, po}, {go}, go},
        {"the words do not tell", {saraAiMaimuan, saraAiMaimalai, po}, {}, go},
        {"the vowel read with its consonant", {saraAiMaimuan, saraAiMaimalai + po}, {go}, go},
        {"one before each consonant", {saraE, ko, saraAiMaimalai, po}, {}, saraE + ko + saraAiMaimalai + po},
        {"one alone", {saraAiMaimalai, po}, {}, go},
    };
    testing::expectCellMends(cases, ThaiLeadingVowels::mend);
    // The engine cuts the line between the two, and a word of the vowel alone goes with it.
    std::vector<RecognizedWord> cut{testing::cellWord({saraAiMaimuan, chai, saraAiMaimuan}), testing::cellWord({saraAiMaimalai, po}, 80)};
    // The doubled vowel straddles the cut here. Dropping it also joins the two words into one,
    // hence the size of 1.
    ThaiLeadingVowels::mend(cut, knowing({use, go}));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].text, use + go);
    std::vector<RecognizedWord> alone{testing::cellWord({saraAiMaimuan}), testing::cellWord({saraAiMaimalai, po}, 40)};
    ThaiLeadingVowels::mend(alone, knowing({go}));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].text, go);
}

TEST(ThaiLeadingVowelsTest, AnExclamationMarkBeforeAConsonantIsMaiMalai) {
    // "ใช้ไฟ" read as "ใช้!ฟ".
    const std::string fo = "\u0E1F", use = saraAiMaimuan + chai, fire = saraAiMaimalai + fo;
    // A mark changes when a consonant follows and the result is known; with no known words, or
    // before a figure, it stays.
    const std::vector<testing::CellMendCase> cases = {
        {"inside a word", {saraAiMaimuan, chai, "!", fo}, {use, fire}, use + fire},
        {"first in the word", {"!", fo}, {fire}, fire},
        {"the words do not tell", {saraAiMaimuan, chai, "!", fo}, {}, use + "!" + fo},
        {"at the word's end", {saraAiMaimuan, chai, "!"}, {use}, use + "!"},
        {"before a figure", {"!", "4"}, {fire}, "!4"},
    };
    testing::expectCellMends(cases, ThaiLeadingVowels::readExclamationMarks);
    // The mark read as a word of its own: the vowel where the consonant stands close after it,
    // not a word space away.
    for (const auto& [x, expected] : {std::pair{32, saraAiMaimalai}, std::pair{50, std::string("!")}}) {
        std::vector<RecognizedWord> label{testing::cellWord({"!"}), testing::cellWord({fo}, x)};
        ThaiLeadingVowels::readExclamationMarks(label, knowing({fire}));
        // Just the first word is compared: the vowel replaces the mark there without being joined
        // to its consonant.
        EXPECT_EQ(label[0].text, expected) << x;
    }
}

TEST(ThaiLeadingVowelsTest, TellsTheVowelsWrittenBeforeTheConsonant) {
    for (const char32_t c : {0x0E40, 0x0E41, 0x0E42, 0x0E43, 0x0E44}) EXPECT_TRUE(ThaiLeadingVowels::isLeadingVowel(c)) << static_cast<unsigned>(c);
    // 0x0E45 comes right after the last leading vowel, 0x0E44, and so pins the upper end of the
    // range.
    for (const char32_t c : {0x0E01, 0x0E30, 0x0E32, 0x0E45, 0x0E49}) EXPECT_FALSE(ThaiLeadingVowels::isLeadingVowel(c)) << static_cast<unsigned>(c);
}

} // namespace leadingVowels
} // namespace
} // namespace kelvora
