/*
 * Checks a dictionary predicate widened to accept a known noun with a possessive yeh added, and
 * its answer when no dictionary is given.
 */
#include <gtest/gtest.h>

#include <string>

#include "vision/EngineWords.h"
#include "vision/text/ArabicPossessiveWords.h"

namespace kelvora {
namespace {

const std::string bookings = "\u062D\u062C\u0648\u0632\u0627\u062A";  // حجوزات
const std::string yeh = "\u064A";

TEST(ArabicPossessiveWordsTest, KnowsAKnownNounWithItsPossessiveYeh) {
    const auto isWord = ArabicPossessiveWords::withPossessives(testing::knowing({bookings, "\u0645\u0646"}));
    struct Case {
        const char* name;
        std::string word;
        bool known;
    };
    // Only one yeh may come off: with two, the remaining stem still ends in a yeh and is not in
    // the dictionary itself. The two-letter stem is a known word, so its length alone refuses it.
    const Case cases[] = {
        {"the noun itself", bookings, true},
        {"the noun with its yeh", bookings + yeh, true},
        {"an unknown noun with a yeh", "\u062F\u0648\u0631\u0627" + yeh, false},
        {"two yehs", bookings + yeh + yeh, false},
        // Too short a stem: "من" with a yeh is another word's letters.
        {"a short stem", "\u0645\u0646" + yeh, false},
        {"another final letter", bookings + "\u0629", false},
        {"a Latin stem", "abcd" + yeh, false},
        {"nothing", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isWord(c.word), c.known) << c.name;
}

TEST(ArabicPossessiveWordsTest, KnowsNothingWithoutADictionary) {
    // The same word is accepted above, so the refusal comes from the missing dictionary.
    EXPECT_FALSE(ArabicPossessiveWords::known(bookings + yeh, {}));
}

} // namespace
} // namespace kelvora
