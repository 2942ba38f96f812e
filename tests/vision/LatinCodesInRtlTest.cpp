#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawnScreens.h"
#include "EngineWords.h"
#include "InkBlocks.h"
#include "testing/VisionFixtures.h"
#include "vision/text/LatinCodesInRtl.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

TEST(LatinCodesInRtlTest, ReadsAgainOnlyWordsOfLatinCodeCharacters) {
    struct Case {
        const char* word;
        bool worth;
    };
    const Case cases[] = {
        {"AK", true},        // capitals
        {"399", true},       // figures
        {")14", true},       // a capital mirrored into a bracket
        {"100%", true},
        {"5.8km", true},     // a unit after figures
        {"ee", false},       // lower case without a figure: junk over Arabic letters
        {"kWh", false},
        {"\u0661\u0665", false},             // Arabic-Indic figures
        {"\u00AB2024", false},               // a quote is read by the stages that know it
        {"\u0628\u062F\u0642\u0629", false},  // Arabic letters
        {".", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LatinCodesInRtl::worthReading(c.word), c.worth) << c.word;
}

TEST(LatinCodesInRtlTest, TakesTheLatinReadingWhereItKeepsEveryCharacterAndHoldsAFigure) {
    struct Case {
        const char* arabic;
        const char* latin;
        const char* expected;  // "" where the word stays as read
    };
    const Case cases[] = {
        {"AK", "4K", "4K"},        // a figure read as a capital of its shape
        {"AK", "4k", "4K"},        // ... a small capital read as lower case keeps its case
        {"58", "SA", "SA"},        // capitals read as figures
        {"209", "399", "399"},     // figures read as others
        {"4", "4G", "4G"},         // a capital lost after a figure
        {")14", "14C", "14C"},     // ... mirrored into a bracket
        {"100%", "100%", ""},      // read alike
        {"HDR", "HD", ""},         // a letter the Latin model lost
        {"1172", "172", ""},       // ... a figure
        {"7.4", "74", ""},         // ... a stop
        {"2284", "22A", ""},       // fewer characters
        {"HDR", "HOR", ""},        // no figure in either
        {"49", "do", ""},          // lower-case letters for figures: Arabic ink
        {"3", ".", ""},            // a figure for a stop
        {"1:70", "4:7\u00B0", ""},  // not Latin code characters
    };
    for (const auto& c : cases) EXPECT_EQ(LatinCodesInRtl::preferred(c.arabic, c.latin), c.expected) << c.arabic;
}

// Hebrew is written with Latin figures, which its model reads: the Latin reading adds what that
// model lost or tells a capital it took for a figure, and every figure read stands in its order.
TEST(LatinCodesInRtlTest, KeepsTheFiguresAModelOfLatinFiguresRead) {
    struct Case {
        const char* lineRead;
        const char* latin;
        const char* expected;  // "" where the word stays as read
    };
    const Case cases[] = {
        {"223", "22A", "22A"},     // a capital read as a figure
        {"4", "B4", "B4"},         // a capital lost
        {"1%", "100%", "100%"},    // figures lost
        {":2", "6:42", "6:42"},
        {"5.50", "5.90", ""},      // another figure in its place
        {"20%", "23%", ""},
        {"41", "14C", ""},         // the figures in another order
        {"4", "BA", ""},           // a figure gone
    };
    for (const auto& c : cases) EXPECT_EQ(LatinCodesInRtl::preferred(c.lineRead, c.latin, true), c.expected) << c.lineRead;
    // An Arabic line takes the Latin model's figures.
    EXPECT_EQ(LatinCodesInRtl::preferred("5.50", "5.90"), "5.90");
}

// Only a sure reading of one word stands, and only words worth it are read again.
TEST(LatinCodesInRtlTest, TakesOneSureWordOfTheLatinModel) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> latin;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"sure", {testing::pitchedWord("4k", 100, 0.8f)}, "4K"},
        {"unsure", {testing::pitchedWord("4K", 100, 0.5f)}, "AK"},
        {"twoWords", {testing::pitchedWord("4", 100, 0.9f), testing::pitchedWord("K", 130, 0.9f)}, "AK"},
        {"nothing", {}, "AK"},
    };
    for (const auto& c : cases) {
        auto code = testing::pitchedWord("AK", 100, 0.97f);
        code.line = 3;
        const auto arabic = testing::pitchedWord("\u0628\u062F\u0642\u0629", 200, 0.9f);
        std::vector<RecognizedWord> words{code, arabic};
        std::vector<std::string> asked;
        LatinCodesInRtl::mend(words, [&](const RecognizedWord& w) {
            asked.push_back(w.text);
            return c.latin;
        });
        EXPECT_EQ(asked, std::vector<std::string>{"AK"}) << c.name;
        ASSERT_EQ(words.size(), 2u) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(words[0].line, 3) << c.name;
        EXPECT_EQ(words[1].text, arabic.text) << c.name;
    }
}

