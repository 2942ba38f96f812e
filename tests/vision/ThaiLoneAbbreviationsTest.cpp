/*
 * Feeds hand-built words to ThaiLoneAbbreviations::readInto and checks which doubted Latin items
 * give way to Thai letters from a second reading. A lambda supplies that reading, so neither
 * engine nor image is involved, and it can also record how often and at what heights it is asked.
 * readInto changes the words in place, so the tests compare the item afterwards with what went in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/ThaiLoneAbbreviations.h"

namespace kelvora {
namespace {
namespace loneabbreviations {

// A word with one symbol per code point, each 30 px wide, from x.
RecognizedWord wordOf(const std::string& text, float confidence, int x = 900) {
    RecognizedWord w;
    // Going by code point gives a Thai vowel sign its own symbol and box: "อา." makes three, at x
    // 900, 930 and 960.
    for (const char32_t c : text::codePoints(text)) {
        w.symbols.push_back({text::fromCodePoints(std::u32string(1, c)), {x, 600, 28, 40}, confidence});
        x += 30;
    }
    w.confidence = confidence;
    // The text is not set above, so the text the tests compare comes from this call, once the
    // symbols are in.
    w.fitToSymbols();
    return w;
}

TEST(ThaiLoneAbbreviationsTest, TakesTheThaiLettersReadSmallerForADoubtedLatinItem) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> before;  // the item as the line model read it
        std::vector<RecognizedWord> small;   // read smaller with Latin letters and figures barred
        std::string expected;
    };
    // No item above 0.6 gives way here, and one letter at 0.7 spoils a second reading, while 0.9
    // throughout is enough. In "two words" the second starts at 960, just past the first one's end
    // at 958.
    const std::vector<Case> cases = {
        {"letters and a stop", {wordOf("ay.", 0.6f)}, {wordOf("อ", 0.93f), wordOf("า", 0.93f), wordOf(".", 0.9f)}, "อา."},
        {"a figure and a bracket", {wordOf("2).", 0.58f)}, {wordOf("อา.", 0.9f)}, "อา."},
        {"a tail read as a bracket", {wordOf("We).", 0.59f)}, {wordOf("พฤ.", 0.92f)}, "พฤ."},
        {"a brace and no stop", {wordOf("We}", 0.58f)}, {wordOf("พ", 0.93f), wordOf("ฤ", 0.91f)}, "พฤ"},
        // The line model's sure readings and the screen's own codes stand.
        {"a sure code", {wordOf("No.", 0.9f)}, {wordOf("อา.", 0.93f)}, "No."},
        {"no stop or bracket last", {wordOf("B4", 0.6f)}, {wordOf("ฤ", 0.93f)}, "B4"},
        {"a bracket it opens", {wordOf("(2)", 0.6f)}, {wordOf("อ", 0.93f)}, "(2)"},
        {"stops alone", {wordOf("..", 0.5f)}, {wordOf("อ.", 0.93f)}, ".."},
        {"a longer word", {wordOf("Wed.)", 0.6f)}, {wordOf("พฤ.", 0.93f)}, "Wed.)"},
        {"two words", {wordOf("a.", 0.6f), wordOf("b.", 0.6f, 960)}, {wordOf("อ.", 0.93f)}, "a."},
        {"Thai read already", {wordOf("พา.", 0.6f)}, {wordOf("พฤ.", 0.93f)}, "พา."},
        // What the smaller reading must be.
        {"unsure Thai", {wordOf("ay.", 0.6f)}, {wordOf("อ", 0.93f), wordOf("า", 0.7f)}, "ay."},
        {"a sign among the letters", {wordOf("ay.", 0.6f)}, {wordOf("อา,", 0.93f)}, "ay."},
        {"too many letters", {wordOf("ay.", 0.6f)}, {wordOf("กขคง.", 0.93f)}, "ay."},
        {"a vowel alone", {wordOf("ay.", 0.6f)}, {wordOf("า.", 0.93f)}, "ay."},
        {"nothing read", {wordOf("ay.", 0.6f)}, {}, "ay."},
    };
    for (const auto& c : cases) {
        auto words = c.before;
        // The height is ignored, so a refused reading stays the same however many heights are
        // tried.
        ThaiLoneAbbreviations::readInto(words, [&](double) { return c.small; });
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(words.size(), c.before.size()) << c.name;
        // The item keeps its own box.
        EXPECT_EQ(words[0].box, c.before[0].box) << c.name;
    }
}

TEST(ThaiLoneAbbreviationsTest, TriesALargerHeightWhereTheFirstReadsNoneSurely) {
    std::vector<RecognizedWord> words{wordOf("We}", 0.58f)};
    std::vector<double> heights;
    ThaiLoneAbbreviations::readInto(words, [&](double height) {
        heights.push_back(height);
        // The height is stored first, so a size of 1 marks the first call, whose middle letter at
        // 0.7 makes that reading unsure.
        return heights.size() == 1 ? std::vector<RecognizedWord>{wordOf("พ", 0.97f), wordOf("อ", 0.7f), wordOf("ฤ", 0.88f)}
                                   : std::vector<RecognizedWord>{wordOf("พ", 0.93f), wordOf("ฤ", 0.91f)};
    });
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_LT(heights[0], heights[1]);
    EXPECT_EQ(words[0].text, "พฤ");
    // The lower of 0.93 and 0.91 is kept; their mean would be 0.92.
    EXPECT_FLOAT_EQ(words[0].confidence, 0.91f);
}

TEST(ThaiLoneAbbreviationsTest, ReadsNothingAgainForAnItemThatCannotBeOne) {
    // The first two are doubted but end in neither stop nor bracket; the last two are sure.
    for (const auto& before : {wordOf("22A", 0.6f), wordOf("+1", 0.6f), wordOf("31", 0.9f), wordOf("อา.", 0.9f)}) {
        std::vector<RecognizedWord> words{before};
        int reads = 0;
        ThaiLoneAbbreviations::readInto(words, [&](double) {
            ++reads;
            // An empty reading would leave the text unchanged, so the count is what shows a
            // needless call.
            return std::vector<RecognizedWord>{};
        });
        EXPECT_EQ(reads, 0) << before.text;
    }
}

} // namespace loneabbreviations
} // namespace
} // namespace kelvora
