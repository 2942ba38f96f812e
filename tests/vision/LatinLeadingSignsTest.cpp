#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/LatinLeadingSigns.h"

namespace kelvora {
namespace {

using testing::drawnWord;
using testing::wordTexts;

TEST(LatinLeadingSignsTest, ASignDrawnLeftOfALatinWordEndsIt) {
    const std::string meeting = "\u05D4\u05E4\u05D2\u05D9\u05E9\u05D4";
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;  // logical order
        std::vector<std::string> expected;
    };
    const RecognizedWord hebrew = drawnWord({{meeting, 100}});
    const std::vector<Case> cases = {
        // ":RE הפגישה" as drawn: the colon between the Latin word and the Hebrew one.
        {"colon after a Latin word", {drawnWord({{":", 300}, {"R", 320}, {"E", 340}}), hebrew}, {"RE:", meeting}},
        {"question mark after a code", {hebrew, drawnWord({{"?", 20}, {"B", 40}, {"2", 60}})}, {meeting, "B2?"}},
        // "מרגיש כמו 31°, אובך" drawn with the degree left of the figures and the comma left of it.
        {"degree before figures", {hebrew, drawnWord({{"\u00B0", 300}, {"3", 320}, {"1", 340}, {",", 280}})},
         {meeting, "31\u00B0,"}},
        {"degree before a letter", {hebrew, drawnWord({{"\u00B0", 300}, {"3", 320}, {"C", 340}})}, {meeting, "\u00B03C"}},
        // Read in its own order already, or drawn on the word's right, the sign stays.
        {"sign already last", {drawnWord({{"R", 320}, {"E", 340}, {":", 300}}), hebrew}, {"RE:", meeting}},
        {"sign on the right", {drawnWord({{":", 360}, {"R", 320}, {"E", 340}}), hebrew}, {":RE", meeting}},
        // Signs on both ends, a sign alone and a Hebrew word are none of this.
        {"signs at both ends", {drawnWord({{":", 300}, {"R", 320}, {":", 340}}), hebrew}, {":R:", meeting}},
        {"sign alone", {drawnWord({{":", 300}, {".", 320}}), hebrew}, {":.", meeting}},
        {"Hebrew word", {drawnWord({{":", 300}, {"\u05D1", 320}, {"E", 340}}), hebrew}, {":\u05D1E", meeting}},
        // Left to right lines draw a leading sign where it is read.
        {"left-to-right line", {drawnWord({{":", 300}, {"R", 320}, {"E", 340}}), drawnWord({{"X", 400}})}, {":RE", "X"}},
    };
    for (auto c : cases) {
        LatinLeadingSigns::moveToWordEnds(c.words);
        EXPECT_EQ(wordTexts(c.words), c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
