#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicAngleSigns.h"

namespace kelvora {
namespace arabicAngleSignsTest {

const std::string until = "\u062D\u062A\u0649", charging = "\u0627\u0644\u0634\u062D\u0646";

// "الشحن حتى" as the engine read it, "حتى" as `read` from x = 100 (its box `readWidth` wide
// when set: a lone sign's box spans the word's ink), and `then`, when set, as a word as wide
// right beside it; the line read again with Latin barred gives `barred` from `barredAt`,
// "الشحن" the same both times. `holdsSign`: whether the reading is worth reading again.
struct AngleCase {
    const char* name;
    std::string read;
    int readWidth;
    std::string barred;
    int barredAt;
    float barredConfidence;
    bool holdsSign;
    std::string expected;
    std::string then = "";
};

void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

class ArabicAngleSignsTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(ArabicAngleSignsTest, TakesTheKnownWordOverTheSign) {
    const auto& c = GetParam();
    const std::set<std::string> known{until, charging, "\u0648\u0648"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    std::vector<RecognizedWord> line{testing::spelledWord(c.read, 100), testing::spelledWord(charging, 200)};
    if (c.readWidth > 0) line[0].box.width = c.readWidth;
    if (!c.then.empty()) {
        line.insert(line.begin() + 1, testing::spelledWord(c.then, line[0].box.right()));
        line[1].box.width = line[0].box.width;
    }
    const std::vector<RecognizedWord> barred{testing::spelledWord(c.barred, c.barredAt, c.barredConfidence),
                                             testing::spelledWord(charging, 200)};
    EXPECT_EQ(ArabicAngleSigns::mayHoldLetterHeads(line), c.holdsSign);
    ArabicAngleSigns::takeKnownWords(line, barred, isWord);
    EXPECT_EQ(testing::labelText(line, "|"), c.expected + "|" + charging);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, ArabicAngleSignsTest,
    ::testing::Values(
        AngleCase{"headReadAsSign", "i>", 0, until, 100, 0.9f, true, until},
        AngleCase{"signAlone", ">", 46, until, 100, 0.9f, true, until},
        // Two signs each over half the word's ink: the word is taken once.
        AngleCase{"twoSignsTakeTheWordOnce", ">", 23, until, 100, 0.9f, true, until + "|<", "<"},
        // A word the engine read without a sign stays, however the barred reading goes.
        AngleCase{"noSignStays", "ii", 0, until, 100, 0.9f, false, "ii"},
        // The barred word must be the same ink, sure and known.
        AngleCase{"scrapOfTheInkStays", "d2a>", 0, "\u0648\u0648", 100, 0.9f, true, "d2a>"},
        AngleCase{"wordElsewhereStays", "i>", 0, until, 140, 0.9f, true, "i>"},
        AngleCase{"doubtedStays", "i>", 0, until, 100, 0.3f, true, "i>"},
        AngleCase{"unknownStays", "i>", 0, "\u062D\u062A\u0627", 100, 0.9f, true, "i>"}),
    [](const auto& info) { return std::string(info.param.name); });

const std::string friday = "\u062C\u0645\u0639\u0629";

// "جمعة الشحن" read with `read` over "جمعة" (62 px from x = 100, `readWidth` when set); the line
// read again at small type gives `smaller` from `smallerAt`, `smallerWidth` wide when set, doubted.
struct SmallerCase {
    const char* name;
    std::string read;
    std::string smaller;
    int smallerAt;
    int smallerWidth;
    std::string expected;
    int readWidth = 62;
};

void PrintTo(const SmallerCase& c, std::ostream* os) { *os << c.name; }

class ArabicAngleSignsSmallerTest : public ::testing::TestWithParam<SmallerCase> {};

TEST_P(ArabicAngleSignsSmallerTest, TakesTheWholeWordReadSmaller) {
    const auto& c = GetParam();
    const std::set<std::string> known{friday, charging, "\u0648\u0648"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    std::vector<RecognizedWord> line{testing::spelledWord(c.read, 100), testing::spelledWord(charging, 200)};
    line[0].box.width = c.readWidth;
    std::vector<RecognizedWord> smaller{testing::spelledWord(c.smaller, c.smallerAt, 0.1f)};
    if (c.smallerWidth >= 0) smaller[0].box.width = c.smallerWidth;
    ArabicAngleSigns::takeWordsReadSmaller(line, smaller, isWord);
    EXPECT_EQ(testing::labelText(line, "|"), c.expected + "|" + charging);
}

INSTANTIATE_TEST_SUITE_P(
    DisplayType, ArabicAngleSignsSmallerTest,
    ::testing::Values(
        SmallerCase{"wordReadAsLatin", "d2a>", friday, 100, -1, friday},
        SmallerCase{"slightlyNarrower", "d2a>", friday, 104, 56, friday},
        // Only the whole ink read as one known word of letters.
        SmallerCase{"scrapOfTheInkStays", "d2a>", "\u0648\u0648", 100, -1, "d2a>"},
        SmallerCase{"wordReachingPastStays", "d2a>", friday, 100, 120, "d2a>"},
        SmallerCase{"unknownStays", "d2a>", "\u062C\u0645\u0639", 100, -1, "d2a>"},
        // Boxes with no width cover no ink: the known word lies nowhere near the sign.
        SmallerCase{"boxesWithoutWidthStay", "d2a>", friday, 400, 0, "d2a>", 0},
        // A sign word with no Latin letter, or with Arabic ones, is not a word read as Latin.
        SmallerCase{"signAloneStays", ">", friday, 100, -1, ">"},
        SmallerCase{"arabicLettersStay", "\u062D\u062A>", friday, 100, -1, "\u062D\u062A>"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace arabicAngleSignsTest
} // namespace kelvora
