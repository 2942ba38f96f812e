#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWords.h"
#include "vision/text/HanCommaQuotes.h"

namespace kelvora {
namespace {

using testing::engineWord;

TEST(HanCommaQuotesTest, AQuoteReadOverAMarkAtTheMiddleOfTheGlyphAfterItIsAComma) {
    struct Case {
        const char* name;
        const char* after;  // the symbol after the quote
        PixelRect mark;     // the quote's ink
        std::string expected;
    };
    // "GB，共": the glyph after the quote on rows 10 to 40.
    const Case cases[] = {
        {"a mark at the glyph's middle", "\u5171", {21, 22, 5, 8}, "B\uFF0C\u5171"},
        // A mark hanging at the glyph's top, or a quote before a Latin letter: left as read.
        {"a mark at the glyph's top", "\u5171", {21, 11, 5, 8}, "B\u2019\u5171"},
        {"before a letter", "s", {21, 22, 5, 8}, "B\u2019s"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label = {engineWord({{"B", 0, 14}, {"\u2019", 20, 6}, {c.after, 30, 30}})};
        const std::vector<PixelRect> glyphs = {{0, 14, 14, 24}, c.mark, {30, 10, 30, 30}};
        HanCommaQuotes::mend(label, glyphs);
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
