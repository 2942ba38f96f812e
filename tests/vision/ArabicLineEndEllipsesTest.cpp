#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicLineEndEllipses.h"

namespace kelvora {
namespace {
namespace arabicLineEndEllipsesTest {

using testing::engineWord;
using testing::lettersAcross;
using testing::wordTexts;

// "سارة تكتب…": the ellipsis's three dots on the left, then "تكتب" and "سارة", letters 25 px tall.
const std::string sara = "\u0633\u0627\u0631\u0629", taktub = "\u062A\u0643\u062A\u0628";
const PixelRect taktubInk{476, 606, 80, 29}, saraInk{566, 606, 66, 36};
const std::vector<PixelRect> wordsInk{taktubInk, {546, 610, 11, 5}, saraInk};

TextRegion lineWith(std::vector<PixelRect> dots) {
    TextRegion region;
    region.glyphHeight = 25;
    dots.insert(dots.end(), wordsInk.begin(), wordsInk.end());
    region.glyphs = dots;
    for (const auto& g : dots) region.box = region.box.united(g);
    return region;
}

const std::vector<PixelRect> baselineDots{{449, 627, 7, 7}, {459, 627, 7, 7}, {468, 627, 7, 7}};

const auto known = testing::knowing({sara, taktub});

struct DotsCase {
    const char* name;
    std::vector<PixelRect> dots;
    bool found;
};

void PrintTo(const DotsCase& c, std::ostream* os) { *os << c.name; }

class ArabicLineEndEllipsesDots : public ::testing::TestWithParam<DotsCase> {};

// Only a row of three like dots low on the line, left of all its other ink, closes it.
TEST_P(ArabicLineEndEllipsesDots, TellsTheDotsClosingTheLine) {
    const auto& c = GetParam();
    const auto dots = ArabicLineEndEllipses::closingDots(lineWith(c.dots));
    ASSERT_EQ(dots.has_value(), c.found);
    if (c.found) {
        EXPECT_EQ(*dots, (PixelRect{449, 627, 26, 7}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArabicLineEndEllipsesDots,
    ::testing::Values(DotsCase{"onTheBaseline", baselineDots, true},
                      DotsCase{"overTheLetters", {{449, 608, 7, 7}, {459, 608, 7, 7}, {468, 608, 7, 7}}, false},
                      DotsCase{"ofTwoSizes", {{447, 627, 7, 7}, {456, 622, 12, 12}, {469, 627, 7, 7}}, false},
                      DotsCase{"twoDots", {{459, 627, 7, 7}, {468, 627, 7, 7}}, false},
                      DotsCase{"underTheWord", {{449, 627, 7, 7}, {459, 627, 7, 7}, {478, 627, 7, 7}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RereadCase {
    const char* name;
    std::vector<RecognizedWord> first;   // the line as read with the dots
    std::vector<RecognizedWord> again;   // the line read without them
    std::vector<std::string> expected;
};

void PrintTo(const RereadCase& c, std::ostream* os) { *os << c.name; }

class ArabicLineEndEllipsesReread : public ::testing::TestWithParam<RereadCase> {};

const RecognizedWord saraRead = lettersAcross(sara, saraInk, 0.92f), taktubRead = lettersAcross(taktub, taktubInk, 0.92f);

// The reading without the dots is taken only as known Arabic words reading no fewer letters, the
// ellipsis closing its leftmost word; a reading holding the dots already is left to other mends.
TEST_P(ArabicLineEndEllipsesReread, ReadsTheLineWithoutItsDots) {
    const auto& c = GetParam();
    auto words = c.first;
    std::size_t glyphsRead = 0;
    const bool taken = ArabicLineEndEllipses::readWithoutDots(words, lineWith(baselineDots), known, [&](const TextRegion& part) {
        glyphsRead = part.glyphs.size();
        return c.again;
    });
    EXPECT_EQ(wordTexts(words), c.expected);
    EXPECT_EQ(taken, c.expected != wordTexts(c.first));
    if (taken) {
        EXPECT_EQ(glyphsRead, wordsInk.size());
        EXPECT_EQ(words.back().box.x, 449);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArabicLineEndEllipsesReread,
    ::testing::Values(
        RereadCase{"wordReadAsLatin", {engineWord({{"LSS", {450, 606, 106, 36}}}, 0.55f), saraRead},
                   {saraRead, taktubRead}, {sara, taktub + "\u2026"}},
        RereadCase{"wordLeftOut", {saraRead}, {saraRead, taktubRead}, {sara, taktub + "\u2026"}},
        RereadCase{"ellipsisRead",
                   {saraRead, engineWord({{taktub, taktubInk}, {"\u2026", {449, 627, 26, 7}}}, 0.9f)},
                   {saraRead, taktubRead}, {sara, taktub + "\u2026"}},
        RereadCase{"unknownWord", {saraRead}, {saraRead, lettersAcross("\u062A\u0643\u0643\u0628", taktubInk, 0.9f)}, {sara}},
        RereadCase{"latinAgain", {saraRead}, {saraRead, lettersAcross("LSS", taktubInk, 0.9f)}, {sara}},
        RereadCase{"fewerLetters", {saraRead, taktubRead}, {saraRead}, {sara, taktub}}),
    [](const auto& info) { return std::string(info.param.name); });

// A letter's ink touching the dots (a column of them shared) is read again with the rest.
TEST(ArabicLineEndEllipsesTouching, ReadsTheInkTouchingTheDots) {
    auto region = lineWith(baselineDots);
    const PixelRect touching{474, 620, 6, 14};
    region.glyphs.push_back(touching);
    region.box = region.box.united(touching);
    ASSERT_TRUE(ArabicLineEndEllipses::closingDots(region).has_value());
    std::vector<PixelRect> read;
    auto words = std::vector<RecognizedWord>{saraRead};
    EXPECT_TRUE(ArabicLineEndEllipses::readWithoutDots(words, region, known, [&](const TextRegion& part) {
        read = part.glyphs;
        return std::vector<RecognizedWord>{saraRead, taktubRead};
    }));
    EXPECT_EQ(read.size(), wordsInk.size() + 1);
    EXPECT_NE(std::find(read.begin(), read.end(), touching), read.end());
}

} // namespace arabicLineEndEllipsesTest
} // namespace
} // namespace kelvora