// Latin capitals the Arabic model spelled with digits of both kinds ("SV" as "5١/"): the Latin
// model's sure reading stands where it is a code of capitals and figures; a number of one kind
// of digits is no such word.
TEST(LatinCodesInRtlTest, TakesACodeForAWordMixingArabicIndicAndLatinDigits) {
    struct Case {
        const char* name;
        const char* arabic;
        std::vector<RecognizedWord> latin;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"mixed", "5\u0661/", {testing::pitchedWord("SV", 100, 0.9f)}, "SV"},
        {"mixedWithFigures", "\u06612A", {testing::pitchedWord("22A", 100, 0.9f)}, "22A"},
        {"unsure", "5\u0661/", {testing::pitchedWord("SV", 100, 0.5f)}, "5\u0661/"},
        {"smallLetters", "5\u0661/", {testing::pitchedWord("sv", 100, 0.9f)}, "5\u0661/"},
        {"figuresOnly", "5\u0661/", {testing::pitchedWord("51", 100, 0.9f)}, "5\u0661/"},
        {"arabicIndicNumber", "\u0661\u0662", {testing::pitchedWord("IV", 100, 0.9f)}, "\u0661\u0662"},
        // A capital read as an Arabic letter tight on Latin figures ("22A" as "م22").
        {"letterForACapital", "\u064522", {testing::pitchedWord("22A", 100, 0.92f)}, "22A"},
        {"letterForACapitalUnsure", "\u064522", {testing::pitchedWord("22A", 100, 0.75f)}, "\u064522"},
        {"letterForACapitalOtherFigures", "\u064522", {testing::pitchedWord("23A", 100, 0.92f)}, "\u064522"},
    };
    for (const auto& c : cases) {
        auto code = testing::pitchedWord(c.arabic, 100, 0.88f);
        code.line = 3;
        std::vector<RecognizedWord> words{code};
        LatinCodesInRtl::mend(words, [&](const RecognizedWord&) { return c.latin; });
        ASSERT_EQ(words.size(), 1u) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(words[0].line, 3) << c.name;
    }
}

// The flight code of a semibold sans caption, which the Arabic model read as "5١/" and set after
// the figures.
TEST(LatinCodesInRtlTest, ReadsACodeSpelledWithDigitsOfBothKinds) {
    const testing::ScreenSpec spec{"latin-code-mixed-digits", {"ar-SA", "en-US"}, "light",
                                   {{"\u0627\u0644\u0631\u062D\u0644\u0629 SV 1172", "text", "noto-sans-arabic", 600, 50, 7, false}}};
    EXPECT_EQ(testing::linesRead(spec), "'\u0627\u0644\u0631\u062D\u0644\u0629 SV 1172' ");
}

