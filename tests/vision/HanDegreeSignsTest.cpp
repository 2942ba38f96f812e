#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HanDegreeSigns.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora::han_degree_signs_test {
namespace {

using testing::operator+;

// A figure "3" (a solid block 18 px wide, rows 10 to 40) and what the engine read after it, over
// the ink drawn after it.
TEST(HanDegreeSignsTest, TellsADegreeSignReadAsAQuoteByItsRing) {
    const PixelRect digit{20, 10, 18, 30};
    const std::vector<PixelRect> ring = {{42, 10, 8, 2}, {42, 16, 8, 2}, {42, 10, 2, 8}, {48, 10, 2, 8}};
    const std::vector<PixelRect> comma = {{56, 34, 4, 6}};
    struct Case {
        const char* name;
        std::vector<testing::SymbolAt> read;
        std::vector<PixelRect> ink;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"ring read as a quote", {{"3", 20, 18}, {"\"", 42, 8}}, ring, "3\u00B0"},
        {"ring read twice", {{"3", 20, 18}, {"\u00B0", 42, 8}, {"\"", 50, 4}}, ring, "3\u00B0"},
        {"ring read twice before a comma", {{"3", 20, 18}, {"\u00B0", 42, 8}, {"\u201D", 50, 4}, {"\uFF0C", 54, 8}},
         ring + comma, "3\u00B0\uFF0C"},
        {"an asterisk read after the ring", {{"3", 20, 18}, {"\u00B0", 42, 8}, {"*", 50, 6}}, ring, "3\u00B0"},
        {"boxes a glyph off their ink", {{"3", 42, 8}, {"\"", 56, 4}, {"\uFF0C", 62, 8}}, ring + comma, "3\u00B0\uFF0C"},
        {"a quote's two ticks", {{"3", 20, 18}, {"\"", 42, 8}}, {{42, 10, 2, 6}, {47, 10, 2, 6}}, "3\""},
        {"a degree sign alone stays", {{"3", 20, 18}, {"\u00B0", 42, 8}}, ring, "3\u00B0"},
        {"a quote after a glyph, not a figure", {{"A", 20, 18}, {"\"", 42, 8}}, ring, "A\""},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{testing::engineWord(c.read)};
        const PixPtr gray = testing::inkBlocks(90, 50, std::vector<PixelRect>{digit} + c.ink);
        HanDegreeSigns::mend(words, gray.get());
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

TEST(HanDegreeSignsTest, LeavesALabelWithoutTheScreenshotAsItIs) {
    std::vector<RecognizedWord> words{testing::engineWord({{"3", 20, 18}, {"\"", 42, 8}})};
    HanDegreeSigns::mend(words, nullptr);
    EXPECT_EQ(words[0].text, "3\"");
}

} // namespace
} // namespace kelvora::han_degree_signs_test
