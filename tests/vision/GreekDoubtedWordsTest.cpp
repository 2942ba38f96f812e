/*
 * Checks which words dropped from a Greek line are put back among the kept ones. The table gives a
 * line as read, the indices of the words kept and the text expected after keepKnown() has changed
 * the kept list in place, with a small set of words as the dictionary. A separate test starts from
 * a kept word that differs from the one read.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/GreekDoubtedWords.h"

namespace kelvora {
namespace {
namespace greekDoubtedWordsTest {

TEST(GreekDoubtedWordsTest, PutsBackAKnownWordWithASmallLetterBesideTheKeptOnes) {
    // "Пн", "ΣΤ", "η", "ok" and "σε4κ" are known here on purpose: their cases must fail on script,
    // capitals, length or figures, not on the lookup. "Δεκ" is known too, yet in "Δεκ. με 92" with
    // "92" kept just "με" returns, as the neighbour of "Δεκ." is itself doubted.
    const auto isWord = testing::knowing({"σε", "με", "Δεκ", "μερίδες", "Οκτ", "Пн", "ΣΤ", "η", "ok", "σε4κ", "περιμένετε", "να"});
    testing::expectKeptWords(
        {
            {"between kept words", {"Διαθέσιμο", "σε", "4K", "HDR"}, {0, 2, 3}, "Διαθέσιμο σε 4K HDR"},
            {"read with a micro sign", {"λεπτά", "\u00B5\u03B5", "1,50"}, {0, 2}, "λεπτά \u00B5\u03B5 1,50"},
            {"a closing mark after it", {"12–14", "Δεκ.", "με"}, {0, 2}, "12–14 Δεκ. με"},
            {"at the line's end", {"128", "GB", "σε"}, {0, 1}, "128 GB σε"},
            // A long word opening the line is known in small letters, the dash after it run in.
            {"a dash run into it", {"Περιμένετε--", "πριν"}, {1}, "Περιμένετε-- πριν"},
            {"a short one opening the line", {"Να", "μην"}, {1}, "μην"},
            // A middle dot read into the word is left to the ink; a Greek question mark stays.
            {"a semicolon inside the line", {"4", "μερίδες;", "35"}, {0, 2}, "4 μερίδες 35"},
            {"a semicolon ending the line", {"14", "Οκτ;"}, {0}, "14 Οκτ;"},
            {"two doubted words", {"Δεκ.", "με", "92"}, {2}, "με 92"},
            {"unknown to the dictionary", {"φτάνει", "σα", "4"}, {0, 2}, "φτάνει 4"},
            {"capitals only", {"Θέση", "ΣΤ"}, {0}, "Θέση"},
            {"one letter", {"Θέση", "η", "14"}, {0, 2}, "Θέση 14"},
            {"letters run into figures", {"Διαθέσιμο", "σε4κ", "HDR"}, {0, 2}, "Διαθέσιμο HDR"},
            {"Latin letters", {"Τρί", "ok", "14"}, {0, 2}, "Τρί 14"},
            {"Cyrillic letters", {"Пн", "14"}, {1}, "14"},
            {"nothing kept", {"σε", "με"}, {}, ""},
        },
        [&](const std::vector<RecognizedWord>& all, std::vector<RecognizedWord>& kept) {
            GreekDoubtedWords::keepKnown(all, kept, isWord);
        });
}

// The full line still has "μερίδες;" where the kept one has "μερίδες". The place is taken, so
// putting the known word back would double it.
TEST(GreekDoubtedWordsTest, LeavesAWordAnotherReadingKeptInItsPlace) {
    const auto all = testing::spacedLabel({"4", "μερίδες;", "35"});
    std::vector<RecognizedWord> kept = testing::spacedLabel({"4", "μερίδες", "35"});
    GreekDoubtedWords::keepKnown(all, kept, testing::knowing({"μερίδες"}));
    EXPECT_EQ(testing::labelText(kept), "4 μερίδες 35");
}

} // namespace greekDoubtedWordsTest
} // namespace
} // namespace kelvora
