/*
 * Drives SpacedAmountSigns::readInto over a drawn line in which a mark follows a figure, and
 * checks when that mark is taken for the currency sign. A case gives the words as read, the line's
 * ink boxes and a callback that serves as a second reading of the ink before the sign. The first
 * test expects true, with the amount's words and then the sign left in the vector; the second
 * expects false and unchanged texts. Both draw on kLine and kFigure, whose x positions have to
 * agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/CurrencySigns.h"
#include "vision/text/SpacedAmountSigns.h"

namespace kelvora {
namespace {
namespace spacedamountsigns {

// Digits 30 px tall on the line at y 10..40.
PixelRect mark(int x, int width, int height = 30, int y = 10) { return {x, y, width, height}; }

// A word of the engine on line 3, its symbols' boxes 30 px tall at y = 10.
RecognizedWord lineWord(const std::vector<testing::SymbolAt>& symbols, float confidence = 0.9f) {
    RecognizedWord w = testing::engineWord(symbols);
    // The cases lower the confidence to show its bounds: a figure with scraps in it still gives
    // the amount at 0.55, while a figure read alone at 0.4 is refused.
    w.line = 3, w.confidence = confidence;
    return w;
}

// "−86 ₴": a minus bar, two digits, a word's space and the sign.
const std::vector<PixelRect> kLine = {mark(0, 16, 3, 24), mark(20, 18), mark(40, 18), mark(70, 22)};
const RecognizedWord kFigure = lineWord({{"-", 0, 16}, {"8", 20, 18}, {"6", 40, 18}});
const std::string kHryvnia = spacedSignAfterAmounts("ukr+eng");

TEST(SpacedAmountSignsTest, ReadsTheAmountWithoutItsSign) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;  // the line as read
        std::vector<RecognizedWord> alone;  // its marks before the sign, read alone
        // Calls expected of the callback: one in the case that starts without words, none where
        // the figure was already read.
        int reads;
        std::vector<std::string> figure = {"-86"};  // the amount's words after
    };
    const std::vector<Case> cases = {
        {"the line read as nothing", {}, {kFigure}, 1},
        {"the figure read, the sign left out", {kFigure}, {}, 0},
        {"the sign read as scraps run into the figure",
         {lineWord({{"-", 0, 16}, {"8", 20, 18}, {"6", 40, 18}, {"2", 70, 12}, {"@", 82, 10}}, 0.55f)}, {}, 0},
        {"another sign read among the scraps", {lineWord({{"-", 0, 16}, {"8", 20, 18}, {"6", 40, 18}, {"\u00A2", 70, 12}, {"@", 82, 10}})},
         {}, 0},
        {"digit groups read apart", {lineWord({{"8", 20, 18}}), lineWord({{"6", 40, 18}})}, {}, 0, {"8", "6"}},
    };
    for (const auto& c : cases) {
        auto words = c.words;
        std::vector<std::vector<PixelRect>> given;
        EXPECT_TRUE(SpacedAmountSigns::readInto(words, kLine, kHryvnia, [&](const std::vector<PixelRect>& ink) {
            given.push_back(ink);
            return c.alone;
        })) << c.name;
        auto after = c.figure;
        after.push_back("\u20B4");
        EXPECT_EQ(testing::wordTexts(words), after) << c.name;
        ASSERT_EQ(given.size(), static_cast<std::size_t>(c.reads)) << c.name;
        if (c.reads) {
            // The second reading gets the minus and both digits, at x 0, 20 and 40, but not the
            // sign's mark at 70.
            EXPECT_EQ(given.front(), std::vector<PixelRect>(kLine.begin(), kLine.end() - 1)) << c.name;
        }
        ASSERT_EQ(words.size(), after.size()) << c.name;
        // The sign takes the box of its ink, x 70 to 92, even where the engine split that mark
        // into scraps of 12 and 10 px.
        EXPECT_EQ(words.back().box, kLine.back()) << c.name;
        EXPECT_EQ(words.back().line, 3) << c.name;
    }
}

TEST(SpacedAmountSignsTest, LeavesALineWithoutAnAmountAndASignsMarkAsItWas) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> glyphs;
        std::vector<RecognizedWord> alone;
        // The last case repeats the first test's unread line and sure second reading with another
        // locale's sign string, so that string alone decides the refusal.
        std::string sign = kHryvnia;
    };
    // The last digit ends at x = 58, so kLine's mark stands 12 px off it. Here the gap is 3 px,
    // close to the 2 px between the digits.
    const std::vector<PixelRect> close = {mark(0, 16, 3, 24), mark(20, 18), mark(40, 18), mark(61, 22)};
    // A gap of 42 px, wider than a digit is tall.
    const std::vector<PixelRect> far = {mark(0, 16, 3, 24), mark(20, 18), mark(40, 18), mark(100, 22)};
    // At kLine's distance, but 6 px square on rows 34 to 40 at the digits' foot, so its size and
    // height have to tell it from a sign.
    const std::vector<PixelRect> stop = {mark(0, 16, 3, 24), mark(20, 18), mark(40, 18), mark(70, 6, 6, 34)};
    const std::vector<Case> cases = {
        {"read alone, the figure is doubted", {}, kLine, {lineWord({{"-", 0, 16}, {"8", 20, 18}, {"6", 40, 18}}, 0.4f)}},
        {"read alone, a letter in the figure", {}, kLine, {lineWord({{"-", 0, 16}, {"\u1FB1", 20, 18}, {"6", 40, 18}})}},
        {"read alone, a word of letters after a digit", {}, kLine, {lineWord({{"8", 20, 18}}), lineWord({{"\u0437", 40, 18}})}},
        {"a separator closing the figure", {lineWord({{"8", 20, 18}, {"6", 40, 18}, {",", 56, 4}})}, kLine, {}},
        {"a word before the figure", {lineWord({{"\u0437\u0430", 0, 16}}), lineWord({{"8", 20, 18}, {"6", 40, 18}})}, kLine, {kFigure}},
        {"the mark read as the figure's", {lineWord({{"8", 20, 18}, {"6", 40, 18}, {"2", 70, 22}})}, kLine, {}},
        {"the mark read as a letter", {lineWord({{"8", 20, 18}, {"6", 40, 18}, {"\u0433", 70, 22}})}, kLine, {}},
        {"the sign read", {lineWord({{"-", 0, 16}, {"8", 20, 18}, {"6", 40, 18}, {"\u20B4", 70, 22}})}, kLine, {}},
        {"the mark set close", {}, close, {kFigure}},
        {"the mark far off", {}, far, {kFigure}},
        {"a stop after the figure", {}, stop, {kFigure}},
        {"a locale whose sign leads", {}, kLine, {kFigure}, spacedSignAfterAmounts("eng")},
    };
    for (const auto& c : cases) {
        auto words = c.words;
        EXPECT_FALSE(SpacedAmountSigns::readInto(words, c.glyphs, c.sign, [&](const std::vector<PixelRect>&) { return c.alone; }))
            << c.name;
        EXPECT_EQ(testing::wordTexts(words), testing::wordTexts(c.words)) << c.name;
    }
}

} // namespace spacedamountsigns
} // namespace
} // namespace kelvora
