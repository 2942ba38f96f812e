#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicAgreedWords.h"

namespace kelvora {
namespace {

const std::string agreedYawman = "\u064A\u0648\u0645\u064B\u0627";  // "يومًا"
const std::string agreedYawma = "\u064A\u0648\u0645\u0627";         // "يوما"
const std::string agreedYawm = "\u064A\u0648\u0645";                // "يوم"
const std::string agreedBawman = "\u0628\u0648\u0645\u064B\u0627";  // "بومًا", no word
const std::string agreedMeem = "\u0645";                            // "م"

struct AgreedCase {
    const char* name;
    std::vector<std::string> own;                  // the word read at the line's size
    std::vector<std::vector<std::string>> others;  // read at other sizes
    std::string expected;                          // empty: none
};

std::vector<RecognizedWord> unsure(const std::vector<std::string>& texts) {
    std::vector<RecognizedWord> words;
    for (const auto& t : texts) words.push_back(testing::spelledWord(t, 10, 0.24f));
    return words;
}

// However unsure the engine, a known word read alike at two sizes stands; a lone letter, an
// unknown word or readings that differ by a mark do not.
TEST(ArabicAgreedWords, TakesAKnownWordReadAlikeAtTwoSizes) {
    const std::vector<AgreedCase> cases{
        {"readAlike", {agreedYawman}, {{agreedYawma}, {agreedYawman}}, agreedYawman},
        {"strayMarkAtOneSize", {agreedYawman, "."}, {{agreedYawman}}, agreedYawman},
        {"readOtherwise", {agreedYawman}, {{agreedYawma}}, ""},
        {"unknownWord", {agreedBawman}, {{agreedBawman}}, ""},
        {"loneLetter", {agreedMeem}, {{agreedMeem}}, ""},
        {"latinLetters", {"logs"}, {{"logs"}}, ""},
        {"noOtherSize", {agreedYawman}, {}, ""},
        {"nothingRead", {}, {{}}, ""},
    };
    // The mark parts the letters' run: the word is known by the letters before it.
    const std::set<std::string> known{agreedYawm, agreedYawma, agreedMeem};
    const auto isWord = [&](const std::string& w) { return known.contains(w); };
    for (const auto& c : cases) {
        std::vector<std::vector<RecognizedWord>> others;
        for (const auto& o : c.others) others.push_back(unsure(o));
        const auto found = ArabicAgreedWords::agreed(unsure(c.own), others, isWord);
        EXPECT_EQ(found ? testing::labelText(*found) : "", c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
