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
// when set: a lone sign's box spans the word's ink); the line read again with Latin barred gives
// `barred` from `barredAt`, "الشحن" the same both times.
struct AngleCase {
    const char* name;
    std::string read;
    int readWidth;
    std::string barred;
    int barredAt;
    float barredConfidence;
    std::string expected;
};

void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

class ArabicAngleSignsTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(ArabicAngleSignsTest, TakesTheKnownWordOverTheSign) {
    const auto& c = GetParam();
    const std::set<std::string> known{until, charging, "\u0648\u0648"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    std::vector<RecognizedWord> line{testing::spelledWord(c.read, 100), testing::spelledWord(charging, 200)};
    if (c.readWidth > 0) line[0].box.width = c.readWidth;
    const std::vector<RecognizedWord> barred{testing::spelledWord(c.barred, c.barredAt, c.barredConfidence),
                                             testing::spelledWord(charging, 200)};
    EXPECT_EQ(ArabicAngleSigns::mayHoldLetterHeads(line), c.read.find_first_of("<>") != std::string::npos);
    ArabicAngleSigns::takeKnownWords(line, barred, isWord);
    EXPECT_EQ(testing::labelText(line, "|"), c.expected + "|" + charging);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, ArabicAngleSignsTest,
    ::testing::Values(
        AngleCase{"headReadAsSign", "i>", 0, until, 100, 0.9f, until},
        AngleCase{"signAlone", ">", 46, until, 100, 0.9f, until},
        // A word the engine read without a sign stays, however the barred reading goes.
        AngleCase{"noSignStays", "ii", 0, until, 100, 0.9f, "ii"},
        // The barred word must be the same ink, sure and known.
        AngleCase{"scrapOfTheInkStays", "d2a>", 0, "\u0648\u0648", 100, 0.9f, "d2a>"},
        AngleCase{"wordElsewhereStays", "i>", 0, until, 140, 0.9f, "i>"},
        AngleCase{"doubtedStays", "i>", 0, until, 100, 0.3f, "i>"},
        AngleCase{"unknownStays", "i>", 0, "\u062D\u062A\u0627", 100, 0.9f, "i>"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace arabicAngleSignsTest
} // namespace kelvora