// Kufi's round capital C read as the copyright sign, before or after the figure: the Latin
// model's reading stands where it spells the code with a C there; a copyright sign the Latin
// model reads as its own, or one with no figure beside it, stays.
TEST(LatinCodesInRtlTest, ReadsTheCopyrightSignOfACodeAsTheCapitalC) {
    struct Case {
        std::vector<std::pair<std::string, PixelRect>> arabic;
        const char* latin;
        const char* expected;
    };
    const PixelRect first{100, 10, 20, 30}, second{124, 10, 20, 30};
    const std::vector<Case> cases = {
        {{{"\u00A9", first}, {"7", second}}, "C7", "C7"},
        {{{"7", first}, {"\u00A9", second}}, "C7", "C7"},
        {{{"\u00A9", first}, {"7", second}}, "\u00A97", "\u00A97"},
        {{{"\u00A9", first}}, "C", "\u00A9"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{testing::engineWord(c.arabic, 0.9f)};
        const std::string read = words[0].text;
        LatinCodesInRtl::mend(words, [&](const RecognizedWord& w) {
            EXPECT_EQ(w.text, read);
            return std::vector<RecognizedWord>{testing::pitchedWord(c.latin, 100, 0.9f)};
        });
        ASSERT_EQ(words.size(), 1u) << read;
        EXPECT_EQ(words[0].text, c.expected) << read;
    }
}

// A number with its unit, alone on its line: the Latin model's reading of the whole line stands
// where it is a sure number and unit whose digits open the first reading's ("kWh" spelled as
// figures, as look-alikes or left out); Arabic letters, a reading of other figures, a code
// without a unit or an unsure unit leave the line as read.
TEST(LatinCodesInRtlTest, TakesANumberWithItsUnitReadWholeByTheLatinModel) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> arabic;
        std::vector<RecognizedWord> latin;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"lookAlikes", {testing::pitchedWord("3.2", 100, 0.9f), testing::pitchedWord("1G", 200, 0.6f)}, {testing::pitchedWord("3.2", 100, 0.95f), testing::pitchedWord("kWh", 200, 0.9f)}, true},
        {"unitAsFigures", {testing::pitchedWord("3.210", 100, 0.8f)}, {testing::pitchedWord("3.2", 100, 0.95f), testing::pitchedWord("kWh", 200, 0.9f)}, true},
        {"unitLeftOut", {testing::pitchedWord("5.8", 100, 0.9f)}, {testing::pitchedWord("5.8", 100, 0.95f), testing::pitchedWord("km", 200, 0.9f)}, true},
        {"pointLeftOut", {testing::pitchedWord("74", 100, 0.9f), testing::pitchedWord("kWh", 200, 0.9f)}, {testing::pitchedWord("7.4", 100, 0.9f), testing::pitchedWord("kWh", 200, 0.9f)}, true},
        {"same", {testing::pitchedWord("5.8", 100, 0.9f), testing::pitchedWord("km", 200, 0.9f)}, {testing::pitchedWord("5.8", 100, 0.95f), testing::pitchedWord("km", 200, 0.9f)}, false},
        {"otherFigures", {testing::pitchedWord("8", 100, 0.9f)}, {testing::pitchedWord("71", 100, 0.9f), testing::pitchedWord("km", 200, 0.9f)}, false},
        {"arabicLetters", {testing::pitchedWord("5.8", 100, 0.9f), testing::pitchedWord("\u0643\u0645", 200, 0.9f)}, {testing::pitchedWord("5.8", 100, 0.9f), testing::pitchedWord("km", 200, 0.9f)}, false},
        {"noUnit", {testing::pitchedWord("22A", 100, 0.9f)}, {testing::pitchedWord("22", 100, 0.9f), testing::pitchedWord("AB", 200, 0.9f)}, false},
        {"unsureUnit", {testing::pitchedWord("3.2", 100, 0.9f)}, {testing::pitchedWord("3.2", 100, 0.95f), testing::pitchedWord("kWh", 200, 0.5f)}, false},
        {"knownUnitLessSure", {testing::pitchedWord("3.210", 100, 0.6f)}, {testing::pitchedWord("3.2", 100, 0.7f), testing::pitchedWord("kWh", 200, 0.7f)}, true},
        {"otherUnitLessSure", {testing::pitchedWord("3.210", 100, 0.6f)}, {testing::pitchedWord("3.2", 100, 0.7f), testing::pitchedWord("kWz", 200, 0.7f)}, false},
        {"oneWord", {testing::pitchedWord("3.2", 100, 0.9f)}, {testing::pitchedWord("3.2kWh", 100, 0.95f)}, false},
        // The first reading's number, figure for figure, with a known unit: no assurance needed.
        {"sameNumberUnsure", {testing::pitchedWord("3.2", 100, 0.9f)}, {testing::pitchedWord("3.2", 100, 0.0f), testing::pitchedWord("kWh", 200, 0.0f)}, true},
        {"sameNumberUnitLessSure", {testing::pitchedWord("3.2", 100, 0.9f)}, {testing::pitchedWord("3.2", 100, 0.4f), testing::pitchedWord("kWh", 200, 0.2f)}, false},
        {"otherNumberUnsure", {testing::pitchedWord("3.210", 100, 0.9f)}, {testing::pitchedWord("3.2", 100, 0.3f), testing::pitchedWord("kWh", 200, 0.3f)}, false},
        {"sameNumberOtherUnitUnsure", {testing::pitchedWord("3.2", 100, 0.9f)}, {testing::pitchedWord("3.2", 100, 0.3f), testing::pitchedWord("kWz", 200, 0.3f)}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(LatinCodesInRtl::takesNumberWithUnit(c.arabic, c.latin), c.taken) << c.name;
    EXPECT_FALSE(LatinCodesInRtl::mayBeNumberWithUnit({}));
    EXPECT_FALSE(LatinCodesInRtl::mayBeNumberWithUnit({testing::pitchedWord("HD", 100, 0.9f)}));
}

