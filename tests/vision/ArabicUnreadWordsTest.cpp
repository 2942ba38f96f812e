#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/text/ArabicUnreadWords.h"

namespace kelvora {
namespace {

using testing::engineWord;

// "محطات شحن قريبة": three words of ink, right to left, glyphs 30 px tall.
const std::string mahattat = "\u0645\u062D\u0637\u0627\u062A", shahn = "\u0634\u062D\u0646",
                  qariba = "\u0642\u0631\u064A\u0628\u0629";
const PixelRect first{300, 10, 110, 30}, middle{200, 10, 70, 30}, last{100, 10, 78, 30};
const std::vector<PixelRect> lineInk{last, middle, first};

bool unreadWordsKnown(const std::string& w) { return std::set<std::string>{mahattat, shahn, qariba}.count(w) > 0; }

std::vector<std::string> textsOf(const std::vector<RecognizedWord>& words) {
    std::vector<std::string> texts;
    for (const auto& w : words) texts.push_back(w.text);
    return texts;
}

// Only ink left unread as wide as a short word calls for the raw reading: a word's box a few
// columns short of its glyph does not.
TEST(ArabicUnreadWords, TellsAWordLeftUnread) {
    const RecognizedWord a = engineWord({{mahattat, first}}, 0.9f), c = engineWord({{qariba, last}}, 0.9f);
    const RecognizedWord b = engineWord({{shahn, {205, 10, 60, 30}}}, 0.9f);
    EXPECT_TRUE(ArabicUnreadWords::leaveWordUnread({a, c}, lineInk, 30));
    EXPECT_FALSE(ArabicUnreadWords::leaveWordUnread({a, b, c}, lineInk, 30));
    EXPECT_FALSE(ArabicUnreadWords::leaveWordUnread({}, lineInk, 30));
    EXPECT_FALSE(ArabicUnreadWords::leaveWordUnread({a}, {}, 30));
}

struct UnreadWordCase {
    const char* name;
    std::string rawText;
    PixelRect rawBox;
    float confidence;
    std::vector<std::string> expected;
};

void PrintTo(const UnreadWordCase& c, std::ostream* os) { *os << c.name; }

class ArabicUnreadWordsTest : public ::testing::TestWithParam<UnreadWordCase> {};

// The raw reading's word goes in its place in the line only where it is a sure known Arabic
// word over the unread ink.
TEST_P(ArabicUnreadWordsTest, TakesSureKnownWordsOverUnreadInk) {
    const auto& c = GetParam();
    std::vector<RecognizedWord> words{engineWord({{mahattat, first}}, 0.9f), engineWord({{qariba, last}}, 0.9f)};
    const std::vector<RecognizedWord> raw{engineWord({{mahattat, {298, 0, 114, 50}}}, 0.9f),
                                          engineWord({{c.rawText, c.rawBox}}, c.confidence)};
    const bool taken = ArabicUnreadWords::takeSureWords(words, raw, lineInk, 30, unreadWordsKnown);
    EXPECT_EQ(textsOf(words), c.expected);
    EXPECT_EQ(taken, c.expected.size() == 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArabicUnreadWordsTest,
    ::testing::Values(UnreadWordCase{"sureKnownWord", shahn, {203, 0, 66, 50}, 0.92f, {mahattat, shahn, qariba}},
                      UnreadWordCase{"doubted", shahn, {203, 0, 66, 50}, 0.6f, {mahattat, qariba}},
                      UnreadWordCase{"unknown", "\u0634\u062D\u062D", {203, 0, 66, 50}, 0.92f, {mahattat, qariba}},
                      UnreadWordCase{"latin", "aud", {203, 0, 66, 50}, 0.92f, {mahattat, qariba}},
                      UnreadWordCase{"overAReadWord", qariba, {110, 0, 90, 50}, 0.92f, {mahattat, qariba}},
                      UnreadWordCase{"overNoInk", shahn, {420, 0, 60, 50}, 0.92f, {mahattat, qariba}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PartlyReadCase {
    const char* name;
    PixelRect keptBox;   // the first reading's "لات" over the left of "محطات"
    std::string rawText;  // the raw reading over the whole word
    std::vector<std::string> expected;
};

void PrintTo(const PartlyReadCase& c, std::ostream* os) { *os << c.name; }

class ArabicPartlyReadWordsTest : public ::testing::TestWithParam<PartlyReadCase> {};

// A word read only in part gives way to the raw reading's whole word over it, where the rest of
// its ink went unread and the first reading's word lies inside it.
TEST_P(ArabicPartlyReadWordsTest, ReplacesAWordReadInPart) {
    const auto& c = GetParam();
    const std::string lat = "\u0644\u0627\u062A";
    std::vector<RecognizedWord> words{engineWord({{lat, c.keptBox}}, 0.96f), engineWord({{shahn, middle}}, 0.9f),
                                      engineWord({{qariba, last}}, 0.9f)};
    const std::vector<RecognizedWord> raw{engineWord({{c.rawText, {298, 0, 114, 50}}}, 0.91f)};
    ArabicUnreadWords::takeSureWords(words, raw, lineInk, 30, unreadWordsKnown);
    EXPECT_EQ(textsOf(words), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArabicPartlyReadWordsTest,
    ::testing::Values(PartlyReadCase{"lastLettersRead", {300, 10, 60, 30}, mahattat, {mahattat, shahn, qariba}},
                      PartlyReadCase{"tooLittleLeftUnread", {300, 10, 95, 30}, mahattat, {"\u0644\u0627\u062A", shahn, qariba}},
                      PartlyReadCase{"keptWordReachesOut", {250, 10, 100, 30}, mahattat, {"\u0644\u0627\u062A", shahn, qariba}},
                      PartlyReadCase{"rawWordNoLonger", {300, 10, 60, 30}, shahn, {"\u0644\u0627\u062A", shahn, qariba}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvora
