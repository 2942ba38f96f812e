#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/ShekelSignInk.h"

namespace kelvora {
namespace {
namespace shekelSignInkTest {

// Glyphs 28 px tall on the baseline y = 40; the glyph read as the sign stands at x = 80..94.
// A "B": a straight stem down the left and two counters stacked.
const std::vector<PixelRect> kB = {{80, 12, 4, 28}, {80, 12, 14, 4}, {80, 24, 14, 4}, {80, 36, 14, 4}, {90, 12, 4, 28}};
// An "8": the same counters, the upper ring set in from the left, so that side bulges.
const std::vector<PixelRect> kEight = {{82, 12, 4, 14}, {82, 12, 12, 4}, {80, 24, 14, 4}, {80, 24, 4, 16}, {80, 36, 14, 4}, {90, 12, 4, 28}};
// A "0": one ring round a counter down its middle.
const std::vector<PixelRect> kZero = {{80, 12, 4, 28}, {90, 12, 4, 28}, {80, 12, 14, 4}, {80, 36, 14, 4}};
// A plus sign, clear of the figures' top and foot.
const std::vector<PixelRect> kPlus = {{85, 18, 4, 16}, {79, 24, 16, 4}};
// The sign itself: two hooks, one hanging from the top and one standing on the foot, that
// enclose no ground.
const std::vector<PixelRect> kShekel = {{78, 12, 4, 28}, {78, 12, 14, 4}, {88, 12, 4, 18},
                                        {84, 20, 3, 20}, {84, 36, 16, 4}, {96, 12, 4, 28}};

TEST(ShekelSignInkTest, TheSignReadOntoAnotherGlyphBeforeFiguresIsTheGlyphItsInkDraws) {
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        bool opensLabel;  // the sign's word comes first, not after a word
        const char* expected;
        // The amount's symbols as read: the sign over the glyph, then a "2".
        std::vector<RecognizedSymbol> read = {{"\u20AA", {78, 12, 22, 28}, 0.95f}, {"2", {106, 12, 12, 28}, 0.99f}};
    };
    std::vector<PixelRect> serifB = kB;
    serifB.push_back({76, 12, 4, 4});
    serifB.push_back({76, 36, 4, 4});
    const Case cases[] = {
        {"a B", kB, false, "\u05D0 B2"},
        {"a serif B's feet", serifB, false, "\u05D0 B2"},
        {"an 8", kEight, false, "\u05D0 82"},
        {"a 0", kZero, true, "02"},
        {"a plus opening the label", kPlus, true, "+2"},
        {"a plus amid the line stays", kPlus, false, "\u05D0 \u20AA2"},
        {"the sign stays", kShekel, true, "\u20AA2"},
        // "B2" read as "₪82": the sign and an "8" both over the B's ink; the 8 goes with it.
        {"a digit read on the same glyph",
         kB,
         true,
         "B2",
         {{"\u20AA", {78, 12, 10, 28}, 0.9f}, {"8", {86, 12, 10, 28}, 0.9f}, {"2", {106, 12, 12, 28}, 0.99f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto marks = c.ink;
        std::vector<RecognizedWord> words;
        if (!c.opensLabel) {
            // A Hebrew word before the amount.
            RecognizedWord word;
            word.symbols.push_back({"\u05D0", {20, 12, 20, 28}, 0.9f});
            word.fitToSymbols();
            words.push_back(word);
            marks.push_back({20, 12, 20, 28});
        }
        RecognizedWord amount;
        amount.symbols = c.read;
        amount.fitToSymbols();
        marks.push_back({106, 12, 12, 28});
        words.push_back(amount);
        const PixPtr gray = testing::inkBlocks(160, 60, marks);
        ShekelSignInk::mend(words, gray.get());
        std::string reading;
        for (const auto& w : words) reading += (reading.empty() ? "" : " ") + w.text;
        EXPECT_EQ(reading, c.expected);
    }
}

} // namespace shekelSignInkTest
} // namespace
} // namespace kelvora
