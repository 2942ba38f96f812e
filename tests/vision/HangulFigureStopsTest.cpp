/*
 * Checks that a stop or semicolon read after a figure is kept, dropped or turned into a comma
 * according to the ink beside that figure. Each case pairs engine words with ink rectangles and
 * the text expected after mending. Words and ink share one pixel space, so moving a symbol's x
 * without its rectangle changes what a case tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HangulFigureStops.h"

namespace kelvora::hangul_figure_stops_test {
namespace {

using testing::engineWord;
using testing::labelText;

// A figure's glyph at 10 and a syllable's at 40, 30 px tall at y = 10, as blocks.
const PixelRect kFigure{10, 10, 18, 30};
// The figure ends at x = 28 and the syllable starts at 40, so the marks below, at x 31 to 36,
// touch neither.
const PixelRect kSyllable{40, 10, 28, 30};
// Ends at y = 40, level with the figure's bottom edge.
const PixelRect kLowDot{31, 35, 5, 5};
// Starts level with the low dot but ends at y = 44, 4 px under the figure's bottom edge.
const PixelRect kCommaTail{31, 35, 5, 9};
// Ends at y = 25, 10 px above the tail's top, so the two stay separate pieces of ink.
const PixelRect kRaisedDot{31, 20, 5, 5};

// Missing ink counts differently by mark: a stop before a syllable is dropped, while a semicolon
// stays as read and becomes a comma only when a tail is found with no dot over it.
TEST(HangulFigureStopsTest, TellsStopsAfterAFigureFromTheirInk) {
    const auto stopBeforeSyllable = engineWord({{"0", 10, 18}, {".", 30, 6}, {"\uAE4C", 40, 28}});
    const auto stopEndingWord = engineWord({{"0", 10, 18}, {".", 30, 6}});
    const auto syllableWord = engineWord({{"\uAE4C", 40, 28}});
    const auto stopBeforeFigure = engineWord({{"0", 10, 18}, {".", 30, 6}, {"5", 40, 18}});
    const auto semicolon = engineWord({{"2", 10, 18}, {";", 30, 6}});
    const auto next = engineWord({{"5", 80, 18}, {"\uD654", 100, 28}});
    const auto syllableLeft = engineWord({{"\uAE4C", 0, 8}});
    auto syllableBelow = syllableWord;
    syllableBelow.line = 1;
    const std::vector<testing::InkedLabelCase> cases = {
        // The syllable's stroke ending low was read as a stop: no dot of its own.
        {"no dot before a syllable", {stopBeforeSyllable}, {kFigure, kSyllable}, "0\uAE4C"},
        {"no dot before the next word's syllable", {stopEndingWord, syllableWord}, {kFigure, kSyllable}, "0 \uAE4C"},
        {"a dot before a syllable", {stopBeforeSyllable}, {kFigure, kLowDot, kSyllable}, "0.\uAE4C"},
        // Only a syllable right of the figure on its line bounds the stop's window.
        {"the next word's syllable left of the figure", {stopEndingWord, syllableLeft}, {kFigure, kLowDot}, "0. \uAE4C"},
        {"the next word's syllable on another line", {stopEndingWord, syllableBelow}, {kFigure, kSyllable}, "0. \uAE4C"},
        {"a stop before a figure is not asked", {stopBeforeFigure}, {kFigure, {40, 10, 18, 30}}, "0.5"},
        {"a comma's tail alone", {semicolon, next}, {kFigure, kCommaTail}, "2, 5\uD654"},
        {"a dot over the tail", {semicolon, next}, {kFigure, kRaisedDot, kCommaTail}, "2; 5\uD654"},
        {"no ink for the mark", {semicolon, next}, {kFigure}, "2; 5\uD654"},
    };
    testing::expectInkedLabels(cases, 160, 60, HangulFigureStops::mend);
    auto label = std::vector<RecognizedWord>{stopBeforeSyllable};
    // With no image there is no ink to judge by, so the word that loses its stop in the first case
    // must keep it here.
    HangulFigureStops::mend(label, nullptr);
    EXPECT_EQ(labelText(label), "0.\uAE4C");
}

}  // namespace
}  // namespace kelvora::hangul_figure_stops_test
