#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/text/LatinLeadingSigns.h"

namespace kelvora {
namespace {

// A word of symbols 20 px wide from `x` on; its text in the order given.
RecognizedWord wordDrawnAt(const std::vector<std::pair<std::string, int>>& symbols) {
    RecognizedWord w;
    for (const auto& [text, x] : symbols) {
        w.symbols.push_back({text, {x, 10, 20, 30}, 0.95f});
        w.box = w.box.united(w.symbols.back().box);
    }
    w.rejoinText();
    return w;
}

std::vector<std::string> leadingSignTexts(const std::vector<RecognizedWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.text);
    return out;
}

TEST(LatinLeadingSignsTest, ASignDrawnLeftOfALatinWordEndsIt) {
    const std::string meeting = "\u05D4\u05E4\u05D2\u05D9\u05E9\u05D4";
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;  // logical order
        std::vector<std::string> expected;
    };
    const RecognizedWord hebrew = wordDrawnAt({{meeting, 100}});
    const std::vector<Case> cases = {
        // ":RE הפגישה" as drawn: the colon between the Latin word and the Hebrew one.
        {"colon after a Latin word", {wordDrawnAt({{":", 300}, {"R", 320}, {"E", 340}}), hebrew}, {"RE:", meeting}},
        {"question mark after a code", {hebrew, wordDrawnAt({{"?", 20}, {"B", 40}, {"2", 60}})}, {meeting, "B2?"}},
        // "מרגיש כמו 31°, אובך" drawn with the degree left of the figures and the comma left of it.
        {"degree before figures", {hebrew, wordDrawnAt({{"\u00B0", 300}, {"3", 320}, {"1", 340}, {",", 280}})},
         {meeting, "31\u00B0,"}},
        {"degree before a letter", {hebrew, wordDrawnAt({{"\u00B0", 300}, {"3", 320}, {"C", 340}})}, {meeting, "\u00B03C"}},
        // Read in its own order already, or drawn on the word's right, the sign stays.
        {"sign already last", {wordDrawnAt({{"R", 320}, {"E", 340}, {":", 300}}), hebrew}, {"RE:", meeting}},
        {"sign on the right", {wordDrawnAt({{":", 360}, {"R", 320}, {"E", 340}}), hebrew}, {":RE", meeting}},
        // Signs on both ends, a sign alone and a Hebrew word are none of this.
        {"signs at both ends", {wordDrawnAt({{":", 300}, {"R", 320}, {":", 340}}), hebrew}, {":R:", meeting}},
        {"sign alone", {wordDrawnAt({{":", 300}, {".", 320}}), hebrew}, {":.", meeting}},
        {"Hebrew word", {wordDrawnAt({{":", 300}, {"\u05D1", 320}, {"E", 340}}), hebrew}, {":\u05D1E", meeting}},
        // Left to right lines draw a leading sign where it is read.
        {"left-to-right line", {wordDrawnAt({{":", 300}, {"R", 320}, {"E", 340}}), wordDrawnAt({{"X", 400}})}, {":RE", "X"}},
    };
    for (auto c : cases) {
        LatinLeadingSigns::moveToWordEnds(c.words);
        EXPECT_EQ(leadingSignTexts(c.words), c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
