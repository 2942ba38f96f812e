/*
 * Feeds lines of recognized words, some of them Latin that may really be Greek, to code that swaps
 * a word in place for a second reading, then compares the text of the whole line. Callbacks with
 * fixed answers take the recognizer's place: one gives the word read alone, the other, passed in
 * the second test, gives the line read with Latin barred. A small word set serves as the
 * dictionary. The first test covers what a reading alone must satisfy to replace the word, the
 * second when the line is asked for and what its answer settles.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/EngineWords.h"
#include "vision/text/ScriptWordsAlone.h"
#include "EngineWords.h"

namespace kelvora {
namespace {
namespace scriptWordsAloneTest {

using testing::spelledWord;

TEST(ScriptWordsAloneTest, ADoubtfulLatinWordTakesItsReadingAloneJudgedByItsGlyphs) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> line;
        RecognizedWord alone;  // the last word's ink read alone with Latin barred
        // Text of the whole line, so a figure before the word is checked to have stayed as well.
        const char* expected;
    };
    // The third argument of the reading alone does not decide by itself: "arto" gives way to a
    // reading with 0.1, while "GB" after "112" stays against one with 0.9. What is shed differs
    // too: "από." loses its stop, but "(χλμ." after "2,4" loses just its bracket and gives "2,4
    // χλμ.".
    const Case cases[] = {
        {"a known word, its stray stop shed",
         {spelledWord("arto", 0, 0.7f)},
         spelledWord("\u03B1\u03C0\u03CC.", 0, 0.1f),
         "\u03B1\u03C0\u03CC"},
        {"sure Latin no dictionary knows", {spelledWord("arto", 0, 0.9f)}, spelledWord("\u03B1\u03C0\u03CC", 0, 0.2f), "\u03B1\u03C0\u03CC"},
        {"a unit after a figure, its stray bracket shed",
         {spelledWord("2,4", 0, 0.9f), spelledWord("XAU.", 60, 0.69f)},
         spelledWord("(\u03C7\u03BB\u03BC.", 60, 0.12f),
         "2,4 \u03C7\u03BB\u03BC."},
        {"an unsure glyph", {spelledWord("arto", 0, 0.7f)}, spelledWord("\u03B1\u03C0\u03CC", 0, 0.2f, 0.6f), "arto"},
        {"unknown, after no figure", {spelledWord("XAU.", 0, 0.69f)}, spelledWord("\u03C7\u03BB\u03BC.", 0, 0.9f), "XAU."},
        {"capitals after a figure are no unit of small letters",
         {spelledWord("112", 0, 0.9f), spelledWord("GB", 60, 0.7f)},
         spelledWord("\u0393\u0392", 60, 0.9f),
         "112 GB"},
        {"a Latin unit takes no stop",
         {spelledWord("142", 0, 0.9f), spelledWord("bpm", 60, 0.7f)},
         spelledWord("\u03C1\u03C0\u03B9", 60, 0.9f),
         "142 bpm"},
        {"a short reading the dictionary knows", {spelledWord("pa", 0, 0.7f)}, spelledWord("\u03C1\u03B1", 0, 0.9f), "pa"},
        {"small letters read as capitals", {spelledWord("kwh", 0, 0.7f)}, spelledWord("\u039C\u0391\u039D", 0, 0.9f), "kwh"},
        {"signs read as they are", {spelledWord("\u00B0C", 0, 0.7f)}, spelledWord("\u03BF\u03BF", 0, 0.9f), "\u00B0C"},
        {"more letters than read before", {spelledWord("arto", 0, 0.7f)}, spelledWord("\u03B1\u03C0\u03CC\u03BB\u03BF", 0, 0.9f), "arto"},
        {"a known Latin word stays", {spelledWord("menu", 0, 0.7f)}, spelledWord("\u03B1\u03C0\u03CC", 0, 0.9f), "menu"},
        // "Δέμα" read as "Agua" by the line model.
        {"sure Latin opening with a capital", {spelledWord("Agua", 0, 0.9f)}, spelledWord("\u0394\u03AD\u03BC\u03B1.", 0, 0.1f),
         "\u0394\u03AD\u03BC\u03B1"},
        {"a capital read alone as a small letter", {spelledWord("Agua", 0, 0.9f)}, spelledWord("\u03B4\u03AD\u03BC\u03B1", 0, 0.9f),
         "Agua"},
        {"fewer letters alone", {spelledWord("Agua", 0, 0.9f)}, spelledWord("\u0394\u03AD\u03BC", 0, 0.9f), "Agua"},
        // "Σεπ ·" read as "Yen:", the dot run into the month.
        {"a capital word with the sign after it", {spelledWord("Yen:", 0, 0.82f)}, spelledWord("\u03A3\u03B5\u03C0.", 0, 0.9f),
         "\u03A3\u03B5\u03C0."},
        {"small letters before a comma", {spelledWord("arto,", 0, 0.9f)}, spelledWord("\u03B1\u03C0\u03CC,", 0, 0.9f),
         "\u03B1\u03C0\u03CC,"},
        {"a lone letter before a sign", {spelledWord("L:", 0, 0.5f)}, spelledWord("\u03A3.", 0, 0.9f), "L:"},
        {"look-alikes of the line's letters", {spelledWord("Okt", 0, 0.9f)}, spelledWord("\u038C\u03BA\u03C4", 0, 0.9f), "Okt"},
    };
    // "ρα", "οο" and "ΜΑΝ" are listed so that their cases are refused for their shape and not for
    // being unknown. "χλμ" and "Δέμα" are left out, so those readings must pass without the
    // dictionary.
    const std::set<std::string> known = {"\u03B1\u03C0\u03CC", "\u03C1\u03B1", "\u03BF\u03BF", "\u039C\u0391\u039D", "menu"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const and the call rewrites the words it is given, so it works on a copy.
        auto words = c.line;
        // The callback ignores which word it is asked about, so a figure such as "2,4" would be
        // offered the same Greek reading and must still come through unchanged. No line reader is
        // passed here, so an unsure glyph leaves the Latin word standing.
        ScriptWordsAlone::readInto(words, ScriptPreference::Script::greek, isWord,
                                   [&](const RecognizedWord&) { return std::vector<RecognizedWord>{c.alone}; });
        EXPECT_EQ(testing::labelText(words), c.expected);
    }
}

// Alone, the engine doubts a glyph of the word or reads a letter more than the Latin held; the
// line read with Latin barred, asked only then, settles it where it spells the same letters.
TEST(ScriptWordsAloneTest, AnUnsureReadingAloneStandsWhereTheLineReadWithLatinBarredAgrees) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> line;
        RecognizedWord alone;                 // the last word's ink read alone with Latin barred
        std::vector<RecognizedWord> barred;   // the whole line read with Latin barred
        // A std::string because some expectations are joined at run time, as in "8 " + lepton; a
        // pointer into that temporary would dangle.
        std::string expected;
        bool lineRead;
    };
    // "Δέμα" read as "Agua", "Άννα" as "Awa", "λεπτών" as "Aentwv".
    const std::string dema = "\u0394\u03AD\u03BC\u03B1", anna = "\u0386\u03BD\u03BD\u03B1", lepton = "\u03BB\u03B5\u03C0\u03C4\u03CE\u03BD";
    // "Awa" has three letters and "Άννα" four, a surplus refused on the reading alone but accepted
    // once the line spells the same word. In the figure case the line gives "8λεπτών" as one word,
    // yet the result keeps "8" apart.
    const Case cases[] = {
        {"a glyph in doubt alone", {spelledWord("Agua", 0, 0.9f)}, spelledWord(dema + ".", 0, 0.1f, 0.8f), {spelledWord(dema, 0, 0.5f)},
         dema, true},
        {"a letter more alone", {spelledWord("Awa", 0, 0.9f)}, spelledWord(anna + ",", 0, 0.4f), {spelledWord(anna, 0, 0.9f)},
         anna, true},
        {"the line runs a figure into the word",
         {spelledWord("8", 0, 0.9f), spelledWord("Aentwv", 40, 0.8f)},
         spelledWord(lepton, 40, 0.1f, 0.8f),
         {spelledWord("8" + lepton, 24, 0.7f)},
         "8 " + lepton, true},
        {"the line spells other letters", {spelledWord("Agua", 0, 0.9f)}, spelledWord(dema, 0, 0.1f, 0.8f),
         {spelledWord("\u0394\u03AD\u03BC\u03B9", 0, 0.9f)}, "Agua", true},
        {"the line leaves the word out", {spelledWord("Agua", 0, 0.9f)}, spelledWord(dema, 0, 0.1f, 0.8f), {}, "Agua", true},
        {"a reading no dictionary knows", {spelledWord("Agva", 0, 0.9f)}, spelledWord("\u0394\u03AD\u03BD\u03B1", 0, 0.1f, 0.8f),
         {spelledWord("\u0394\u03AD\u03BD\u03B1", 0, 0.9f)}, "Agva", false},
        {"a sure reading alone needs no line", {spelledWord("arto", 0, 0.9f)}, spelledWord("\u03B1\u03C0\u03CC", 0, 0.2f), {},
         "\u03B1\u03C0\u03CC", false},
    };
    // "Δένα" is missing on purpose: an unsure reading that is no known word is dropped before the
    // line is asked for.
    const std::set<std::string> known = {"\u03B1\u03C0\u03CC", dema, anna, lepton};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto words = c.line;
        // Declared inside the loop so that each case counts from zero.
        int lineReads = 0;
        ScriptWordsAlone::readInto(
            words, ScriptPreference::Script::greek, isWord, [&](const RecognizedWord&) { return std::vector<RecognizedWord>{c.alone}; },
            [&] {
                ++lineReads;
                return c.barred;
            });
        EXPECT_EQ(testing::labelText(words), c.expected);
        // Exact counts, so asking for the line twice fails as well as asking when the reading
        // alone already settled the word.
        EXPECT_EQ(lineReads, c.lineRead ? 1 : 0);
    }
}

} // namespace scriptWordsAloneTest
} // namespace
} // namespace kelvora
