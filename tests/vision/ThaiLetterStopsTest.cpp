#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/text/ThaiLetterStops.h"

namespace kelvora {
namespace {
namespace letterstops {

const std::string ko = "\u0E01", yo = "\u0E22", saraA = "\u0E32", saraI = "\u0E34";

// "ก.ย. · 7": letters 30 px tall on the line at y = 70, the stops at their feet, a middle dot
// at their middle, a figure.
const PixelRect ka{10, 40, 20, 30}, stop1{33, 64, 6, 6}, ya{44, 40, 20, 30}, stop2{67, 64, 6, 6}, dot{88, 52, 6, 6},
    seven{104, 36, 18, 34};

RecognizedWord word(const std::vector<std::pair<std::string, PixelRect>>& symbols) { return testing::engineWord(symbols, 0.9f); }

std::string textOf(const std::vector<RecognizedWord>& label) {
    std::string out;
    for (const auto& w : label) out += (out.empty() ? "" : " ") + w.text;
    return out;
}

TEST(ThaiLetterStopsTest, PutsAnUnreadDotOnTheLineAfterTheThaiLetterItFollows) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> label;
        std::vector<PixelRect> glyphs;
        std::string expected;
    };
    const std::vector<PixelRect> line{ka, stop1, ya, stop2, dot, seven};
    const std::vector<Case> cases = {
        {"the last stop left out", {word({{ko, ka}, {".", stop1}, {yo, ya}}), word({{"·", dot}}), word({{"7", seven}})}, line,
         ko + "." + yo + ". · 7"},
        {"both stops left out", {word({{ko, ka}, {yo, ya}}), word({{"·", dot}}), word({{"7", seven}})}, line, ko + "." + yo + ". · 7"},
        // The engine's stop boxed on the middle dot's ink.
        {"the stop read over the dot", {word({{ko, ka}, {".", stop1}, {yo, ya}}), word({{".", {90, 56, 1, 1}}, {"·", dot}}), word({{"7", seven}})},
         line, ko + "." + yo + ". · 7"},
        {"every stop read", {word({{ko, ka}, {".", stop1}, {yo, ya}, {".", stop2}}), word({{"·", dot}}), word({{"7", seven}})}, line,
         ko + "." + yo + ". · 7"},
        {"a stop boxed inside its ink", {word({{ko, ka}, {".", stop1}, {yo, ya}}), word({{".", {68, 65, 4, 5}}}), word({{"7", seven}})},
         {ka, stop1, ya, {66, 63, 8, 8}, seven}, ko + "." + yo + " . 7"},
        {"after a vowel over the letter", {word({{ko, ka}, {".", stop1}, {yo + saraI, ya}}), word({{"·", dot}}), word({{"7", seven}})},
         line, ko + "." + yo + saraI + ". · 7"},
        // The engine's box of the letter a sliver on no ink beside it; on another letter's ink, it
        // is no reading of this one.
        {"a box beside the letter", {word({{ko, ka}, {".", stop1}, {yo, {40, 40, 1, 30}}}), word({{"·", dot}}), word({{"7", seven}})},
         line, ko + "." + yo + ". · 7"},
        {"a box on another letter", {word({{ko, ka}, {".", stop1}, {yo, {25, 40, 1, 30}}}), word({{"·", dot}}), word({{"7", seven}})},
         line, ko + "." + yo + " · 7"},
        // The engine's box of the letter runs on over the stop: it stands for the letter's ink all
        // the same. One over the stop alone stands for it.
        {"the letter's box over the stop", {word({{ko, ka}, {".", stop1}, {yo, {44, 40, 29, 30}}}), word({{"·", dot}}), word({{"7", seven}})},
         line, ko + "." + yo + ". · 7"},
        {"the stop read over the figure after it", {word({{ko, ka}, {".", stop1}, {yo, {44, 40, 29, 30}}}), word({{".", {104, 36, 1, 34}}, {"7", seven}})},
         {ka, stop1, ya, stop2, seven}, ko + "." + yo + " .7"},
        {"a letter's box on the stop alone", {word({{ko, ka}, {".", stop1}, {yo, {60, 40, 14, 30}}}), word({{"·", dot}}), word({{"7", seven}})},
         line, ko + "." + yo + " · 7"},
        // Not a stop: a vowel's dot under the line, an ellipsis, a dot after a figure or a vowel.
        {"a dot under the line", {word({{ko, ka}, {yo, ya}}), word({{"7", seven}})}, {ka, ya, {67, 72, 6, 6}, seven}, ko + yo + " 7"},
        {"an ellipsis", {word({{ko, ka}, {yo, ya}}), word({{"7", seven}})}, {ka, ya, stop2, {76, 64, 6, 6}, {85, 64, 6, 6}, seven},
         ko + yo + " 7"},
        {"after a figure", {word({{"7", seven}}), word({{ko, {150, 40, 20, 30}}})}, {seven, {125, 64, 6, 6}, {150, 40, 20, 30}, ka},
         "7 " + ko},
        {"after a vowel", {word({{ko, ka}, {saraA, ya}}), word({{"7", seven}})}, {ka, ya, stop2, seven}, ko + saraA + " 7"},
    };
    for (auto c : cases) {
        ThaiLetterStops::restore(c.label, c.glyphs);
        EXPECT_EQ(textOf(c.label), c.expected) << c.name;
    }
}

TEST(ThaiLetterStopsTest, WidensAWordBoxEndingAtAStoppedLetterOverItsStop) {
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        PixelRect box;
        PixelRect expected;
    };
    const std::vector<PixelRect> line{ka, stop1, ya, stop2, dot, seven};
    const std::vector<Case> cases = {
        {"the box ends at the letter", line, {10, 40, 54, 30}, {10, 40, 63, 30}},
        {"the box already takes it in", line, {10, 40, 63, 30}, {10, 40, 63, 30}},
        // The middle dot and the figure are no stop's letters.
        {"the figure's box", line, seven, seven},
        {"a dot under the line", {ka, ya, {67, 72, 6, 6}, seven}, {10, 40, 54, 30}, {10, 40, 54, 30}},
        {"an ellipsis", {ka, ya, stop2, {76, 64, 6, 6}, {85, 64, 6, 6}, seven}, {10, 40, 54, 30}, {10, 40, 54, 30}},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> boxes{c.box};
        ThaiLetterStops::coverStops(boxes, c.glyphs);
        EXPECT_EQ(boxes[0], c.expected) << c.name;
    }
}

} // namespace letterstops
} // namespace
} // namespace kelvora
