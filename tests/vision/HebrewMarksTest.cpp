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

TEST(HebrewMarksTest, ReadsLettersStandingForNumbersFromTheirInk) {
    // א׳–ה׳ left to right: the second geresh, he and its detached leg, the dash, the first
    // geresh, alef.
    const PixelRect geresh2{40, 20, 6, 16}, he{50, 20, 30, 40}, heLeg{52, 40, 5, 20}, dash{90, 40, 25, 4},
        geresh1{125, 20, 6, 16}, alef{135, 20, 30, 40};
    const std::vector<PixelRect> range{geresh2, he, heLeg, dash, geresh1, alef};
    const std::string alefT = "\u05D0", heT = "\u05D4", yod = "\u05D9";
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        bool numeralInk;
        std::vector<std::pair<std::string, PixelRect>> read;
        std::string expected;  // empty: not read as numerals
    };
    const std::vector<Case> cases = {
        // The last geresh read as a yod, the first dropped: the marks come from the ink.
        {"marks from ink", range, true, {{alefT, alef}, {"-", dash}, {heT, he}, {yod, geresh2}}, "\u05D0\u05F3-\u05D4\u05F3"},
        {"single letter", {geresh1, alef}, true, {{alefT, alef}}, "\u05D0\u05F3"},
        {"letter not read", range, true, {{alefT, alef}, {"-", dash}}, ""},
        {"two readings on one letter", range, true, {{alefT, alef}, {yod, {140, 20, 10, 20}}, {heT, he}}, ""},
        // A word of letters with no geresh after each is no numeral.
        {"letters without marks", {he, alef}, false, {{alefT, alef}, {heT, he}}, ""},
        {"mark before its letter", {he, geresh1}, false, {{heT, he}}, ""},
        {"dash at the end", {dash, geresh1, alef}, false, {{alefT, alef}}, ""},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> read{wordOf(c.read)};
        const auto numerals = HebrewMarks::numeralsFromInk(c.ink, read);
        EXPECT_EQ(HebrewMarks::looksLikeNumerals(c.ink), c.numeralInk) << c.name;
        EXPECT_EQ(numerals ? numerals->text : "", c.expected) << c.name;
    }
}

TEST(HebrewMarksTest, AGereshIsWellUnderAYodsHeight) {
    EXPECT_STREQ(HebrewMarks::yodOrGeresh({0, 0, 6, 16}, 40), "\u05F3");
    EXPECT_STREQ(HebrewMarks::yodOrGeresh({0, 0, 10, 22}, 40), "\u05D9");
}

} // namespace
} // namespace kelvora
