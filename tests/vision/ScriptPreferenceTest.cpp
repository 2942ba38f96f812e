#include <gtest/gtest.h>

#include "vision/text/ScriptPreference.h"

namespace kelvora {
namespace {

using Script = ScriptPreference::Script;

TEST(ScriptPreferenceTest, AmbiguousWordsTakeTheScriptOfTheirBlock) {
    // "Сору" in Cyrillic letters next to English words becomes the Latin "Copy".
    EXPECT_EQ(ScriptPreference::harmonize({"\u0421\u043E\u0440\u0443", "link"}, std::nullopt),
              (std::vector<std::string>{"Copy", "link"}));
    // The Latin look-alike "Cop" beside a Russian word becomes Cyrillic.
    EXPECT_EQ(ScriptPreference::harmonize({"Cop", "\u043B\u0438\u043D\u0438\u044F"}, std::nullopt)[0],
              "\u0421\u043E\u0440");
}

TEST(ScriptPreferenceTest, WithoutEvidenceTheFallbackDecides) {
    const std::vector<std::string> block{"\u0421\u043E\u0440\u0443"};
    EXPECT_EQ(ScriptPreference::harmonize(block, Script::latin)[0], "Copy");
    EXPECT_EQ(ScriptPreference::harmonize(block, Script::cyrillic)[0], block[0]);
    EXPECT_EQ(ScriptPreference::harmonize(block, std::nullopt)[0], block[0]);
}

TEST(ScriptPreferenceTest, WordsWithLettersOfOneScriptOnlyStay) {
    // "Привет" has letters without Latin look-alikes; "Settings" has "g", "n", "t"... no Cyrillic twin for "g".
    EXPECT_EQ(ScriptPreference::harmonize({"\u041F\u0440\u0438\u0432\u0435\u0442", "OK"}, Script::latin)[0],
              "\u041F\u0440\u0438\u0432\u0435\u0442");
    EXPECT_EQ(ScriptPreference::harmonize({"Settings", "\u043C\u0438\u0440"}, Script::cyrillic)[0], "Settings");
    EXPECT_EQ(ScriptPreference::convertWord("12:30", Script::cyrillic), "12:30");
}

TEST(ScriptPreferenceTest, CapitalsRunTogetherWithDigitsAreLatinCodes) {
    const std::string place = "\u041C\u0435\u0441\u0442\u043E";  // "Место"
    struct Case {
        std::string word;
        std::string expected;
    };
    const Case cases[] = {
        {"14\u0421", "14C"},             // a seat read with the Cyrillic look-alike
        {"14C", "14C"},                   // read in Latin, it is not made Cyrillic by the words beside it
        {"4\u041A", "4K"},
        {"\u0412\u0410\u0417-21", "\u0412\u0410\u0417-21"},  // "З" has no Latin twin: the code is Cyrillic
        {"2\u0445", "2\u0445"},          // a small letter after a number is the language's own ("2х")
        {"\u0421\u0410\u0420", "\u0421\u0410\u0420"},  // capitals alone follow their block
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptPreference::harmonize({place, c.word}, Script::cyrillic)[1], c.expected) << c.word;
}

TEST(ScriptPreferenceTest, TheScaleAfterADegreeSignIsLatin) {
    const std::string temperature = "\u0422\u0435\u043C\u043F\u0435\u0440\u0430\u0442\u0443\u0440\u0430";  // "Температура"
    struct Case {
        std::vector<std::string> block;
        std::string expected;  // the block's last word
    };
    const Case cases[] = {
        {{temperature, "21,5", "\u00B0\u0421"}, "\u00B0C"},  // "°С" read with the Cyrillic look-alike
        {{temperature, "21,5\u00B0\u0421"}, "21,5\u00B0C"},
        {{temperature, "21,5\u00B0", "\u0421"}, "C"},        // the sign ends the word before
        {{temperature, "21,5", "\u00B0\u0421."}, "\u00B0C."},
        {{temperature, "\u0421\u00B0"}, "\u0421\u00B0"},  // a letter before the sign is no scale
        {{temperature, "21,5\u00B0", "\u0421\u043E\u0440"}, "\u0421\u043E\u0440"},  // a word after it is not either
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptPreference::harmonize(c.block, Script::cyrillic).back(), c.expected) << c.expected;
}

TEST(ScriptPreferenceTest, EvidenceCountsUnambiguousLettersOnly) {
    const auto e = ScriptPreference::evidence({"Copy", "Shopping", "\u043C\u0438\u0440"});
    EXPECT_EQ(e.count(Script::latin) ? e.at(Script::latin) : 0, 8);
    EXPECT_EQ(e.at(Script::cyrillic), 3);
    EXPECT_EQ(ScriptPreference::preferred(e), Script::latin);
    EXPECT_EQ(ScriptPreference::preferred({}), std::nullopt);
    EXPECT_EQ(ScriptPreference::scriptOfLanguage("rus"), Script::cyrillic);
    EXPECT_EQ(ScriptPreference::scriptOfLanguage("chi_sim"), std::nullopt);
}

TEST(ScriptPreferenceTest, WordsWhoseScriptIsInDoubtNameTheScriptToBar) {
    struct Case {
        std::string word;
        Script line;
        float confidence;
        std::optional<Script> barred;
    };
    const Case cases[] = {
        {"\u0413\u0422\u0415", Script::cyrillic, 0.9f, Script::cyrillic},  // "LTE" as "ГТЕ"
        {"5\u03B1", Script::greek, 0.9f, Script::greek},                    // "5G" as "5α"
        {"XAU.", Script::greek, 0.5f, Script::latin},                        // "χλμ." as unsure Latin
        {"XAU.", Script::greek, 0.95f, std::nullopt},                        // sure Latin stays
        {"\u041F\u0440\u0438\u0432\u0435\u0442", Script::cyrillic, 0.5f, std::nullopt},  // a plain word
        {"\u0413\u0411", Script::cyrillic, 0.9f, std::nullopt},  // "ГБ": no letter drawn like Latin
        {"\u0421\u0410\u0420", Script::cyrillic, 0.9f, std::nullopt},  // all look-alikes: harmonized instead
        {"12:30", Script::cyrillic, 0.5f, std::nullopt},
        {"\u039D\u03BF\u0399\u03A4\u0395", Script::greek, 0.9f, Script::greek},  // "VoLTE" as "ΝοΙΤΕ"
        {"V\u0431L\u0422\u0415", Script::cyrillic, 0.9f, Script::cyrillic},         // and as "VбLТЕ"
        {"\u043A\u0412\u0442", Script::cyrillic, 0.9f, std::nullopt},  // "кВт": a unit's small letter first
        {"\u0394\u03B5\u03C5", Script::greek, 0.9f, std::nullopt},      // "Δευ": a capital, then small ones
        {"\u0413\u0422\u0415", Script::latin, 0.5f, std::nullopt},  // Latin lines are left alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptPreference::scriptInDoubt(c.word, c.line, c.confidence), c.barred) << c.word;
}

TEST(ScriptPreferenceTest, ShortLookAlikeWordsMayBeLatinCodesTheInkTells) {
    struct Case {
        std::string word;
        Script line;
        bool mayBeCode;
    };
    const Case cases[] = {
        {"\u0412\u041A", Script::cyrillic, true},          // "RR" as "ВК"
        {"\u0397\u03A1", Script::greek, true},             // "HD" as "ΗΡ"
        {"\u0395\u03A4\u0395:", Script::greek, true},     // "LTE+" as "ΕΤΕ:"
        {"\u0412\u0435:", Script::cyrillic, true},         // "Re:" as "Ве:"
        {"\u0397", Script::greek, true},                    // the article, kept unless the ink is another letter
        {"\u0421\u043E\u0440\u0430", Script::cyrillic, false},  // a word of small letters
        {"\u0432\u041A", Script::cyrillic, false},         // opens small
        {"\u0413\u0411", Script::cyrillic, false},         // no look-alike
        {"\u0412\u041A5", Script::cyrillic, false},        // a code with digits is harmonized
        {"BK", Script::cyrillic, false},                     // already Latin
        {"\u0412\u041A", Script::latin, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptPreference::mayBeLatinCode(c.word, c.line), c.mayBeCode) << c.word;
    EXPECT_TRUE(ScriptPreference::spellsLookAlikes("\u0397", "H.", Script::latin));
    EXPECT_TRUE(ScriptPreference::spellsLookAlikes("\u0412\u041A", "BK", Script::latin));
    EXPECT_FALSE(ScriptPreference::spellsLookAlikes("\u0412\u041A", "RR", Script::latin));
    EXPECT_FALSE(ScriptPreference::spellsLookAlikes("\u0397\u03A1", "HD", Script::latin));
}

TEST(ScriptPreferenceTest, DigitsWithTheLinesLettersBeforeADigitMayBeACode) {
    struct Case {
        std::string word;
        Script line;
        bool mayBeCode;
    };
    const Case cases[] = {
        {"Ί4ς", Script::greek, true},      // "14C" as "Ί4ς"
        {"В2", Script::cyrillic, false},         // a letter before its digits only
        {"1η", Script::greek, false},            // an ordinal's ending follows its figures
        {"2-й", Script::cyrillic, false},
        {"αβγ", Script::greek, false},  // no digit
        {"Α4βγ", Script::greek, false},  // three letters
        {"B2", Script::greek, false},                  // Latin already
        {"В2", Script::latin, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptPreference::mayBeDigitCode(c.word, c.line), c.mayBeCode) << c.word;
}

TEST(ScriptPreferenceTest, LettersOfAScriptHoldNoOtherScript) {
    const std::string cyrillic = ScriptPreference::lettersOf(Script::cyrillic);
    EXPECT_NE(cyrillic.find("\u0413"), std::string::npos);
    EXPECT_NE(cyrillic.find("\u0491"), std::string::npos);  // Ukrainian "ґ"
    EXPECT_EQ(cyrillic.find('A'), std::string::npos);
    const std::string greek = ScriptPreference::lettersOf(Script::greek);
    EXPECT_NE(greek.find("\u03AD"), std::string::npos);  // "έ"
    EXPECT_EQ(greek.find("\u0387"), std::string::npos);  // the ano teleia is no letter
    EXPECT_EQ(ScriptPreference::lettersOf(Script::latin).size(), 52u);
}

} // namespace
} // namespace kelvora
