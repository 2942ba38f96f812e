#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/HebrewMarks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ReadingRefinement.h"

namespace kelvora {
namespace {

PixPtr screenWith(const std::vector<PixelRect>& marks) { return testing::inkBlocks(200, 90, marks); }

// A word as the engine reads it: symbols in logical order, boxes a little off the ink.
RecognizedWord wordOf(const std::vector<std::pair<std::string, PixelRect>>& symbols) {
    RecognizedWord w;
    for (const auto& [text, box] : symbols) {
        w.symbols.push_back({text, {box.x + 1, box.y + 1, box.width - 2, box.height}, 0.99f});
        w.box = w.box.united(w.symbols.back().box);
    }
    w.rejoinText();
    return w;
}

// Letters 40 px tall from y = 20; a yod about half as tall, a geresh well under that.
const PixelRect gimel{100, 20, 20, 40}, gereshInk{86, 20, 6, 16}, yodInk{70, 20, 10, 22}, finalMem{30, 20, 32, 40};

TEST(HebrewMarksTest, ReadsMarksAndLettersAsTheInkShowsThem) {
    const std::string gimelT = "\u05D2", yod = "\u05D9", mem = "\u05DD", lamed = "\u05DC", he = "\u05D4";
    struct Case {
        const char* name;
        std::vector<PixelRect> drawn;
        std::vector<std::pair<std::string, PixelRect>> read;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // ג׳ים: the geresh read as a yod beside the real one.
        {"geresh read as yod", {gimel, gereshInk, yodInk, finalMem},
         {{gimelT, gimel}, {yod, gereshInk}, {yod, yodInk}, {mem, finalMem}}, "\u05D2\u05F3\u05D9\u05DD"},
        {"yods stay", {gimel, yodInk, finalMem}, {{gimelT, gimel}, {yod, yodInk}, {mem, finalMem}}, "\u05D2\u05D9\u05DD"},
        // A lamed with no ascender is a yod; one rising above the letters stays.
        {"lamed without ascender", {gimel, yodInk, finalMem}, {{gimelT, gimel}, {lamed, yodInk}, {mem, finalMem}},
         "\u05D2\u05D9\u05DD"},
        {"lamed", {gimel, {70, 6, 10, 54}, finalMem}, {{gimelT, gimel}, {lamed, {70, 6, 10, 54}}, {mem, finalMem}},
         "\u05D2\u05DC\u05DD"},
        // The engine left out the geresh after the word's last letter (ה׳).
        {"dropped final geresh", {{100, 20, 30, 40}, {86, 20, 6, 16}}, {{he, {100, 20, 30, 40}}}, "\u05D4\u05F3"},
        {"nothing beside", {{100, 20, 30, 40}}, {{he, {100, 20, 30, 40}}}, he},
        // Marks and symbols that do not pair up are left as read.
        {"marks do not pair", {gimel, gereshInk, finalMem}, {{gimelT, gimel}, {yod, gereshInk}, {yod, gereshInk}, {mem, finalMem}},
         "\u05D2\u05D9\u05D9\u05DD"},
        {"no hebrew", {gimel, gereshInk}, {{"T", gimel}, {"'", gereshInk}}, "T'"},
    };
    for (const auto& c : cases) {
        const PixPtr gray = screenWith(c.drawn);
        std::vector<RecognizedWord> label{wordOf(c.read)};
        HebrewMarks::readFromInk(label, gray.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
    std::vector<RecognizedWord> label{wordOf({{gimelT, gimel}, {yod, gereshInk}})};
    HebrewMarks::readFromInk(label, nullptr);
    EXPECT_EQ(label[0].text, "\u05D2\u05D9") << "no screenshot";
}

// סה״כ: two short strokes read as two yods are one gershayim.
TEST(HebrewMarksTest, TwoShortStrokesAfterALetterAreAGershayim) {
    const PixelRect samekh{120, 20, 30, 40}, heInk{84, 20, 30, 40}, first{74, 20, 5, 16}, second{64, 20, 5, 16},
        kaf{30, 20, 28, 40};
    const PixPtr gray = screenWith({samekh, heInk, first, second, kaf});
    std::vector<RecognizedWord> label{
        wordOf({{"\u05E1", samekh}, {"\u05D4", heInk}, {"\u05D9", first}, {"\u05D9", second}, {"\u05DB", kaf}})};
    refineReadings(label, {}, gray.get());
    EXPECT_EQ(label[0].text, "\u05E1\u05D4\u05F4\u05DB");
}

// א׳–ה׳: a range of numeral letters takes an en dash by the dash's length.
TEST(HebrewMarksTest, ARangeOfNumeralLettersHasAnEnDash) {
    const PixelRect alef{150, 20, 30, 40}, first{140, 20, 6, 16}, heInk{64, 20, 30, 40}, second{54, 20, 6, 16};
    for (const auto& [dash, expected] : std::vector<std::pair<PixelRect, std::string>>{
             {{104, 38, 28, 5}, "\u2013"}, {{112, 38, 12, 5}, "-"}}) {
        const PixPtr gray = screenWith({alef, first, dash, heInk, second});
        std::vector<RecognizedWord> label{
            wordOf({{"\u05D0", alef}, {"\u05F3", first}, {"-", dash}, {"\u05D4", heInk}, {"\u05F3", second}})};
        refineReadings(label, {}, gray.get());
        EXPECT_EQ(label[0].text, "\u05D0\u05F3" + expected + "\u05D4\u05F3") << dash.width;
    }
}

TEST(HebrewMarksTest, AGereshIsWellUnderAYodsHeight) {
    EXPECT_STREQ(HebrewMarks::yodOrGeresh({0, 0, 6, 16}, 40), "\u05F3");
    EXPECT_STREQ(HebrewMarks::yodOrGeresh({0, 0, 10, 22}, 40), "\u05D9");
}

} // namespace
} // namespace kelvora
