#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/text/ArabicWords.h"

namespace kelvora {
namespace {

using testing::engineWord;
using testing::fixtureGray;

ArabicWords::Dictionary dictionary(std::set<std::string> words) {
    return [words = std::move(words)](const std::string& w) { return words.count(w) > 0; };
}

// Words as the engine read them on the fixtures, their symbols' boxes as it gave them.
RecognizedWord hamzaOverBareAlif() {
    return engineWord({{"\u0623", {1013, 429, 4, 31}}, {"\u0633", {958, 444, 49, 30}}, {"\u0645", {954, 425, 24, 53}}});
}
const std::string bareAlifWord = "\u0627\u0633\u0645";
const std::string hamzaAlifWord = "\u0623\u0633\u0645";

struct HamzaCase {
    const char* name;
    const char* file;
    RecognizedWord read;
    std::set<std::string> known;
    std::string expected;
};

void PrintTo(const HamzaCase& c, std::ostream* os) { *os << c.name; }

class ArabicHamzaTest : public ::testing::TestWithParam<HamzaCase> {};

// A hamza stays on an alif where the ink shows it over or under the stroke, whatever the
// dictionary says; where the ink shows none it goes, unless the dictionary knows the word only
// with it.
TEST_P(ArabicHamzaTest, KeepsTheHamzaTheInkShows) {
    const auto& c = GetParam();
    const auto gray = fixtureGray(c.file);
    std::vector<RecognizedWord> label{c.read};
    ArabicWords::dropUnseenHamzas(label, gray.get(), dictionary(c.known));
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hamzas, ArabicHamzaTest,
    ::testing::Values(
        HamzaCase{"noInkOverTheAlif", "ar_signin.png", hamzaOverBareAlif(), {bareAlifWord, hamzaAlifWord}, bareAlifWord},
        HamzaCase{"onlyTheHamzaFormKnown", "ar_signin.png", hamzaOverBareAlif(), {hamzaAlifWord}, hamzaAlifWord},
        // Hamza under the first alif of a caption on a filled button.
        HamzaCase{"hamzaUnderAnAlifAlone", "ar_signin.png",
                  engineWord({{"\u0625", {157, 913, 5, 33}}, {"\u0639", {128, 913, 25, 25}}, {"\u0627", {122, 913, 17, 33}},
                        {"\u062F", {111, 923, 13, 15}}, {"\u0629", {96, 916, 12, 22}}}),
                  {"\u0627\u0639\u0627\u062F\u0629"}, "\u0625\u0639\u0627\u062F\u0629"},
        // Under an alif joined to the beh before it, light text on a dark screen.
        HamzaCase{"hamzaUnderAJoinedAlif", "ar_notify.png",
                  engineWord({{"\u0628", {677, 1035, 21, 41}}, {"\u0625", {655, 1048, 16, 27}}, {"\u0631", {647, 1035, 17, 43}},
                        {"\u0633", {615, 1035, 39, 31}}, {"\u0627", {613, 1035, 18, 43}}, {"\u0644", {585, 1035, 22, 43}}}),
                  {"\u0628\u0627\u0631\u0633\u0627\u0644"}, "\u0628\u0625\u0631\u0633\u0627\u0644"}),
    [](const auto& info) { return std::string(info.param.name); });

// The grey value "عربي" of the sign-in screen: its ink, and the engine's reading with Latin
// barred, where both dots of a letter and the letters' dots are taken for others.
const PixelRect greyValue{51, 1073, 94, 55};
RecognizedWord greyValueRead(float confidence = 0.17f) {
    return engineWord({{"\u0639", {112, 1084, 22, 25}}, {"\u0632", {100, 1090, 14, 25}}, {"\u0646", {83, 1090, 18, 20}},
                 {"\u064A", {63, 1090, 22, 27}}},
                confidence);
}
const std::string greyValueText = "\u0639\u0631\u0628\u064A";
const std::string otherMend = "\u0639\u0632\u062A\u064A";  // one dot change away, other dots

struct DotsCase {
    const char* name;
    std::vector<RecognizedWord> read;
    std::set<std::string> known;
    std::optional<std::vector<std::string>> expected;
};

void PrintTo(const DotsCase& c, std::ostream* os) { *os << c.name; }

class ArabicDotsTest : public ::testing::TestWithParam<DotsCase> {};

// An unknown word is mended to a dictionary word only where the dots the ink shows over and
// under the line agree with the mended letters.
TEST_P(ArabicDotsTest, MendsToTheWordTheDotsShow) {
    const auto& c = GetParam();
    const auto gray = fixtureGray("ar_signin.png");
    const auto ink = ArabicIndicDigits::marks(gray.get(), greyValue);
    const auto mended = ArabicWords::mendedByDots(c.read, ink, 30, dictionary(c.known));
    if (!c.expected) {
        EXPECT_FALSE(mended) << mended->front().text;
        return;
    }
    ASSERT_TRUE(mended);
    std::vector<std::string> texts;
    for (const auto& w : *mended) texts.push_back(w.text);
    EXPECT_EQ(texts, *c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dots, ArabicDotsTest,
    ::testing::Values(
        // Two changes that match the ink win over one change that does not.
        DotsCase{"twoChangesTheInkShows", {greyValueRead()}, {greyValueText, otherMend},
                 std::vector<std::string>{greyValueText}},
        DotsCase{"onlyAMendTheInkDenies", {greyValueRead()}, {otherMend}, std::nullopt},
        DotsCase{"nothingKnown", {greyValueRead()}, {}, std::nullopt},
        // The line's dots check one mend only.
        DotsCase{"twoUnknownWords", {greyValueRead(), greyValueRead()}, {greyValueText}, std::nullopt},
        DotsCase{"noArabicLetter", {engineWord({{"w", {63, 1084, 33, 32}}, {"e", {97, 1084, 37, 23}}})}, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct InkCase {
    const char* name;
    const char* file;
    PixelRect area;
    double glyphHeight;
    bool arabic;
};

void PrintTo(const InkCase& c, std::ostream* os) { *os << c.name; }

class ArabicInkTest : public ::testing::TestWithParam<InkCase> {};

// Arabic ink has dots wholly under its baseline; Latin lines, with descenders and dots over
// their letters, have none.
TEST_P(ArabicInkTest, TellsArabicInkByItsDots) {
    const auto& c = GetParam();
    const auto gray = fixtureGray(c.file);
    EXPECT_EQ(ArabicWords::looksArabic(ArabicIndicDigits::marks(gray.get(), c.area), c.glyphHeight), c.arabic);
}

INSTANTIATE_TEST_SUITE_P(
    Ink, ArabicInkTest,
    ::testing::Values(InkCase{"greyArabicValue", "ar_signin.png", greyValue, 30, true},
                      InkCase{"arabicLabel", "ar_signin.png", {896, 739, 136, 72}, 42, true},
                      InkCase{"latinWithDescenders", "status_bar_battery.png", {50, 960, 360, 66}, 33, false},
                      InkCase{"latinWithDotsOver", "status_bar_battery.png", {50, 1132, 410, 64}, 27, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct MisreadCase {
    const char* name;
    std::vector<RecognizedWord> read;
    bool mayBeArabic;
};

void PrintTo(const MisreadCase& c, std::ostream* os) { *os << c.name; }

class ArabicMisreadTest : public ::testing::TestWithParam<MisreadCase> {};

TEST_P(ArabicMisreadTest, FlagsDoubtedLatinLetters) {
    const auto& c = GetParam();
    EXPECT_EQ(ArabicWords::mayBeMisreadArabic(c.read), c.mayBeArabic);
}

INSTANTIATE_TEST_SUITE_P(
    Misread, ArabicMisreadTest,
    ::testing::Values(MisreadCase{"doubtedLatin", {engineWord({{"w", {0, 0, 10, 10}}, {"e", {10, 0, 10, 10}}}, 0.57f)}, true},
                      MisreadCase{"sureLatin", {engineWord({{"O", {0, 0, 10, 10}}, {"K", {10, 0, 10, 10}}}, 0.93f)}, false},
                      MisreadCase{"withArabic",
                                  {engineWord({{"w", {0, 0, 10, 10}}}, 0.5f), engineWord({{"\u0645", {20, 0, 10, 10}}}, 0.9f)},
                                  false},
                      MisreadCase{"withDigits", {engineWord({{"I", {0, 0, 10, 10}}, {"7", {10, 0, 10, 10}}}, 0.5f)}, false},
                      MisreadCase{"nothing", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

RecognizedWord number(const std::string& digits, const PixelRect& box) { return engineWord({{digits, box}}); }

struct BesideCase {
    const char* name;
    std::vector<PixelRect> glyphs;
    std::vector<RecognizedWord> words;
    std::vector<PixelRect> expected;  // the regions' boxes
};

void PrintTo(const BesideCase& c, std::ostream* os) { *os << c.name; }

class ArabicBesideNumbersTest : public ::testing::TestWithParam<BesideCase> {};

TEST_P(ArabicBesideNumbersTest, FindsTheLettersLeftOut) {
    const auto& c = GetParam();
    TextRegion region;
    region.glyphs = c.glyphs;
    for (const auto& g : c.glyphs) region.box = region.box.united(g);
    region.glyphHeight = 30;
    std::vector<PixelRect> boxes;
    for (const auto& r : ArabicWords::unreadBesideNumbers(region, c.words)) {
        boxes.push_back(r.box);
        EXPECT_EQ(r.glyphHeight, 30);
    }
    EXPECT_EQ(boxes, c.expected);
}

// A year, a month and a day as the Kufi order screen draws them, right to left.
const std::vector<PixelRect> dateGlyphs{{61, 577, 70, 30},  {150, 580, 20, 30}, {172, 585, 30, 25},
                                        {205, 578, 40, 32}, {265, 577, 4, 27},  {273, 577, 19, 27}};
const RecognizedWord year = number("\u0662\u0660\u0662\u0665", {61, 577, 70, 30});
const RecognizedWord day = number("\u0661\u0667", {265, 577, 27, 27});

INSTANTIATE_TEST_SUITE_P(
    Beside, ArabicBesideNumbersTest,
    ::testing::Values(
        BesideCase{"monthBetweenNumbers", dateGlyphs, {year, day}, {{150, 578, 95, 32}}},
        BesideCase{"monthAfterANumber", dateGlyphs, {day}, {{61, 577, 184, 33}}},
        BesideCase{"allRead", dateGlyphs, {year, engineWord({{"\u0645\u0627\u0631\u0633", {150, 578, 95, 32}}}), day}, {}},
        // Letters left out beside other letters are no number's.
        BesideCase{"besideLettersOnly", dateGlyphs, {engineWord({{"\u0644", {265, 577, 27, 27}}})}, {}},
        // A dot or a comma is no word.
        BesideCase{"narrowMark", {{61, 577, 70, 30}, {140, 600, 6, 6}}, {year}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PunctuationCase {
    const char* name;
    std::vector<std::pair<std::string, PixelRect>> read;  // one word's symbols, in reading order
    std::string expected;
};

void PrintTo(const PunctuationCase& c, std::ostream* os) { *os << c.name; }

class ArabicPunctuationTest : public ::testing::TestWithParam<PunctuationCase> {};

TEST_P(ArabicPunctuationTest, GivesArabicWordsTheirOwnMarks) {
    const auto& c = GetParam();
    std::vector<RecognizedWord> words{engineWord(c.read)};
    ArabicWords::restorePunctuation(words);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words.front().text, c.expected);
}

// "نعم," after an Arabic word is the Arabic comma; beside digits or Latin letters the mark stays.
INSTANTIATE_TEST_SUITE_P(
    Punctuation, ArabicPunctuationTest,
    ::testing::Values(
        PunctuationCase{"commaAfterArabic",
                        {{"\u0646", {60, 0, 10, 20}}, {"\u0639", {45, 0, 12, 20}}, {"\u0645", {30, 0, 12, 20}}, {",", {22, 10, 5, 10}}},
                        "\u0646\u0639\u0645\u060C"},
        PunctuationCase{"semicolonAndQuestion",
                        {{"\u0644", {40, 0, 8, 20}}, {"\u0645", {28, 0, 10, 20}}, {";", {20, 5, 5, 15}}, {"?", {10, 0, 8, 20}}},
                        "\u0644\u0645\u061B?"},
        PunctuationCase{"betweenDigits", {{"1", {0, 0, 8, 20}}, {",", {9, 12, 4, 10}}, {"2", {14, 0, 8, 20}}}, "1,2"},
        PunctuationCase{"afterLatin", {{"O", {0, 0, 10, 20}}, {"K", {10, 0, 10, 20}}, {"?", {20, 0, 8, 20}}}, "OK?"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvora
