/*
 * Checks how words read in the wrong one of the Latin, Greek and Cyrillic alphabets are put right,
 * and which words must stay as read. Most tests build a label from strings with
 * testing::spacedLabel, let a LookalikeAlphabets method change it in place and compare its text.
 * The methods that restore whole words ask a predicate whether a spelling is known, so the small
 * word sets here decide what can be restored. The last test instead reads a drawn screen from end
 * to end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/DrawnScreens.h"
#include "vision/EngineWords.h"
#include "vision/text/LookalikeAlphabets.h"

namespace kelvora {
namespace {
namespace lookalikeAlphabetsTest {

TEST(LookalikeAlphabetsTest, AWordGoesBackToTheAlphabetItsContextTells) {
    struct Case {
        const char* name;
        std::vector<std::string> read;
        // Tells mend which alphabet the line is written in: "350 yp" becomes "350 γρ" when this is
        // true and stays as read when it is false.
        bool greek;
        const char* expected;
    };
    // A word is changed whole or not at all: "РЅ" becomes "PS", but "ЅЖ" keeps both letters
    // because Ж has no Latin twin. On a Greek line the place matters as well: "ΜΒ" turns into "MB"
    // after 420 or at the start of a line, yet stays Greek after "ζώνη".
    const Case cases[] = {
        {"a Latin code read with a letter of no Cyrillic language", {"Рейс", "РЅ", "1172"}, false, "Рейс PS 1172"},
        {"the code's symbols keep their closing sign", {"Код", "ЅІМ,"}, false, "Код SIM,"},
        {"Cyrillic look-alikes of its own languages stay", {"Ціна", "СОН", "Аб"}, false, "Ціна СОН Аб"},
        {"a letter with no Latin twin keeps the word", {"ЅЖ"}, false, "ЅЖ"},
        {"a Latin unit after figures read as Greek capitals", {"αποδέσμευση", "420", "ΜΒ;"}, true, "αποδέσμευση 420 MB;"},
        {"Greek capitals spelling no unit", {"14", "ΟΚΤ"}, true, "14 ΟΚΤ"},
        {"Greek capitals not after figures", {"ζώνη", "ΜΒ"}, true, "ζώνη ΜΒ"},
        {"a Greek unit after figures read as Latin", {"350", "yp"}, true, "350 γρ"},
        {"Latin letters with no Greek twin stay", {"142", "bpm"}, true, "142 bpm"},
        {"one Latin letter alone stays", {"2", "x", "3"}, true, "2 x 3"},
        {"a Latin word not after figures stays", {"Wi", "pin"}, true, "Wi pin"},
        {"a Cyrillic line's words after figures are not Greek", {"350", "yp"}, false, "350 yp"},
        {"an ordinal's ending run into its figures", {"1n"}, true, "1η"},
        {"a multiplication's x stays", {"2x"}, true, "2x"},
        {"a Latin code after figures stays", {"14C"}, true, "14C"},
        {"a Latin unit opening a line read as Greek capitals", {"ΜΒ;"}, true, "MB;"},
        {"Greek capitals opening a line spelling no unit", {"ΟΚ"}, true, "ΟΚ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = testing::spacedLabel(c.read);
        LookalikeAlphabets::mend(read, c.greek);
        EXPECT_EQ(testing::labelText(read), c.expected);
        for (const auto& w : read) {
            // A word holds its text twice, whole and symbol by symbol. A mend that changed one and
            // not the other would leave them at odds for later steps that work on symbols.
            std::string joined;
            for (const auto& s : w.symbols) joined += s.text;
            EXPECT_EQ(joined, w.text);
        }
    }
}

// The model parts a lone ordinal's ending from its figures in a tight face ("1 n" for "1η"); a
// word space, a word that is no ending or a longer label keeps the words apart.
TEST(LookalikeAlphabetsTest, ALoneOrdinalsEndingPartedFromItsFiguresWithoutASpaceJoinsThem) {
    struct Case {
        const char* name;
        std::vector<std::string> read;
        int space;  // between the words' boxes, beside the 1 px between letters; the letters 28 px tall
        const char* expected;
    };
    // The first and third rows differ in the gap alone: with letters 28 px tall, 8 px joins "1"
    // and "n" into "1η", while 14 px, half the height, counts as a word space. In the last row
    // even a true ending stays apart, since a third word follows.
    const Case cases[] = {
        {"a Latin look-alike ending", {"1", "n"}, 8, "1η"},
        {"an ending read in Greek", {"2", "ου"}, 8, "2ου"},
        {"a word space after the figures", {"1", "n"}, 14, "1 n"},
        {"a sign after the figures", {"2", "x"}, 8, "2 x"},
        {"a unit after the figures", {"3", "km"}, 8, "3 km"},
        {"a word before the ending", {"Έκδοση", "n"}, 8, "Έκδοση n"},
        {"more words after the ending", {"1", "η", "ώρα"}, 8, "1 η ώρα"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = testing::spacedLabel(c.read, c.space);
        LookalikeAlphabets::mend(read, true);
        EXPECT_EQ(testing::labelText(read), c.expected);
    }
}

TEST(LookalikeAlphabetsTest, ALatinCodeKeepsLettersTheScreensLanguagesDoNotWrite) {
    struct Case {
        const char* name;
        // `read` is the label as first read, `harmonized` the same words after their letters were
        // turned into the line's alphabet. The call puts words of the first back into the second,
        // position by position.
        std::vector<std::string> read, harmonized;
        const char* languages;
        std::vector<std::string> expected;
    };
    // The two "MINI" rows differ in the languages alone: Russian does not write І, so the Latin
    // word comes back, while Ukrainian does and "МІНІ" stands. For Greek the test is a known unit
    // in the right place, so "MB;" returns after 420 but "MB" does not after "ζώνη".
    const Case cases[] = {
        {"an S", {"Рейс", "PS", "1172"}, {"Рейс", "РЅ", "1172"}, "ukr", {"Рейс", "PS", "1172"}},
        {"letters of the language", {"Ціна", "COH"}, {"Ціна", "СОН"}, "ukr", {"Ціна", "СОН"}},
        {"a dotted I in Russian", {"Тариф", "MINI"}, {"Тариф", "МІНІ"}, "rus+eng", {"Тариф", "MINI"}},
        {"a dotted I in Ukrainian", {"Тариф", "MINI"}, {"Тариф", "МІНІ"}, "ukr", {"Тариф", "МІНІ"}},
        {"a Latin unit after figures on a Greek screen", {"αποδέσμευση", "420", "MB;"}, {"αποδέσμευση", "420", "ΜΒ;"}, "ell",
         {"αποδέσμευση", "420", "MB;"}},
        {"Latin capitals spelling no unit", {"14", "OKT"}, {"14", "ΟΚΤ"}, "ell", {"14", "ΟΚΤ"}},
        {"a Latin unit after no figure", {"ζώνη", "MB"}, {"ζώνη", "ΜΒ"}, "ell", {"ζώνη", "ΜΒ"}},
        {"a Latin unit opening a line", {"MB;"}, {"ΜΒ;"}, "ell", {"MB;"}},
        {"another language", {"Рейс", "PS"}, {"Рейс", "РЅ"}, "heb", {"Рейс", "РЅ"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto harmonized = c.harmonized;
        LookalikeAlphabets::keepLatinCodes(c.read, harmonized, c.languages);
        EXPECT_EQ(harmonized, c.expected);
    }
}

// Some entries are here to compete or to tempt. "ρε" is the closer look-alike of "pe", yet "με"
// must win; "κάτω" and "κατώ" tie, so "katw" stays; "ΜΒ", "ΑΜΗ" and "μα" are known words, yet
// "MB;", "AMH" and "5 pa" must not turn into them. Removing such an entry would let its row pass
// without testing anything.
const std::set<std::string> greekWords = {"σε", "με", "ρε", "Κυρ", "ης", "πο", "ok", "μέρα", "Δέμα", "ΜΒ", "ΑΜΗ",
                                          "Υγεία", "Οκτ", "Δεκ", "μα", "τις", "Ζώνη", "Ιουνίου", "κάτω", "κατώ",
                                          "έως", "Εως", "ος", "Σεπ", "μου", "Σου", "σεζόν"};

TEST(LookalikeAlphabetsTest, ALatinReadWordGoesBackToTheGreekWordItsLettersSpell) {
    struct Case {
        const char* name;
        std::vector<std::string> read;
        const char* expected;
    };
    // Figures before a word do not settle the matter alone: "Oxt" after 14 becomes "Οκτ", but "pa"
    // after 5 is left as a unit. A missing tonos is supplied for Latin letters ("Zwvn" gives
    // "Ζώνη") and not for a word already in Greek, so "Σεζον" stays.
    const Case cases[] = {
        {"a short word between Greek ones", {"φτάνει", "oe", "4", "λεπτά"}, "φτάνει σε 4 λεπτά"},
        {"the likeliest letters win over a rarer word", {"λεπτά", "pe", "1,50"}, "λεπτά με 1,50"},
        {"a capitalised word alone", {"Kup"}, "Κυρ"},
        {"its closing sign stays", {"Kup,"}, "Κυρ,"},
        {"accented letters", {"Aépa", "ACS"}, "Δέμα ACS"},
        {"a Latin code with a letter of no Greek twin", {"4K", "HDR"}, "4K HDR"},
        {"Latin letters spelling no Greek word", {"ζώνη", "ti"}, "ζώνη ti"},
        {"a unit after figures", {"420", "MB;"}, "420 MB;"},
        {"an accented iota read as a t", {"Yyeta"}, "Υγεία"},
        {"a month's short name after figures", {"14", "Oxt", "·", "20:30"}, "14 Οκτ · 20:30"},
        {"after figures with its closing stop", {"12–14", "Aex."}, "12–14 Δεκ."},
        {"a small-letter unit after figures", {"5", "pa"}, "5 pa"},
        {"Latin capitals alone", {"ζώνη", "AMH"}, "ζώνη AMH"},
        {"a word the dictionary knows as read", {"ok"}, "ok"},
        {"two Greek words as likely", {"no"}, "no"},
        {"one letter alone", {"o"}, "o"},
        {"a word of Greek letters", {"σε"}, "σε"},
        {"a final sigma read as a c", {"μετά", "tic", "15:00"}, "μετά τις 15:00"},
        {"a final sigma read as an e", {"μετά", "tie", "15:00"}, "μετά τις 15:00"},
        {"an epsilon under its tonos read as a capital amid the label", {"Ισχύει", "Ewe", "τις"}, "Ισχύει έως τις"},
        {"a capital opening the label", {"Ewe"}, "Εως"},
        // Latin letters carry no tonos.
        {"a word whose tonos the Latin letters leave out", {"Zwvn"}, "Ζώνη"},
        {"a longer one after figures", {"έως", "2", "Iouviou"}, "έως 2 Ιουνίου"},
        {"two vowels stressed as likely", {"katw"}, "katw"},
        {"a serif Sigma and pi", {"Δευ,", "8", "Lem", "·", "7:15"}, "Δευ, 8 Σεπ · 7:15"},
        {"a word read partly in Greek", {"έως", "τic", "18:40"}, "έως τις 18:40"},
        {"a zeta's tail read as a cedilla", {"LeÇov", "2,"}, "Σεζόν 2,"},
        {"a serif epsilon read as a g", {"Διαθέσιμο", "og", "4K"}, "Διαθέσιμο σε 4K"},
        {"Greek letters alone the dictionary does not know", {"Σεζον"}, "Σεζον"},
    };
    // An exact match, with no folding of case or accents: "Σεζόν" is found through the entry
    // "σεζόν" because restoreGreekWords tries other forms itself.
    const auto isWord = [](const std::string& w) { return greekWords.count(w) > 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = testing::spacedLabel(c.read);
        LookalikeAlphabets::restoreGreekWords(label, isWord);
        EXPECT_EQ(testing::labelText(label), c.expected);
    }
}

TEST(LookalikeAlphabetsTest, ALatinReadWordGoesBackToTheCyrillicWordItsLettersSpell) {
    struct Case {
        const char* name;
        std::vector<std::string> read;
        const char* expected;
    };
    const Case cases[] = {
        {"a bold short i read as an n", {"Min", "дім"}, "Мій дім"},
        {"its closing sign stays", {"Min,", "дім"}, "Мій, дім"},
        {"a word read partly in Cyrillic", {"Мiй", "дім"}, "Мій дім"},
        {"the likeliest letters win", {"no", "черзі"}, "по черзі"},
        {"Latin capitals alone", {"Ciм", "HDR"}, "Сім HDR"},
        {"a letter of no Cyrillic twin", {"Wi-Fi", "дім"}, "Wi-Fi дім"},
        {"a unit after figures", {"5", "op"}, "5 op"},
        {"no known word", {"Mix", "дім"}, "Mix дім"},
        {"two spellings as likely", {"nn"}, "nn"},
        {"Cyrillic letters alone", {"Мін"}, "Мін"},
    };
    // The entries are in small letters, so "Min" is restored by finding "мій" and keeping the
    // capital. "йо" competes with "по" for "no" and must lose; "пй" and "йп" are equally likely
    // for "nn", which therefore stays; "ор" is known, yet "op" after 5 is taken for a unit.
    const std::set<std::string> words = {"мій", "дім", "по", "черзі", "йо", "сім", "пй", "йп", "ор", "мій"};
    const auto isWord = [&](const std::string& w) { return words.count(w) > 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = testing::spacedLabel(c.read);
        LookalikeAlphabets::restoreCyrillicWords(label, isWord);
        EXPECT_EQ(testing::labelText(label), c.expected);
    }
}

// "oc" spells "σε" and "ος" alike; a final sigma's tail drops below the line the label's other
// words stand on, an epsilon stays on it. A glyph that drops below it is a descender.
TEST(LookalikeAlphabetsTest, GreekLettersAreToldByTheirFeet) {
    struct Case {
        const char* name;
        std::vector<std::string> read;
        std::size_t letter;  // of the second word (of the only one alone)
        int dropped;         // pixels that letter reaches below the others
        const char* expected;
    };
    // A drop of 9 px turns "oc" into "ος", while 3 px is too little and leaves "σε". Alone, "oc"
    // has no line to be measured against and stays unrestored. For "katw" both candidates have the
    // same feet, so the tie remains.
    const Case cases[] = {
        {"every letter on the line", {"Διαθέσιμο", "oc", "4K"}, 1, 0, "Διαθέσιμο σε 4K"},
        {"the last letter below it", {"Διαθέσιμο", "oc", "4K"}, 1, 9, "Διαθέσιμο ος 4K"},
        {"a foot too short to tell", {"Διαθέσιμο", "oc", "4K"}, 1, 3, "Διαθέσιμο σε 4K"},
        {"no other word sets the line", {"oc"}, 1, 9, "oc"},
        {"neither spelling drops a letter the other keeps up", {"Αυτό", "katw"}, 0, 0, "Αυτό katw"},
        {"a capital's look-alike reaching below the line", {"κρατήσεις", "Lou"}, 0, 9, "κρατήσεις μου"},
        {"the same on the line", {"κρατήσεις", "Lou"}, 0, 0, "κρατήσεις Σου"},
    };
    const auto isWord = [](const std::string& w) { return greekWords.count(w) > 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = testing::spacedLabel(c.read);
        auto& word = label[c.read.size() > 1 ? 1 : 0];
        // The top of the box stays where it is, so the added height moves the foot alone. The
        // word's own box is then refitted, before the restoring call compares it with its
        // neighbours.
        word.symbols[c.letter].box.height += c.dropped;
        word.fitToSymbols();
        LookalikeAlphabets::restoreGreekWords(label, isWord);
        EXPECT_EQ(testing::labelText(label), c.expected);
    }
}

// Read with the line's letters barred, "Νοι ΤΕ" comes back as one word over both parts; the word
// taken for one part stands for the other too, and only for words whose middle it covers.
TEST(LookalikeAlphabetsTest, AWordTakenForOnePartOfACodeStandsForTheOtherParts) {
    // No symbols are set: text and box are enough for this step.
    auto word = [](const char* text, int x, int width) {
        RecognizedWord w;
        w.text = text;
        w.box = {x, 10, width, 28};
        return w;
    };
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> taken;
        const char* expected;
    };
    // "Νοι" spans 60 to 96, and its middle, 78, lies within the taken box from 60 to 148, so it
    // goes. The middle of "oe", 427.5, lies left of the box starting at 452, so it stays. The
    // taken word itself is kept although its own middle is covered too.
    const Case cases[] = {
        {"the part before the taken word", {word("Νοι", 60, 36), word("VoLTE", 60, 88)}, {{60, 10, 88, 28}}, "VoLTE"},
        {"the part after it", {word("VoLTE", 61, 92), word("ΤΕ", 120, 33)}, {{61, 10, 92, 28}}, "VoLTE"},
        {"a neighbour whose middle lies outside it",
         {word("oe", 412, 31), word("25", 452, 33), word("λεπτά", 494, 85)},
         {{452, 10, 33, 28}},
         "oe 25 λεπτά"},
        {"no word taken", {word("Νοι", 60, 36), word("ΤΕ", 100, 48)}, {}, "Νοι ΤΕ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto words = c.words;
        LookalikeAlphabets::dropPartsReadInto(words, c.taken);
        EXPECT_EQ(testing::labelText(words), c.expected);
    }
}

// At these sizes the reading with Greek letters barred comes back empty, where a little larger
// it reads the code whole.
TEST(LookalikeAlphabetsTest, AStatusCodeReadInGreekLookAlikesIsReadWithGreekBarredALittleLarger) {
    struct Case {
        const char* theme;
        int weight;
        int size;
    };
    for (const Case& c : {Case{"dark", 500, 28}, Case{"coloured", 600, 26}}) {
        const testing::ScreenSpec spec{"greek-status-code", {"el-GR", "en-US"}, c.theme,
                                       {{"VoLTE", "status", "noto-sans", c.weight, c.size, 12, false}}};
        // The expected text is the whole output, so a leftover Greek part or a second line would
        // fail as well.
        EXPECT_EQ(testing::linesRead(spec), "'VoLTE' ") << c.theme << " " << c.weight << " " << c.size;
    }
}

} // namespace lookalikeAlphabetsTest
} // namespace
} // namespace kelvora
