/*
 * Checks that a figure whose box covers the ink of two is replaced by what its marks read as on
 * their own. The mend gets the words, the line's marks and a callback that reads one mark; here
 * the callback answers from a table instead of an engine. The other cases leave the text as it was
 * read.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "vision/text/FiguresReadAsOne.h"

namespace kelvora {
namespace {

// Figures 28 px tall on y 10..38: a "7" at x 0..20 and a "1" at x 20..34 read as one "1" over
// both, then a "%" read on its own mark at x 46..76.
TEST(FiguresReadAsOneTest, ReadsAgainAFigureWhoseInkHoldsTwo) {
    const PixelRect seven{0, 10, 20, 28}, one{20, 10, 14, 28}, both{0, 10, 34, 28}, percent{46, 10, 30, 28};
    struct Case {
        const char* name;
        std::vector<RecognizedSymbol> read;  // the line model's symbols
        std::vector<PixelRect> glyphs;
        std::map<int, std::string> alone;  // what each mark (by its left edge) reads as alone
        const char* expected;
    };
    // In the first case the "1" spans x 1 to 33, over marks at 0 to 20 and 20 to 34 that read
    // alone as "7" and "1", which gives "71%". A narrow mark keeps its "1" even though the table
    // would offer "11".
    const Case cases[] = {
        {"two marks under one figure", {{"1", {1, 11, 32, 26}, 0.9f}, {"%", percent, 0.9f}}, {seven, one, percent},
         {{0, "7"}, {20, "1"}}, "71%"},
        {"one mark as wide as tall under a one", {{"1", {1, 11, 32, 26}, 0.9f}}, {both}, {{0, "71"}}, "71"},
        {"a one on its own narrow mark", {{"1", one, 0.9f}, {"%", percent, 0.9f}}, {one, percent}, {{20, "11"}}, "1%"},
        {"the other mark read by a symbol of its own", {{"1", {1, 11, 32, 26}, 0.9f}, {"7", {4, 11, 12, 26}, 0.9f}},
         {seven, one}, {{0, "7"}, {20, "1"}}, "17"},
        {"a mark short of the figure's height", {{"1", {1, 11, 32, 26}, 0.9f}}, {{0, 24, 20, 4}, one}, {{0, "7"}, {20, "1"}},
         "1"},
        {"another figure boxed astray, over the next word", {{"1", {1, 11, 32, 26}, 0.9f}, {"5", {46, 11, 60, 26}, 0.9f}},
         {seven, one, percent}, {{0, "7"}, {20, "1"}}, "15"},
        {"a mark that reads as no figure", {{"1", {1, 11, 32, 26}, 0.9f}}, {seven, one}, {{0, "T"}, {20, "1"}}, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecognizedWord w;
        w.symbols = c.read;
        w.fitToSymbols();
        std::vector<RecognizedWord> words{w};
        // A mark with no entry in the table reads as nothing. Otherwise its width is shared
        // equally among the figures: "71" on the 34 px mark gives two boxes 17 px wide, at x = 0
        // and x = 17.
        FiguresReadAsOne::mend(words, c.glyphs, [&](const PixelRect& mark) {
            std::vector<RecognizedSymbol> symbols;
            const auto found = c.alone.find(mark.x);
            if (found == c.alone.end()) return symbols;
            const int width = mark.width / static_cast<int>(found->second.size());
            for (std::size_t k = 0; k < found->second.size(); ++k)
                symbols.push_back({found->second.substr(k, 1), {mark.x + static_cast<int>(k) * width, mark.y, width, mark.height}, 0.8f});
            return symbols;
        });
        EXPECT_EQ(words[0].text, c.expected);
    }
}

} // namespace
} // namespace kelvora