// A number run into its unit by the Latin model comes apart at the unit's first letter, where the
// first reading lacks the unit.
TEST(LatinCodesInRtlTest, SetsAKnownUnitApartFromTheNumberItRunsInto) {
    struct Case {
        const char* latin;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"5.8km", {"5.8", "km"}},
        {"3.2kWh", {"3.2", "kWh"}},
        {"22A", {"22A"}},    // no known unit
        {"5.8", {"5.8"}},    // no unit at all
        {"km5", {"km5"}},    // no number first
        {"5.km", {"5.km"}},  // the number ends in no figure
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts;
        std::vector<RecognizedWord> apart = LatinCodesInRtl::withUnitApart({testing::pitchedWord("5.8", 100, 0.9f)}, {testing::pitchedWord(c.latin, 100, 0.9f)});
        for (const auto& w : apart) texts.push_back(w.text);
        EXPECT_EQ(texts, c.expected) << c.latin;
        if (apart.size() == 2) {
            EXPECT_LE(apart[0].box.right(), apart[1].box.x) << c.latin;
        }
    }
    EXPECT_EQ(LatinCodesInRtl::withUnitApart({testing::pitchedWord("5.8", 100, 0.9f)}, {testing::pitchedWord("5.8", 100, 0.9f), testing::pitchedWord("km", 200, 0.9f)}).size(), 2u);
    // Where the first reading holds the unit's letters, the Latin model adds no unit.
    EXPECT_EQ(LatinCodesInRtl::withUnitApart({testing::pitchedWord("74kWh", 100, 0.9f)}, {testing::pitchedWord("74kWh", 100, 0.9f)}).size(), 1u);
}

