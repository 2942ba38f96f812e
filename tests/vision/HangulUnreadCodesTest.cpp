#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWords.h"
#include "vision/text/HangulUnreadCodes.h"

namespace kelvora {
namespace {

// "운송장 CJ 0482" read as "운송장 0482": a syllable at x = 0, the figures from x = 120, and the
// marks between them that no symbol covers.
TEST(HangulUnreadCodesTest, ReadsTheCodesMarksUnderNoSymbolAsAWordOfTheirOwn) {
    struct Case {
        const char* name;
        std::vector<PixelRect> unread;
        const char* latin;   // what the Latin model reads on them
        float confidence;
        const char* expected;  // the line's words, "|" between
        bool asked;
    };
    const Case cases[] = {
        {"code", {{50, 12, 24, 34}, {78, 12, 20, 34}}, "CJ", 0.95f, "\uC7A5|CJ|0482", true},
        {"unsure", {{50, 12, 24, 34}, {78, 12, 20, 34}}, "CJ", 0.7f, "\uC7A5|0482", true},
        // A stroke read as two letters, or figures alone: no code to go by.
        {"moreLettersThanMarks", {{50, 12, 24, 34}, {78, 12, 20, 34}}, "CIJ", 0.95f, "\uC7A5|0482", true},
        {"figuresAlone", {{50, 12, 24, 34}, {78, 12, 20, 34}}, "01", 0.95f, "\uC7A5|0482", true},
        {"notLatin", {{50, 12, 24, 34}, {78, 12, 20, 34}}, "C]", 0.95f, "\uC7A5|0482", true},
        // A jamo's low marks, or a lone mark, are never read.
        {"lowMarks", {{50, 20, 24, 20}, {78, 20, 20, 20}}, "CJ", 0.95f, "\uC7A5|0482", false},
        {"oneMark", {{50, 12, 24, 34}}, "C", 0.95f, "\uC7A5|0482", false},
        // Past the line's last symbol the marks are the region's, not the line's.
        {"afterTheLine", {{220, 12, 24, 34}, {248, 12, 20, 34}}, "CJ", 0.95f, "\uC7A5|0482", false},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words = {testing::engineWord({{"\uC7A5", 0, 40}}),
                                             testing::engineWord({{"0", 120, 20}, {"4", 144, 20}, {"8", 168, 20}, {"2", 192, 20}})};
        TextRegion region;
        region.glyphHeight = 40;
        region.glyphs = {{0, 8, 40, 40}};
        for (const auto& m : c.unread) region.glyphs.push_back(m);
        for (int x : {120, 144, 168, 192}) region.glyphs.push_back({x, 12, 20, 34});
        bool asked = false;
        HangulUnreadCodes::readInto(words, region, [&](const TextRegion& part) {
            asked = true;
            return std::vector<RecognizedWord>{testing::pitchedWord(c.latin, part.box.x, c.confidence)};
        });
        std::string read;
        for (const auto& w : words) read += (read.empty() ? "" : "|") + w.text;
        EXPECT_EQ(read, c.expected) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

// "−3°C" read as "−3": the minus at x = 0, the figure's ink at x = 40 and its box stretched to
// x = 130 over the degree sign's and the capital's marks.
TEST(HangulUnreadCodesTest, ReadsTheMarksALastFiguresBoxSpansAsTheEndOfItsWord) {
    struct Case {
        const char* name;
        const char* figure;
        int boxRight;          // the right edge of the figure's box
        const char* latin;     // what the Latin model reads on the marks after its own
        float confidence;
        const char* expected;
        bool asked;
    };
    const Case cases[] = {
        {"degrees", "3", 130, "\u00B0C", 0.95f, "-3\u00B0C", true},
        {"percent", "3", 130, "5%", 0.95f, "-35%", true},
        {"unsure", "3", 130, "\u00B0C", 0.7f, "-3", true},
        // A stroke read as more signs than marks, or as a bracket: no sign to go by.
        {"moreSignsThanMarks", "3", 130, "\u00B0CC", 0.95f, "-3", true},
        {"bracket", "3", 130, "\u00B0)", 0.95f, "-3", true},
        // A box that ends on the figure's ink, or a syllable's, spans no unread mark.
        {"boxFitsItsInk", "3", 72, "\u00B0C", 0.95f, "-3", false},
        {"syllable", "\uB3C4", 130, "\u00B0C", 0.95f, "-\uB3C4", false},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words = {testing::engineWord({{"-", 0, 36}, {c.figure, 40, c.boxRight - 40}})};
        TextRegion region;
        region.glyphHeight = 40;
        region.glyphs = {{0, 30, 36, 4}, {40, 8, 32, 40}, {76, 8, 16, 16}, {94, 8, 36, 40}};
        bool asked = false;
        HangulUnreadCodes::readAfterLastFigure(words, region, [&](const TextRegion& part) {
            asked = true;
            // The engine doubts a word of signs alone, however surely it reads each.
            return std::vector<RecognizedWord>{testing::spelledWord(c.latin, part.box.x, 0.1f, c.confidence)};
        });
        ASSERT_EQ(words.size(), 1u) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        if (words[0].text != "-3\u00B0C") continue;
        EXPECT_EQ(words[0].symbols[1].box.right(), 72) << c.name;  // the figure keeps its own mark
    }
}

}  // namespace
}  // namespace kelvora
