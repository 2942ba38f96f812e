#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HebrewKafs.h"

namespace kelvora {
namespace {

using testing::InkedLabelCase;
using testing::wordOnInk;

// "כן" read "בן": letters 40 px tall from y = 20, the first one a roof, a right side and a base,
// a nun's stem on its left.
TEST(HebrewKafsTest, ABetWhoseBaseEndsShortOfItsSideIsAKaf) {
    const std::string bet = "\u05D1", kaf = "\u05DB", nun = "\u05DF";
    const PixelRect roof{100, 20, 40, 6}, side{132, 20, 8, 40}, stem{70, 20, 8, 40};
    const PixelRect letter{100, 20, 44, 40}, nunBox{60, 20, 24, 40};
    const auto read = [&](bool withNun) {
        std::vector<std::pair<std::string, PixelRect>> symbols{{bet, letter}};
        if (withNun) symbols.push_back({nun, nunBox});
        return std::vector<RecognizedWord>{wordOnInk(symbols)};
    };
    testing::expectInkedLabels(
        {
            // The base curves up into the side before the side's right edge.
            {"kaf", read(true), {roof, {132, 20, 8, 34}, {100, 54, 30, 6}, stem}, kaf + nun},
            // A bet's base runs on past the side, or ends flush with it.
            {"bet", read(true), {roof, side, {100, 54, 44, 6}, stem}, bet + nun},
            {"square corner", read(true), {roof, side, {100, 54, 40, 6}, stem}, bet + nun},
            {"a lone letter", read(false), {roof, {132, 20, 8, 34}, {100, 54, 30, 6}}, bet},
        },
        200, 100, [](std::vector<RecognizedWord>& label, Pix* gray) { HebrewKafs::mend(label, gray); });
}

} // namespace
} // namespace kelvora
