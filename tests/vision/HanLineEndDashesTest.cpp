#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HanLineEndDashes.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora::han_line_end_dashes_test {
namespace {

using testing::operator+;

// A line 30 px tall: a Han glyph (a solid block) and a closing bracket's stroke, then what stands
// past the region found for it.
const std::vector<PixelRect> kLine = {{10, 10, 26, 30}, {40, 10, 3, 30}};
const std::vector<testing::SymbolAt> kRead = {{"\u7528", 10, 26}, {"\uFF09", 40, 14}};

TEST(HanLineEndDashesTest, RestoresAFlatStrokePastTheLineAsADash) {
    struct Case {
        const char* name;
        std::vector<testing::SymbolAt> read;
        std::vector<PixelRect> past;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a dash past the bracket", kRead, {{66, 24, 26, 2}}, "\u7528\uFF09\u2014"},
        {"a minus opening a figure", kRead, {{66, 24, 26, 2}, {96, 14, 12, 22}}, "\u7528\uFF09"},
        {"a hyphen's short stroke", kRead, {{66, 24, 10, 2}}, "\u7528\uFF09"},
        {"a rule running on", kRead, {{66, 24, 80, 2}}, "\u7528\uFF09"},
        {"a thick bar", kRead, {{66, 18, 26, 12}}, "\u7528\uFF09"},
        {"a stroke low on the line", kRead, {{66, 37, 26, 2}}, "\u7528\uFF09"},
        {"a line of Latin", {{"a", 10, 26}, {")", 40, 14}}, {{66, 24, 26, 2}}, "a)"},
        {"a dash read already", {{"\u7528", 10, 26}, {"\u2014", 40, 14}}, {{66, 24, 26, 2}}, "\u7528\u2014"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{testing::engineWord(c.read)};
        const PixPtr gray = testing::inkBlocks(180, 50, kLine + c.past);
        HanLineEndDashes::restore(words, 30, gray.get());
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora::han_line_end_dashes_test
