#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HebrewRepeatedMarks.h"

namespace kelvora {
namespace repeated_marks {
namespace {

RecognizedWord wordOf(const std::vector<std::pair<std::string, PixelRect>>& symbols) { return testing::wordOnInk(symbols, 0.95f); }

const std::string bet = "\u05D1", geresh = "\u05F3", yod = "\u05D9", pe = "\u05E4", lamed = "\u05DC";
// Letters 40 px tall from y = 20, right to left; a geresh stroke after the bet.
const PixelRect betInk{120, 20, 30, 40}, gereshInk{104, 20, 8, 16}, yodInk{86, 20, 10, 20}, peInk{50, 20, 30, 40};

TEST(HebrewRepeatedMarksTest, AYodWithNoInkOfItsOwnAfterAGereshGoes) {
    const std::vector<testing::InkedLabelCase> cases = {
        // "ב׳" read "ב׳י": the yod boxed on blank ground beside the geresh.
        {"yod on blank ground", {wordOf({{bet, betInk}, {geresh, gereshInk}, {yod, {94, 20, 6, 10}}})}, {betInk, gereshInk}, bet + geresh},
        {"yod on the geresh's stroke", {wordOf({{bet, betInk}, {geresh, {106, 20, 6, 16}}, {yod, {103, 20, 5, 12}}})}, {betInk, gereshInk},
         bet + geresh},
        {"yod on the comma after it", {wordOf({{bet, betInk}, {geresh, gereshInk}, {yod, {94, 52, 6, 8}}, {",", {94, 52, 6, 12}}})},
         {betInk, gereshInk, {94, 52, 6, 12}}, bet + geresh + ","},
        // "ג׳יפ" style: the yod is a stroke of its own.
        {"real yod", {wordOf({{bet, betInk}, {geresh, gereshInk}, {yod, yodInk}, {pe, peInk}})}, {betInk, gereshInk, yodInk, peInk},
         bet + geresh + yod + pe},
        {"yod after a letter", {wordOf({{bet, betInk}, {yod, {100, 20, 6, 10}}})}, {betInk, {104, 20, 10, 20}}, bet + yod},
        // The geresh boxed on its letter's stroke, the yod on the geresh.
        {"geresh on the letter, yod on the geresh", {wordOf({{bet, betInk}, {geresh, {112, 20, 10, 40}}, {yod, gereshInk}})},
         {betInk, gereshInk}, bet + geresh},
        // The yod boxed on the stroke of the letter after the geresh.
        {"yod on the next letter",
         {wordOf({{bet, betInk}, {geresh, gereshInk}, {yod, {92, 20, 10, 40}}, {pe, {60, 20, 32, 40}}})},
         {betInk, gereshInk, {60, 20, 38, 40}}, bet + geresh + pe},
        // A lamed rising above the letters leaves the real yod's depth as it is.
        {"real yod beside a lamed",
         {wordOf({{bet, betInk}, {geresh, gereshInk}, {yod, {86, 20, 10, 20}}, {lamed, {50, 4, 30, 56}}})},
         {betInk, gereshInk, yodInk, {50, 4, 30, 56}}, bet + geresh + yod + lamed},
        // Set tight, the geresh touches its letter and the real yod the next one: no lone mark.
        {"geresh and yod touching letters",
         {wordOf({{bet, betInk}, {geresh, gereshInk}, {yod, yodInk}, {pe, {50, 20, 36, 40}}})},
         {betInk, {104, 20, 17, 16}, yodInk, {50, 20, 37, 40}}, bet + geresh + yod + pe},
    };
    testing::expectInkedLabels(cases, 200, 90, HebrewRepeatedMarks::mend);
    std::vector<RecognizedWord> label{wordOf({{bet, betInk}, {geresh, gereshInk}, {yod, {94, 20, 6, 10}}})};
    HebrewRepeatedMarks::mend(label, nullptr);
    EXPECT_EQ(label[0].text, bet + geresh + yod) << "no screenshot";
}

TEST(HebrewRepeatedMarksTest, AFigureReadTwiceOverOneGlyphIsReadOnce) {
    const PixelRect eight{60, 20, 30, 44};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        std::vector<PixelRect> glyphs;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"one glyph, read twice", {wordOf({{bet, betInk}}), wordOf({{"8", eight}}), wordOf({{"8", {52, 18, 22, 60}}})},
         {betInk, eight}, bet + "8"},
        {"two glyphs", {wordOf({{bet, betInk}}), wordOf({{"8", eight}}), wordOf({{"8", {24, 20, 30, 44}}})},
         {betInk, eight, {24, 20, 30, 44}}, bet + "88"},
        {"two figures", {wordOf({{bet, betInk}}), wordOf({{"8", eight}}), wordOf({{"3", {52, 18, 22, 60}}})},
         {betInk, eight}, bet + "83"},
        {"no hebrew", {wordOf({{"8", eight}}), wordOf({{"8", {52, 18, 22, 60}}})}, {eight}, "88"},
    };
    for (const auto& c : cases) {
        auto label = c.read;
        HebrewRepeatedMarks::dropFiguresReadTwice(label, c.glyphs);
        EXPECT_EQ(testing::labelText(label, ""), c.expected) << c.name;
    }
}

} // namespace
} // namespace repeated_marks
} // namespace kelvora
