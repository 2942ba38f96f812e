#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HebrewFullStops.h"

namespace kelvora {
namespace {

using testing::engineWord;
using testing::SymbolAt;

// "אוויר." read over a title whose letters stand 30 px tall on a baseline at y = 40, its last
// letter's left edge at x = 55: the ink left of it holds a dot on the baseline, a mark at the top
// of the line, or nothing.
TEST(HebrewFullStopsTest, AStopNoDotShowsIsDropped) {
    const std::vector<SymbolAt> word{{"\u05D0", 130, 20}, {"\u05D5", 112, 8}, {"\u05D5", 97, 8}, {"\u05D9", 80, 8}, {"\u05E8", 55, 20}};
    const std::string read = "\u05D0\u05D5\u05D5\u05D9\u05E8";
    const PixelRect dot{44, 33, 7, 7}, high{44, 10, 7, 7};
    struct Case {
        const char* name;
        std::vector<SymbolAt> symbols;
        std::vector<PixelRect> marks;  // ink besides the letters'
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no ink left of the word", testing::operator+(word, {{".", 56, 6}}), {}, read},
        {"a dot on the baseline", testing::operator+(word, {{".", 44, 7}}), {dot}, read + "."},
        {"a mark at the top of the line", testing::operator+(word, {{".", 44, 7}}), {high}, read},
        {"an ellipsis", testing::operator+(word, {{".", 48, 4}, {".", 42, 4}, {".", 36, 4}}), {}, read + "..."},
        {"a Latin word", {{"I", 10, 6}, {"n", 18, 14}, {"c", 34, 14}, {".", 50, 6}}, {}, "Inc."},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{engineWord(c.symbols)};
        std::vector<PixelRect> glyphs = c.marks;
        for (const auto& s : label[0].symbols)
            if (s.text != ".") glyphs.push_back({s.box.x, 10, s.box.width, 30});
        HebrewFullStops::dropUnseen(label, glyphs, 30);
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