// A one with a long flag ("+1" in Kufi and Naskh) the Latin model reads as a four or a seven: the
// ink of a narrow flagged stem keeps the one; a seven's bar along the top does not.
TEST(LatinCodesInRtlTest, KeepsAFlaggedOneTheLatinModelTookForAnotherFigure) {
    // A plus 20 px across, then the figure 30 px tall from y = 10 at x = 130.
    const std::vector<PixelRect> plus = {{100, 23, 20, 4}, {108, 15, 4, 20}};
    std::vector<PixelRect> flaggedOne = {{138, 10, 6, 30}};
    for (int y = 10; y <= 18; ++y) flaggedOne.push_back({138 - (y - 10), y, 3, 1});
    const std::vector<PixelRect> seven = {{126, 10, 18, 4}, {138, 10, 6, 30}};
    struct Case {
        const char* name;
        std::vector<PixelRect> figure;
        const char* latin;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"flaggedOneReadAsFour", flaggedOne, "+4", "+1"},
        {"flaggedOneReadAsSeven", flaggedOne, "+7", "+1"},
        {"sevenReadAsSeven", seven, "+7", "+7"},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> marks = plus;
        marks.insert(marks.end(), c.figure.begin(), c.figure.end());
        const PixPtr pix = testing::inkBlocks(180, 50, marks);
        std::vector<RecognizedWord> words{testing::engineWord({{"+", {100, 15, 20, 20}}, {"1", {126, 10, 18, 30}}}, 0.9f)};
        const auto latin = testing::engineWord({{"+", {100, 15, 20, 20}}, {&c.latin[1], {126, 10, 18, 30}}}, 0.9f);
        LatinCodesInRtl::mend(words, [&](const RecognizedWord&) { return std::vector<RecognizedWord>{latin}; }, pix.get());
        ASSERT_EQ(words.size(), 1u) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

// A capital the Arabic model mirrored into a bracket leaves the Latin model unsure too: its
// reading stands at a lower confidence where it only puts a capital in the bracket's stead. A
// code's closing capital spelled as a sign and figures (":146") gives way to the Latin model's
// code where its figures begin the first reading's.
TEST(LatinCodesInRtlTest, TakesACapitalTheArabicModelMirroredOrSpelledAsASign) {
    struct Case {
        const char* arabic;
        const char* latin;
        float confidence;
        const char* expected;
    };
    const Case cases[] = {
        {")14", "14C", 0.55f, "14C"},
        {"(22", "22A", 0.55f, "22A"},
        {")14", "14C", 0.45f, ")14"},  // too unsure all the same
        {")14", "17C", 0.55f, ")14"},  // the figures disagree
        {")14", "14c", 0.55f, ")14"},  // no capital
        {"AK", "4K", 0.55f, "AK"},     // no bracket: the usual confidence holds
        {":146", "14C", 0.9f, "14C"},
        {":1460", "14C", 0.9f, "14C"},
        {":)14", "14C", 0.9f, "14C"},
        {"1460", "14C", 0.9f, "1460"},      // no sign: a number
        {":146", "16C", 0.9f, ":146"},      // other figures
        {":14689", "14C", 0.9f, ":14689"},  // more figures than a capital's strokes
        {":146", "1C4", 0.9f, ":146"},      // the capital inside the code
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{testing::pitchedWord(c.arabic, 100, 0.9f), testing::pitchedWord("\u0627\u0644\u0645\u0642\u0639\u062F", 200, 0.9f)};
        LatinCodesInRtl::mend(words, [&](const RecognizedWord&) { return std::vector<RecognizedWord>{testing::pitchedWord(c.latin, 100, c.confidence)}; });
        ASSERT_EQ(words.size(), 2u) << c.arabic << " " << c.latin;
        EXPECT_EQ(words[0].text, c.expected) << c.arabic << " " << c.latin << " " << c.confidence;
    }
}

// The Arabic model spells a capital as two glyphs ("22A" as "2284", "22/4"): the Latin model's
// capital over both their boxes stands, where the rest reads alike.
TEST(LatinCodesInRtlTest, TakesACapitalTheArabicModelSplitInTwo) {
    using testing::engineWord;
    auto latin = [](const char* last, PixelRect box) {
        return engineWord({{"2", {100, 10, 20, 30}}, {"2", {124, 10, 20, 30}}, {last, box}}, 0.9f);
    };
    struct Case {
        const char* name;
        const char* arabic;
        RecognizedWord latin;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"overBoth", "2284", latin("A", {148, 10, 44, 30}), "22A"},
        {"overASlash", "22/4", latin("A", {148, 10, 44, 30}), "22A"},
        {"overOneOnly", "2284", latin("A", {148, 10, 20, 30}), "2284"},
        {"aDigit", "2284", latin("8", {148, 10, 44, 30}), "2284"},
        {"overAStop", "22.4", latin("A", {148, 10, 44, 30}), "22.4"},  // "7.4" is no "7A"
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{testing::pitchedWord(c.arabic, 100, 0.9f)};
        LatinCodesInRtl::mend(words, [&](const RecognizedWord&) { return std::vector<RecognizedWord>{c.latin}; });
        ASSERT_EQ(words.size(), 1u) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

// A caption that ends in a Latin code, small as captions are: the Arabic model reads "4K" as "AK".
TEST(LatinCodesInRtlTest, ReadsTheFigureOfACodeInAnArabicCaption) {
    const std::string caption = "\u0645\u062A\u0648\u0641\u0631 \u0628\u062F\u0642\u0629 4K HDR";
    for (const char* face : {"noto-sans-arabic", "noto-naskh-arabic"}) {
        const auto seen = testing::linesRead(
            {std::string("latinCodeCaption-") + face, {"ar-SA", "en-US"}, "light", {{caption, "caption", face, 400, 30, 7, false}}});
        EXPECT_NE(seen.find("4K HDR"), std::string::npos) << face << ": " << seen;
    }
}

// Short codes on a Hebrew screen: the Hebrew model reads "22A" as "223", drops the capital of
// "B4" and the zeros of "100%".
TEST(LatinCodesInRtlTest, ReadsCodesOnAHebrewScreen) {
    for (const char* face : {"noto-serif-hebrew", "noto-sans-hebrew"}) {
        const auto seen = testing::linesRead({std::string("latinCodesHebrew-") + face, {"he-IL", "en-US"}, "dark",
                                              {{"22A", "short", face, 400, 30, 7, false},
                                               {"B4", "short", face, 400, 30, 7, false},
                                               {"100%", "status", face, 600, 26, 7, false}}});
        for (const char* code : {"'22A'", "'B4'", "'100%'"}) EXPECT_NE(seen.find(code), std::string::npos) << face << ": " << seen;
    }
}

} // namespace
} // namespace kelvora
