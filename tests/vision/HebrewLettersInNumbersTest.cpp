#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/text/HebrewLettersInNumbers.h"
#include "vision/EngineWords.h"

namespace kelvora::hebrew_letters_in_numbers_test {
namespace {

// A line 32 px tall at y = 400: figures "14" at x 830..886, a comma low at 900, then what the
// case puts right of it.
TextRegion numeralLine(const PixelRect& comma, const std::vector<PixelRect>& beyondComma) {
    TextRegion region;
    region.glyphHeight = 32;
    region.glyphs = {{830, 394, 16, 38}, {856, 394, 29, 38}, comma};
    region.glyphs.insert(region.glyphs.end(), beyondComma.begin(), beyondComma.end());
    for (const auto& g : region.glyphs) region.box = region.box.united(g);
    return region;
}

const PixelRect lowComma{900, 422, 10, 15}, topMark{900, 400, 10, 15}, geresh{913, 400, 10, 16}, gimel{922, 400, 19, 32};

// The letter and its geresh come out of the number whether the comma's box was stretched over
// them or they were read as a figure; figures after the comma, a letter without its geresh, or a
// mark at the top of the line (a quote, not a comma) leave the number.
TEST(HebrewLettersInNumbersTest, TakesTheLetterAndItsGereshOutOfTheNumber) {
    struct Case {
        const char* name;
        PixelRect comma;
        std::vector<PixelRect> beyond;
        std::vector<testing::BoxedSymbol> read;
        std::string expected;  // the line after the split; empty: nothing found
    };
    const Case cases[] = {
        {"comma stretched", lowComma, {geresh, gimel}, {{",", {901, 400, 39, 36}}, {"1", {830, 394, 16, 38}}, {"4", {856, 394, 29, 38}}}, "\u05D2\u05F3, 14"},
        {"letter as a figure", lowComma, {geresh, gimel}, {{"1", {830, 394, 16, 38}}, {"4", {856, 394, 29, 38}}, {",", {901, 422, 9, 16}}, {"9", {914, 400, 27, 32}}},
         "\u05D2\u05F3, 14"},
        {"figures after the comma", lowComma, {{914, 394, 16, 38}, {934, 394, 20, 38}},
         {{"1", {830, 394, 16, 38}}, {"4", {856, 394, 29, 38}}, {",", {901, 422, 9, 16}}, {"0", {914, 394, 16, 38}}, {"4", {934, 394, 20, 38}}}, ""},
        {"no geresh", lowComma, {gimel}, {{"1", {830, 394, 16, 38}}, {"4", {856, 394, 29, 38}}, {",", {901, 422, 9, 16}}, {"9", {922, 400, 19, 32}}}, ""},
        {"mark at the top", topMark, {geresh, gimel}, {{",", {901, 400, 39, 36}}, {"1", {830, 394, 16, 38}}, {"4", {856, 394, 29, 38}}}, ""},
    };
    for (const auto& c : cases) {
        const TextRegion region = numeralLine(c.comma, c.beyond);
        std::vector<RecognizedWord> words{testing::boxedWord(c.read)};
        const auto found = HebrewLettersInNumbers::find(region, words);
        std::string line;
        if (found) {
            EXPECT_EQ(found->letter, gimel) << c.name;
            HebrewLettersInNumbers::split(words, *found, "\u05D2", 0.9f);
            for (const auto& w : words) line += (line.empty() ? "" : " ") + w.text;
        }
        EXPECT_EQ(line, c.expected) << c.name;
    }
}

// The region's glyphs may lose a geresh set apart from its letter; the line's own ink pieces
// still hold it, and are looked at only where the letter stands alone after the comma.
TEST(HebrewLettersInNumbersTest, LooksForAGereshTheGlyphsLostInTheLinesInk) {
    struct Case {
        const char* name;
        std::vector<PixelRect> pieces;  // beyond the comma, in the line's ink
        bool found;
    };
    const Case cases[] = {
        {"the geresh in the ink", {geresh, gimel}, true},
        {"no geresh in the ink either", {gimel}, false},
    };
    const std::vector<testing::BoxedSymbol> read = {{"1", {830, 394, 16, 38}}, {"4", {856, 394, 29, 38}}, {",", {901, 422, 9, 16}}, {"9", {922, 400, 19, 32}}};
    for (const auto& c : cases) {
        const TextRegion region = numeralLine(lowComma, {gimel});
        std::vector<RecognizedWord> words{testing::boxedWord(read)};
        int looked = 0;
        const auto found = HebrewLettersInNumbers::find(region, words, [&] {
            ++looked;
            return numeralLine(lowComma, c.pieces).glyphs;
        });
        EXPECT_EQ(found.has_value(), c.found) << c.name;
        EXPECT_EQ(looked, 1) << c.name;
        if (!found) continue;
        HebrewLettersInNumbers::split(words, *found, "\u05D2", 0.9f);
        ASSERT_EQ(words.size(), 2u) << c.name;
        EXPECT_EQ(words[0].text + " " + words[1].text, "\u05D2\u05F3, 14") << c.name;
    }
    // A letter with its geresh in the glyphs reads no ink.
    const TextRegion whole = numeralLine(lowComma, {geresh, gimel});
    const std::vector<RecognizedWord> words{testing::boxedWord(read)};
    EXPECT_TRUE(HebrewLettersInNumbers::find(whole, words, [] {
                    ADD_FAILURE() << "ink read";
                    return std::vector<PixelRect>{};
                }).has_value());
}

} // namespace
} // namespace kelvora::hebrew_letters_in_numbers_test
