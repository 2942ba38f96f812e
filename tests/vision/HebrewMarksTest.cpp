#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <optional>
#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/DrawnScreens.h"
#include "vision/generated/GeneratedScreens.h"
#include "vision/EngineWords.h"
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
    const std::vector<testing::ReadOverInk> cases = {
        // ג׳ים: the geresh read as a yod beside the real one.
        {"geresh read as yod", {gimel, gereshInk, yodInk, finalMem},
         {{gimelT, gimel}, {yod, gereshInk}, {yod, yodInk}, {mem, finalMem}}, "\u05D2\u05F3\u05D9\u05DD"},
        {"yods stay", {gimel, yodInk, finalMem}, {{gimelT, gimel}, {yod, yodInk}, {mem, finalMem}}, "\u05D2\u05D9\u05DD"},
        // A sans geresh half the letters' height, read as a yod: shorter than the yod beside it.
        {"geresh near a yod's height", {gimel, {86, 20, 12, 20}, {70, 20, 10, 26}, finalMem},
         {{gimelT, gimel}, {yod, {86, 20, 12, 20}}, {yod, {70, 20, 10, 26}}, {mem, finalMem}}, "\u05D2\u05F3\u05D9\u05DD"},
        {"yods of one height", {gimel, {86, 20, 12, 20}, {70, 20, 12, 20}, finalMem},
         {{gimelT, gimel}, {yod, {86, 20, 12, 20}}, {yod, {70, 20, 12, 20}}, {mem, finalMem}}, "\u05D2\u05D9\u05D9\u05DD"},
        // A lamed with no ascender is a yod; one rising above the letters stays.
        {"lamed without ascender", {gimel, yodInk, finalMem}, {{gimelT, gimel}, {lamed, yodInk}, {mem, finalMem}},
         "\u05D2\u05D9\u05DD"},
        {"lamed", {gimel, {70, 6, 10, 54}, finalMem}, {{gimelT, gimel}, {lamed, {70, 6, 10, 54}}, {mem, finalMem}},
         "\u05D2\u05DC\u05DD"},
        {"lamed without ascender opening the word", {{130, 20, 10, 22}, gimel, finalMem},
         {{lamed, {130, 20, 10, 22}}, {gimelT, gimel}, {mem, finalMem}}, "\u05D9\u05D2\u05DD"},
        {"lamed opening the word", {{130, 6, 10, 54}, gimel, finalMem}, {{lamed, {130, 6, 10, 54}}, {gimelT, gimel}, {mem, finalMem}},
         "\u05DC\u05D2\u05DD"},
        // A serif qof whose leg joins its bowl hangs below the line from its top: no lamed.
        {"qof read as lamed", {gimel, {66, 20, 22, 52}, finalMem}, {{gimelT, gimel}, {lamed, {66, 20, 22, 52}}, {mem, finalMem}},
         "\u05D2\u05E7\u05DD"},
        // The engine left out the geresh after the word's last letter (ה׳).
        {"dropped final geresh", {{100, 20, 30, 40}, {86, 20, 6, 16}}, {{he, {100, 20, 30, 40}}}, "\u05D4\u05F3"},
        {"nothing beside", {{100, 20, 30, 40}}, {{he, {100, 20, 30, 40}}}, he},
        // A bold geresh stands half the letter's height: after a lone letter it is no yod.
        {"bold geresh after a lone letter", {{100, 20, 30, 40}, {84, 20, 13, 20}}, {{he, {100, 20, 30, 40}}}, "\u05D4\u05F3"},
        {"yod-high mark after a lone letter", {{100, 20, 30, 40}, {84, 20, 13, 23}}, {{he, {100, 20, 30, 40}}}, he},
        {"bold mark after a word", {{136, 20, 30, 40}, {100, 20, 30, 40}, {84, 20, 13, 20}},
         {{he, {136, 20, 30, 40}}, {he, {100, 20, 30, 40}}}, he + he},
        // Set close, the geresh reaches into the margin the word's own marks are sought in.
        {"geresh close after the letter", {{100, 20, 30, 40}, {93, 20, 5, 16}}, {{he, {100, 20, 30, 40}}}, "\u05D4\u05F3"},
        // A lone vav is the only letter to take the line's height from.
        {"geresh after a lone vav", {{100, 20, 10, 40}, {86, 20, 6, 16}}, {{"\u05D5", {100, 20, 10, 40}}}, "\u05D5\u05F3"},
        // Boxed with its letter, the geresh lies under the one symbol read.
        {"geresh inside a lone vav's box", {{100, 20, 10, 40}, {86, 20, 6, 16}}, {{"\u05D5", {85, 20, 25, 40}}}, "\u05D5\u05F3"},
        {"yod-high mark inside a lone letter's box", {{100, 20, 30, 40}, {84, 20, 13, 23}}, {{he, {83, 20, 47, 40}}}, he},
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

// A qof's leg stands free of its top (דק׳, ק״מ): the marks no longer pair one to one with the
// symbols, and each yod is told by the marks under its own box.
TEST(HebrewMarksTest, TellsAYodFromItsOwnMarksBesideALetterOfTwoPieces) {
    const std::string dalet = "\u05D3", qof = "\u05E7", yod = "\u05D9", mem = "\u05DE";
    const PixelRect daletInk{150, 20, 28, 40}, qofTop{110, 20, 30, 22}, qofLeg{112, 44, 5, 34}, qofBox{110, 20, 30, 58};
    const std::vector<testing::ReadOverInk> cases = {
        {"geresh after the word", {daletInk, qofTop, qofLeg, {96, 20, 6, 16}},
         {{dalet, daletInk}, {qof, qofBox}, {yod, {96, 20, 6, 16}}}, dalet + qof + "\u05F3"},
        {"gershayim before the last letter", {qofTop, qofLeg, {98, 20, 5, 16}, {88, 20, 5, 16}, {40, 20, 32, 40}},
         {{qof, qofBox}, {yod, {87, 20, 18, 16}}, {mem, {40, 20, 32, 40}}}, qof + "\u05F4" + mem},
        // A yod's own stroke is taller; two strokes after the last letter are no gershayim.
        {"a yod stays", {daletInk, qofTop, qofLeg, {94, 20, 10, 22}}, {{dalet, daletInk}, {qof, qofBox}, {yod, {94, 20, 10, 22}}},
         dalet + qof + yod},
        {"two strokes ending the word", {daletInk, qofTop, qofLeg, {98, 20, 5, 16}, {88, 20, 5, 16}},
         {{dalet, daletInk}, {qof, qofBox}, {yod, {87, 20, 18, 16}}}, dalet + qof + yod},
    };
    for (const auto& c : cases) {
        const PixPtr gray = screenWith(c.drawn);
        std::vector<RecognizedWord> label;
        RecognizedWord w;
        for (const auto& [text, box] : c.read) w.symbols.push_back({text, box, 0.95f}), w.box = w.box.united(box);
        w.rejoinText();
        label.push_back(w);
        HebrewMarks::readFromInk(label, gray.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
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
        // Beside a lone vav of small type the geresh stands near half the line's height.
        {"geresh beside a vav", {{88, 20, 8, 19}, {100, 20, 10, 40}}, true, {{"\u05D5", {100, 20, 10, 40}}}, "\u05D5\u05F3"},
        {"yod after a vav", {{88, 20, 8, 22}, {100, 20, 10, 40}}, false, {{"\u05D5", {100, 20, 10, 40}}}, ""},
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

// A geresh a pixel from its letter is one glyph to the region's finder ("ו׳" read as "1"); the
// ink's pieces keep them apart.
TEST(HebrewMarksTest, InkPiecesKeepAGereshApartFromItsLetter) {
    const PixelRect geresh{88, 20, 9, 19}, vav{98, 20, 10, 40};
    const PixPtr gray = screenWith({geresh, vav, {140, 50, 1, 1}});
    const auto pieces = HebrewMarks::inkPieces(gray.get(), {80, 10, 70, 60}, 40);
    EXPECT_EQ(pieces, (std::vector<PixelRect>{geresh, vav})) << "a speck is left out";
    EXPECT_TRUE(HebrewMarks::looksLikeNumerals(pieces));
    EXPECT_FALSE(HebrewMarks::looksLikeNumerals({geresh.united(vav)}));
    EXPECT_TRUE(HebrewMarks::inkPieces(nullptr, {80, 10, 70, 60}, 40).empty());
}

// "3–7 ביוני" read as "7" and the month: the digits and dash left of the 7, up to the month's
// ink, are read again with it.
TEST(HebrewMarksTest, FindsTheUnreadPartOfANumber) {
    const std::vector<PixelRect> glyphs{{802, 658, 20, 30}, {830, 658, 40, 30}, {880, 658, 30, 30},
                                        {930, 652, 22, 34}, {956, 668, 14, 4},  {983, 652, 24, 34}};
    RecognizedWord seven = wordOf({{"7", {983, 652, 24, 34}}});
    RecognizedWord month = wordOf({{"\u05D1", {880, 658, 30, 30}}, {"\u05D9", {830, 658, 40, 30}}, {"\u05D5", {802, 658, 20, 30}}});
    RecognizedWord three = wordOf({{"3", {930, 652, 22, 34}}});
    RecognizedWord dash = wordOf({{"-", {956, 668, 14, 4}}});
    TextRegion region;
    region.glyphs = glyphs;
    for (const auto& g : glyphs) region.box = region.box.united(g);
    region.glyphHeight = 30;
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::optional<PixelRect> expected;
    };
    const std::vector<Case> cases = {
        {"digitsAndDashUnread", {seven, month}, PixelRect{930, 652, 77, 34}},
        {"allRead", {three, dash, seven, month}, std::nullopt},
        {"noDigits", {month}, std::nullopt},
        // A word read between the number and the glyphs stops the search.
        {"wordBetween", {dash, seven, month}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto part = HebrewMarks::numberWithUnreadGlyphs(region, c.words);
        ASSERT_EQ(part.has_value(), c.expected.has_value()) << c.name;
        if (part) {
            EXPECT_EQ(part->box, *c.expected) << c.name;
        }
    }
}

// The whole line as the recognizer reads it, in two sizes of a sans face.
TEST(HebrewMarksTest, ReadsARangeBeforeAMonth) {
    for (int size : {40, 48}) {
        const std::string seen = testing::linesRead(
            {"hebrewRange", {"he-IL", "en-US"}, "dark", {{"3\u20137 \u05D1\u05D9\u05D5\u05E0\u05D9", "punct", "noto-sans-hebrew", 400, size, 12, false}}});
        EXPECT_NE(seen.find("'3\u20137 \u05D1\u05D9\u05D5\u05E0\u05D9'"), std::string::npos) << size << " px: " << seen;
    }
}

// Weekdays as chips and rows: a lone letter and its geresh, set close or apart.
TEST(HebrewMarksTest, ReadsALoneLetterWithItsGeresh) {
    struct Case {
        const char* text;
        int size;
        bool button;
    };
    const std::vector<Case> cases = {
        {"\u05E9\u05F3", 28, true}, {"\u05E9\u05F3", 54, false}, {"\u05D2\u05F3", 28, false},
        {"\u05D5\u05F3", 26, true}, {"\u05D5\u05F3", 54, false},
    };
    for (const auto& c : cases) {
        const testing::LabelSpec label{c.text, "short", "noto-sans-hebrew", 400, c.size, 7, c.button};
        const std::string seen = testing::linesRead({"hebrewWeekday", {"he-IL", "en-US"}, "light", {label}});
        std::string quoted(1, '\'');
        quoted.append(c.text).push_back('\'');
        EXPECT_NE(seen.find(quoted), std::string::npos) << c.size << " px: " << seen;
    }
}

// Large serif type read as Latin ("יתרה" as "min?") that reads as nothing with Latin barred
// at its own size.
TEST(HebrewMarksTest, ReadsADisplayWordOfASerifFace) {
    for (int size : {96, 110}) {
        const testing::LabelSpec label{"\u05D9\u05EA\u05E8\u05D4", "display", "noto-serif-hebrew", 400, size, 7, false};
        const std::string seen = testing::linesRead({"hebrewDisplay", {"he-IL", "en-US"}, "light", {label}});
        EXPECT_NE(seen.find("'\u05D9\u05EA\u05E8\u05D4'"), std::string::npos) << size << " px: " << seen;
    }
}

TEST(HebrewMarksTest, LowerCaseLatinOfAHebrewLineMayBeHebrew) {
    struct Case {
        const char* word;
        bool mayBe;
    };
    const std::vector<Case> cases = {
        {"Jinn", true}, {"mw", true}, {"HDR", false}, {"B2", false}, {"4K", false}, {"x", false},
        {"\u05DE\u05EA\u05D5\u05DA", false}, {"Wi-Fi", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HebrewMarks::mayBeReadAsLatin(c.word), c.mayBe) << c.word;
}

// Letters 40 px tall on the baseline y = 60, right to left: a prefix lamed, the opening mark,
// two letters and a closing quote.
TEST(HebrewMarksTest, AnOpeningQuoteReadAsAnotherMarkComesBackFromItsInk) {
    const std::string lamed = "\u05DC", gimel = "\u05D2", pe = "\u05E4", tsadi = "\u05E6", close = "\u201D";
    const PixelRect prefix{160, 20, 20, 40}, left{100, 20, 24, 40}, right{70, 20, 24, 40}, closeInk{56, 20, 10, 12};
    const std::vector<PixelRect> twin = {{148, 20, 4, 12}, {140, 20, 4, 12}}, one = {{140, 20, 10, 12}};
    struct Case {
        const char* name;
        std::vector<PixelRect> markInk;
        std::vector<std::pair<std::string, PixelRect>> read;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"after a prefix, read as a gershayim", twin,
         {{lamed, prefix}, {"\u05F4", {140, 20, 12, 12}}, {pe, left}, {tsadi, right}, {close, closeInk}},
         lamed + "\u201C" + pe + tsadi + close},
        {"opening the word, read as an asterisk", twin,
         {{"*", {140, 20, 12, 12}}, {pe, left}, {tsadi, right}, {close, closeInk}}, "\u201C" + pe + tsadi + close},
        {"opening the word, read as a single quote", twin,
         {{"'", {140, 20, 12, 12}}, {pe, left}, {tsadi, right}, {close, closeInk}}, "\u201C" + pe + tsadi + close},
        // A Hebrew face's curly pair read straight: the closing one is mended on its own.
        {"a straight pair", twin, {{"\"", {140, 20, 12, 12}}, {pe, left}, {tsadi, right}, {"\"", closeInk}},
         "\u201C" + pe + tsadi + "\""},
        {"a single quote of one stroke", one, {{"'", {140, 20, 10, 12}}, {pe, left}, {tsadi, right}, {close, closeInk}},
         "'" + pe + tsadi + close},
        // An asterisk is one piece of ink.
        {"a real asterisk", one, {{"*", {140, 20, 10, 12}}, {pe, left}, {tsadi, right}, {close, closeInk}},
         "*" + pe + tsadi + close},
        // A gershayim stands before a word's last letter; a gimel is no prefix.
        {"an abbreviation's gershayim", twin,
         {{gimel, prefix}, {"\u05F4", {140, 20, 12, 12}}, {pe, left}, {tsadi, right}, {close, closeInk}},
         gimel + "\u05F4" + pe + tsadi + close},
        {"no quote closed", twin, {{lamed, prefix}, {"\u05F4", {140, 20, 12, 12}}, {pe, left}, {tsadi, right}},
         lamed + "\u05F4" + pe + tsadi},
        // An asterisk is no mark of a word: the quote closes unread or on the next line.
        {"an asterisk, no quote closed", twin, {{"*", {140, 20, 12, 12}}, {pe, left}, {tsadi, right}}, "\u201C" + pe + tsadi},
        {"a real asterisk, no quote closed", one, {{"*", {140, 20, 10, 12}}, {pe, left}, {tsadi, right}}, "*" + pe + tsadi},
    };
    for (const auto& c : cases) {
        // The letter after the mark: a stem on the line under a roof that reaches past its middle,
        // which is no mark of its own.
        std::vector<PixelRect> drawn = {prefix, {100, 20, 8, 40}, {100, 20, 24, 8}, right, closeInk};
        drawn.insert(drawn.end(), c.markInk.begin(), c.markInk.end());
        const auto pix = screenWith(drawn);
        std::vector<RecognizedWord> label = {wordOf(c.read)};
        HebrewMarks::restoreOpeningQuotes(label, pix.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

// The closing quote may end a word further on, left of the one it opens.
TEST(HebrewMarksTest, AnOpeningQuoteMayCloseInALaterWord) {
    const std::string pe = "\u05E4", tsadi = "\u05E6";
    const auto pix = screenWith({{100, 20, 24, 40}, {70, 20, 24, 40}, {148, 20, 4, 12}, {140, 20, 4, 12}, {20, 20, 24, 40}, {8, 20, 10, 12}});
    std::vector<RecognizedWord> label = {wordOf({{pe, {20, 20, 24, 40}}, {"\u201D", {8, 20, 10, 12}}}),
                                         wordOf({{"*", {140, 20, 12, 12}}, {pe, {100, 20, 24, 40}}, {tsadi, {70, 20, 24, 40}}})};
    HebrewMarks::restoreOpeningQuotes(label, pix.get());
    EXPECT_EQ(label[1].text, "\u201C" + pe + tsadi);
}

// "“ריצת בוקר”" with letters 40 px tall on the baseline y = 60; the opening quote is read, the
// closing one, left of the second word's last letter, is read as another mark or not at all.
TEST(HebrewMarksTest, AClosingQuoteReadAsAnotherMarkOrLeftOutComesBackFromItsInk) {
    const std::string open = "\u201C", close = "\u201D", pe = "\u05E4", tsadi = "\u05E6", resh = "\u05E8";
    const PixelRect first{150, 20, 24, 40}, second{120, 20, 24, 40}, third{70, 20, 24, 40}, last{40, 20, 24, 40};
    const PixelRect markBox{22, 20, 14, 12};
    const std::vector<PixelRect> twin = {{30, 20, 4, 12}, {22, 20, 4, 12}}, one = {{24, 20, 10, 12}}, none = {};
    struct Case {
        const char* name;
        std::vector<PixelRect> markInk;
        std::string opening;
        std::vector<std::pair<std::string, PixelRect>> end;  // the second word's symbols after its first letter
        std::string expected;                                // the second word as mended
    };
    const std::vector<Case> cases = {
        {"read as an asterisk", twin, open, {{resh, last}, {"*", markBox}}, pe + resh + close},
        {"read as a gershayim", twin, open, {{resh, last}, {"\u05F4", markBox}}, pe + resh + close},
        {"left out", twin, open, {{resh, last}}, pe + resh + close},
        {"read as a geresh", twin, open, {{resh, last}, {"\u05F3", markBox}}, pe + resh + close},
        {"read as a straight quote", twin, open, {{resh, last}, {"\"", markBox}}, pe + resh + close},
        {"already closed", twin, open, {{resh, last}, {close, markBox}}, pe + resh + close},
        // One piece of ink is an asterisk or a geresh, or nothing is there.
        {"a real geresh", one, open, {{resh, last}, {"\u05F3", markBox}}, pe + resh + "\u05F3"},
        {"a real asterisk", one, open, {{resh, last}, {"*", markBox}}, pe + resh + "*"},
        {"no ink", none, open, {{resh, last}}, pe + resh},
        // Without an opening quote nothing is closed.
        {"no quote opened", twin, "*", {{resh, last}, {"\u05F4", markBox}}, pe + resh + "\u05F4"},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> drawn = {first, second, third, last};
        drawn.insert(drawn.end(), c.markInk.begin(), c.markInk.end());
        const auto pix = screenWith(drawn);
        std::vector<std::pair<std::string, PixelRect>> read = {{pe, third}};
        read.insert(read.end(), c.end.begin(), c.end.end());
        std::vector<RecognizedWord> label = {wordOf(read), wordOf({{c.opening, {178, 20, 12, 12}}, {pe, first}, {tsadi, second}})};
        HebrewMarks::restoreClosingQuotes(label, pix.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
        EXPECT_EQ(label[1].text, c.opening + pe + tsadi) << c.name;
    }
}

TEST(HebrewMarksTest, AGereshIsWellUnderAYodsHeight) {
    EXPECT_STREQ(HebrewMarks::yodOrGeresh({0, 0, 6, 16}, 40), "\u05F3");
    EXPECT_STREQ(HebrewMarks::yodOrGeresh({0, 0, 10, 22}, 40), "\u05D9");
    // A small sans geresh: a hairline near half the letters' height.
    EXPECT_STREQ(HebrewMarks::yodOrGeresh({0, 0, 4, 20}, 40), "\u05F3");
    // Small type: a hairline of four pixels by eight beside letters seventeen tall.
    EXPECT_STREQ(HebrewMarks::yodOrGeresh({0, 0, 4, 8}, 17), "\u05F3");
    EXPECT_STREQ(HebrewMarks::yodOrGeresh({0, 0, 5, 10}, 17), "\u05D9");
    EXPECT_STREQ(HebrewMarks::yodOrGeresh({0, 0, 12, 20}, 40), "\u05D9");
}

} // namespace
} // namespace kelvora
