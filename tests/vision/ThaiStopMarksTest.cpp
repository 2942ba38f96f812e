#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiStopMarks.h"

namespace kelvora {
namespace {
namespace stops {

const std::string ko = "\u0E01", yo = "\u0E22", saraU = "\u0E38";

// Letters 30 px tall standing on y = 70; a stop at the foot of each, as in an abbreviation.
const PixelRect first{10, 40, 20, 30}, second{44, 40, 20, 30}, third{78, 40, 20, 30};
const PixelRect stop1{33, 64, 6, 6}, stop2{67, 64, 6, 6};
// Sara u hangs under the first letter's foot.
const PixelRect vowel{16, 74, 8, 10};

TEST(ThaiStopMarksTest, ReadsAVowelUnderALetterWithNothingBelowTheLineAsItsStop) {
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        std::vector<std::pair<std::string, PixelRect>> read;
        std::string expected;
    };
    const PixelRect underFirst{14, 62, 10, 10};
    const std::vector<Case> cases = {
        {"the stop read as the vowel", {first, stop1, second, stop2}, {{ko, first}, {saraU, underFirst}, {yo, second}, {".", stop2}}, ko + "." + yo + "."},
        {"the stop read and the vowel too", {first, stop1, second, stop2},
         {{ko, first}, {".", stop1}, {saraU, underFirst}, {yo, second}, {".", stop2}}, ko + "." + yo + "."},
        {"the vowel's ink under the letter", {first, vowel, second}, {{ko, first}, {saraU, underFirst}, {yo, second}}, ko + saraU + yo},
        {"the vowel joined to the letter", {{10, 40, 20, 44}, second, third}, {{ko, first}, {saraU, underFirst}, {yo, second}, {yo, third}}, ko + saraU + yo + yo},
        // Neither a vowel nor a stop shows: the reading stays.
        {"no ink for either", {first, second}, {{ko, first}, {saraU, underFirst}, {yo, second}}, ko + saraU + yo},
        {"a dot at the letters' middle", {first, {33, 52, 6, 6}, second}, {{ko, first}, {saraU, underFirst}, {yo, second}}, ko + saraU + yo},
        // A letter the engine did not read: no piece is known to be the vowel's letter.
        {"more letters than read", {first, stop1, {41, 40, 8, 30}, {52, 40, 20, 30}}, {{ko, first}, {saraU, underFirst}, {yo, {52, 40, 20, 30}}}, ko + saraU + yo},
    };
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(120, 110, c.ink);
        std::vector<RecognizedWord> label{testing::engineWord(c.read, 0.9f)};
        ThaiStopMarks::mend(label, gray.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
    std::vector<RecognizedWord> unseen{testing::engineWord({{ko, first}, {saraU, underFirst}, {yo, second}}, 0.9f)};
    ThaiStopMarks::mend(unseen, nullptr);
    EXPECT_EQ(unseen[0].text, ko + saraU + yo);
}

} // namespace stops
} // namespace
} // namespace kelvora
