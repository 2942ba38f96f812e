#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HebrewDecimalStops.h"

namespace kelvora {
namespace {

using testing::engineWord;
using testing::SymbolAt;

// "−₪4.75" read "−₪4,75": the digits' ink stands 30 px tall on a baseline at y = 40, and the
// mark under the comma is a round dot on it, or a comma's tail hanging under it.
TEST(HebrewDecimalStopsTest, AStopReadAsACommaBeforeTheDecimalsIsAStop) {
    struct Case {
        const char* name;
        std::vector<SymbolAt> symbols;
        PixelRect mark;  // the ink under the comma
        std::string expected;
    };
    // A comma's tail is both taller than wide and hanging: each alone keeps the comma.
    const PixelRect dot{61, 33, 7, 7}, tall{61, 29, 6, 11}, hanging{61, 35, 9, 9};
    const std::vector<Case> cases = {
        {"a dot on the baseline", {{"4", 40, 18}, {",", 60, 8}, {"7", 70, 18}, {"5", 90, 18}}, dot, "4.75"},
        {"one decimal", {{"4", 40, 18}, {",", 60, 8}, {"7", 70, 18}}, dot, "4.7"},
        {"tall but on the baseline", {{"4", 40, 18}, {",", 60, 8}, {"7", 70, 18}, {"5", 90, 18}}, tall, "4,75"},
        {"round but hanging", {{"4", 40, 18}, {",", 60, 8}, {"7", 70, 18}, {"5", 90, 18}}, hanging, "4,75"},
        // A thousands group has three digits, whatever its mark.
        {"a thousands group", {{"1", 40, 18}, {",", 60, 8}, {"0", 70, 18}, {"4", 90, 18}, {"9", 110, 18}}, dot, "1,049"},
        {"no digit before", {{"a", 40, 18}, {",", 60, 8}, {"7", 70, 18}, {"5", 90, 18}}, dot, "a,75"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{engineWord(c.symbols)};
        std::vector<PixelRect> glyphs{c.mark};
        for (const auto& s : label[0].symbols)
            if (s.text != ",") glyphs.push_back({s.box.x, 10, s.box.width, 30});
        HebrewDecimalStops::mend(label, glyphs);
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
