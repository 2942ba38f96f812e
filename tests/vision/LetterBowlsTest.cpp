#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/LetterBowls.h"

namespace kelvora {
namespace {
// Named: the vision tests build in one unit, where plain helper names would clash.
namespace letterBowlsTest {

// Letters 30 px tall from y = 10, 16 px wide, the x-height 16 px, the stroke 4 px.
constexpr int top = 10, tall = 30, wide = 16, stroke = 4;

using testing::operator+;

// A stem the letter's height and a shoulder from the x-height down the right side.
std::vector<PixelRect> letterH(int x) {
    return {{x, top, stroke, tall}, {x, top + 14, wide, stroke}, {x + wide - stroke, top + 14, stroke, tall - 14}};
}
// The same closed by a bowl on the baseline.
std::vector<PixelRect> letterB(int x) { return letterH(x) + std::vector<PixelRect>{{x, top + tall - stroke, wide, stroke}}; }
// A small "o" at the x-height.
std::vector<PixelRect> letterO(int x) {
    return {{x, top + 14, wide, stroke}, {x, top + tall - stroke, wide, stroke}, {x, top + 14, stroke, 16}, {x + wide - stroke, top + 14, stroke, 16}};
}

TEST(LetterBowlsTest, AnHWhoseGlyphClosesABowlIsAB) {
    struct Case {
        const char* name;
        const char* expected;
        std::vector<PixelRect> drawn;
        std::vector<testing::SymbolAt> read;
    };
    const std::vector<Case> cases = {
        {"a b read as an h", "b", letterB(10), {{"h", 10, wide}}},
        {"an h stays", "h", letterH(10), {{"h", 10, wide}}},
        {"a b read so stays", "b", letterB(10), {{"b", 10, wide}}},
        // Run into the "o" after it by a serif, the glyph's counter is the "o"'s.
        {"an h run into an o stays", "ho", letterH(10) + letterO(26), {{"h", 10, wide}, {"o", 26, wide}}},
        {"an h beside an o stays", "ho", letterH(10) + letterO(30), {{"h", 10, wide}, {"o", 30, wide}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixPtr pix = testing::inkBlocks(70, 50, c.drawn);
        std::vector<RecognizedWord> label = {testing::engineWord(c.read)};
        LetterBowls::mend(label, pix.get());
        EXPECT_EQ(label.front().text, c.expected);
    }
    std::vector<RecognizedWord> label = {testing::engineWord({{"h", 10, wide}})};
    LetterBowls::mend(label, nullptr);
    EXPECT_EQ(label.front().text, "h");
}

} // namespace letterBowlsTest
} // namespace
} // namespace kelvora
