#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiDroppedVowels.h"

namespace kelvora {
namespace {
namespace droppedvowels {

const std::string tho = "\u0E17", lo = "\u0E25", po = "\u0E1B", ho = "\u0E2B", no = "\u0E19", saraA = "\u0E30",
                  saraE = "\u0E40", saraAa = "\u0E32", maiMuan = "\u0E43", maiMalai = "\u0E44";

// Letters 20 px tall standing on y = 60; sara ai's stroke rises 8 px over them, sara e's does not.
const PixelRect first{10, 40, 16, 20}, dotUp{28, 44, 3, 3}, dotDown{28, 53, 3, 3}, between{34, 40, 4, 20},
    risingBetween{34, 32, 4, 28}, second{42, 40, 16, 20}, third{64, 40, 16, 20};

TEST(ThaiDroppedVowelsTest, PutsBackTheVowelWhoseThinStrokeTheReadingLeftOut) {
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        std::vector<std::pair<std::string, PixelRect>> read;
        std::set<std::string> words;
        std::string expected;
    };
    const std::string sea = tho + saraA + saraE + lo, where = maiMalai + po + maiMalai + ho + no;
    const std::vector<std::pair<std::string, PixelRect>> readSea = {{tho, first}, {saraA, {28, 44, 3, 12}}, {lo, second}};
    // "ไปไหน": the first sara ai read, the second left out.
    const std::vector<PixelRect> whereInk = {{4, 32, 4, 28}, first, risingBetween, second, third};
    const std::vector<std::pair<std::string, PixelRect>> readWhere = {
        {maiMalai, {4, 32, 4, 28}}, {po, first}, {ho, second}, {no, third}};
    const std::vector<Case> cases = {
        {"sara e left out", {first, dotUp, dotDown, between, second}, readSea, {sea}, sea},
        {"sara ai left out, its stroke rising", whereInk, readWhere, {where}, where},
        {"either sara ai makes a word", whereInk, readWhere, {where, maiMalai + po + maiMuan + ho + no}, maiMalai + po + ho + no},
        // Sara e stands with the letters: a rising stroke is no sara e, a level one no sara ai.
        {"a rising stroke for sara e", {first, dotUp, dotDown, risingBetween, second}, readSea, {sea}, tho + saraA + lo},
        {"a level stroke for sara ai", {{4, 32, 4, 28}, first, between, second, third}, readWhere, {where},
         maiMalai + po + ho + no},
        {"no word then", {first, dotUp, dotDown, between, second}, readSea, {"x"}, tho + saraA + lo},
        // The one thin piece is the thin letter read: the letter left out is a wide one.
        {"a thin letter read", {first, between, second, third}, {{tho, first}, {saraAa, between}, {lo, second}}, {sea},
         tho + saraAa + lo},
        {"the piece no stroke", {first, {30, 40, 10, 20}, second}, {{tho, first}, {lo, second}}, {tho + saraE + lo}, tho + lo},
        {"two pieces more than read", {first, between, second, third}, {{tho, first}, {lo, third}}, {tho + saraE + lo}, tho + lo},
    };
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(120, 100, c.ink);
        std::vector<RecognizedWord> label{testing::engineWord(c.read, 0.9f)};
        ThaiDroppedVowels::restore(label, gray.get(), testing::knowing(c.words));
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
    // A word whose text holds a letter more than its symbols: the pieces are matched to the
    // symbols, which then leave a piece unread besides the stroke.
    std::vector<RecognizedWord> retold{testing::engineWord({{tho, first}, {lo, third}}, 0.9f)};
    retold[0].text = tho + lo + no;
    const PixPtr retoldInk = testing::inkBlocks(120, 100, {first, between, second, third});
    ThaiDroppedVowels::restore(retold, retoldInk.get(), testing::knowing({tho + saraE + lo}));
    EXPECT_EQ(retold[0].text, tho + lo + no);
    std::vector<RecognizedWord> unseen{testing::engineWord(readSea, 0.9f)};
    ThaiDroppedVowels::restore(unseen, nullptr, testing::knowing({sea}));
    EXPECT_EQ(unseen[0].text, tho + saraA + lo);
}

} // namespace droppedvowels
} // namespace
} // namespace kelvora
