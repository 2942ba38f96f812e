#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicWordsAtSizes.h"

namespace kelvora {
namespace {

const std::string sizesHatta = "\u062D\u062A\u0649";              // "حتى"
const std::string sizesYawman = "\u064A\u0648\u0645\u0627\u064B";  // "يوماً"
const std::string sizesYawm = "\u064A\u0648\u0645";                // "يوم"

// Latin with a small letter may be Arabic ink; capitals are the lines' codes, or digits drawn
// touching.
TEST(ArabicWordsAtSizes, TriesOtherSizesForSmallLatinLettersOnly) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"i>", true}, {"logs", true}, {"Cogs", true}, {"iss!", true},
        {"F", false}, {"B2", false}, {"VE", false}, {"CM!", false},
    };
    for (const auto& [read, worth] : cases)
        EXPECT_EQ(ArabicWordsAtSizes::worthOtherSizes(testing::spelledWord(read, 10)), worth) << read;
}

struct SizesCase {
    const char* name;
    std::vector<std::string> own;                     // what the line's size read
    std::map<double, std::vector<std::string>> read;  // sure readings by glyph height
    std::string expected;                             // empty: none
};

// The first size that reads at least the letters the line's size saw gives the word; one that
// reads fewer, or nothing, gives way to the next.
TEST(ArabicWordsAtSizes, TakesTheFirstSizeReadingTheWordWhole) {
    const std::vector<SizesCase> cases{
        {"ownSizeReadNothing", {"."}, {{28.0, {sizesHatta}}, {20.0, {sizesYawm}}}, sizesHatta},
        {"firstSizeNone", {}, {{20.0, {sizesHatta}}}, sizesHatta},
        {"fewerLettersThanOwn", {sizesYawman}, {{28.0, {sizesYawm}}, {20.0, {sizesYawm}}}, ""},
        {"asManyLetters", {sizesYawm}, {{28.0, {sizesYawman}}}, sizesYawman},
        {"noSizeReads", {"."}, {}, ""},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> own;
        for (const auto& t : c.own) own.push_back(testing::spelledWord(t, 10));
        std::vector<double> asked;
        const auto found = ArabicWordsAtSizes::atOtherSizes(own, {28.0, 20.0}, [&](double height) {
            asked.push_back(height);
            const auto it = c.read.find(height);
            if (it == c.read.end()) return std::optional<std::vector<RecognizedWord>>{};
            std::vector<RecognizedWord> words;
            for (const auto& t : it->second) words.push_back(testing::spelledWord(t, 10));
            return std::optional{words};
        });
        EXPECT_EQ(found ? testing::labelText(*found) : "", c.expected) << c.name;
        EXPECT_EQ(asked.front(), 28.0) << c.name;
    }
}

} // namespace
} // namespace kelvora
