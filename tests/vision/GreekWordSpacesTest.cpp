/*
 * Checks how spaces in Greek words are mended: words run together are cut, a misread final sigma
 * inside a word is replaced, a letter that strayed past a final sigma moves to the next word, and
 * two parts are joined where an unread iota stands between them. mend() works from the symbols'
 * boxes and a dictionary, while restoreUnreadIotas() also needs the ink. word() and wordAt() lay
 * out the symbols, and the labels are changed in place before their text is compared.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/GreekWordSpaces.h"

namespace kelvora {
namespace {
namespace greekWordSpacesTest {

// One word of the engine: a symbol per code point, 14 px wide, `gaps[i]` px before symbol i + 1
// (2 px where not given).
RecognizedWord word(const std::string& text, const std::vector<int>& gaps = {}) {
    RecognizedWord w;
    int x = 0;
    std::size_t i = 0;
    for (char32_t c : text::codePoints(text)) {
        w.symbols.push_back({text::fromCodePoints(std::u32string(1, c)), {x, 10, 14, 20}, 0.95f});
        // A negative gap makes boxes overlap. With {2, 2, -3, 2} the symbols start at 0, 16, 32
        // and 43, so the fourth begins 3 px before the third ends at 46, and no gap is left to cut
        // at.
        x += 14 + (i < gaps.size() ? gaps[i] : 2);
        ++i;
    }
    w.fitToSymbols();
    return w;
}

TEST(GreekWordSpacesTest, WordsRunTogetherAreCutWhereAWordEnds) {
    struct Case {
        const char* name;
        RecognizedWord read;
        const char* expected;
    };
    // A wide gap is not enough for a cut. The 9 px after "σε" splits off two known words, but
    // after "σεχ" it would leave two unknown parts. In "πρινσε" the 9 px lies between two known
    // words, yet the whole is known as well and wins. A final sigma inside a word is a cut where
    // known words result, else a misread letter if a replacement spells one.
    const Case cases[] = {
        {"after a final sigma, however tight", word("\u03AD\u03C9\u03C2\u03C4\u03B9\u03C2", {2, 2, -3, 2}),
         "\u03AD\u03C9\u03C2 \u03C4\u03B9\u03C2"},
        {"at a gap wider than the letters'", word("\u03C3\u03B5\u03C7\u03C1\u03AE\u03C3\u03B7", {1, 9, 3, 3, 3, 1}),
         "\u03C3\u03B5 \u03C7\u03C1\u03AE\u03C3\u03B7"},
        {"letters evenly set stay one word", word("\u03C3\u03B5\u03C7\u03C1\u03AE\u03C3\u03B7"),
         "\u03C3\u03B5\u03C7\u03C1\u03AE\u03C3\u03B7"},
        {"a gap whose parts are not both words", word("\u03C3\u03B5\u03C7\u03C1\u03AE\u03C3\u03B7", {1, 3, 9, 3, 3, 1}),
         "\u03C3\u03B5\u03C7\u03C1\u03AE\u03C3\u03B7"},
        {"a known word stays", word("\u03C0\u03C1\u03B9\u03BD\u03C3\u03B5", {2, 2, 2, 9, 2}),
         "\u03C0\u03C1\u03B9\u03BD\u03C3\u03B5"},
        {"a known word opening a label with its capital", word("\u03A0\u03C1\u03B9\u03BD\u03C3\u03B5", {2, 2, 2, 9, 2}),
         "\u03A0\u03C1\u03B9\u03BD\u03C3\u03B5"},
        // A final sigma inside a word that ends no word there.
        {"a xi misread", word("\u03C4\u03B1\u03C2\u03AF"), "\u03C4\u03B1\u03BE\u03AF"},
        {"the medial sigma misread", word("\u03B8\u03AD\u03C2\u03B7"), "\u03B8\u03AD\u03C3\u03B7"},
        {"neither spelling a known word", word("\u03C4\u03B1\u03C2\u03CC"), "\u03C4\u03B1\u03C2\u03CC"},
    };
    // "Πρινσε" is absent with its capital, while "Πριν" and "σε" are both present. Its case
    // therefore holds where the whole word is also looked up in small letters before a cut.
    const std::set<std::string> known = {"\u03AD\u03C9\u03C2", "\u03C4\u03B9\u03C2", "\u03C3\u03B5",
                                         "\u03C7\u03C1\u03AE\u03C3\u03B7", "\u03C0\u03C1\u03B9\u03BD",
                                         "\u03C0\u03C1\u03B9\u03BD\u03C3\u03B5", "\u03A0\u03C1\u03B9\u03BD",
                                         "\u03C4\u03B1\u03BE\u03AF", "\u03B8\u03AD\u03C3\u03B7"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecognizedWord> label{c.read};
        GreekWordSpaces::mend(label, isWord);
        std::string read;
        for (const auto& w : label) read += (read.empty() ? "" : " ") + w.text;
        EXPECT_EQ(read, c.expected);
    }
}

// A word of the engine from `x` on: a symbol per code point, 14 px wide and 2 px apart.
RecognizedWord wordAt(const std::string& text, int x) {
    RecognizedWord w = word(text);
    for (auto& s : w.symbols) s.box.x += x;
    // Moving the symbols leaves the word's own box at the old place, so it is fitted again.
    w.fitToSymbols();
    return w;
}

// "Περιμένετε" read as "Περ μένετε": the iota's bare stem, 4 px wide and as tall as the small
// letters, stands unread between the parts on the screenshot.
TEST(GreekWordSpacesTest, AnUnreadStemBetweenTwoPartsIsTheIotaOfOneWord) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        std::vector<PixelRect> between;  // the marks between the two words
        const char* expected;
    };
    // "Περ" ends at x = 46 and the next part starts at 56, so the stem at 50 to 54 stands clear of
    // both. "«τρέξ" has five symbols and ends at 78, hence the stem at 80 and the second part at
    // 86. The dictionary has "τρέξιμο" without its quotes, so they must be set aside for the
    // lookup.
    const std::string per = "\u03A0\u03B5\u03C1", menete = "\u03BC\u03AD\u03BD\u03B5\u03C4\u03B5";
    const std::string trex = "\u00AB\u03C4\u03C1\u03AD\u03BE", mo = "\u03BC\u03BF\u00BB";
    const Case cases[] = {
        {"a stem between the parts", {wordAt(per, 0), wordAt(menete, 56)}, {{50, 10, 4, 20}},
         "\u03A0\u03B5\u03C1\u03B9\u03BC\u03AD\u03BD\u03B5\u03C4\u03B5"},
        {"quotes around the word", {wordAt(trex, 0), wordAt(mo, 86)}, {{80, 10, 4, 20}},
         "\u00AB\u03C4\u03C1\u03AD\u03BE\u03B9\u03BC\u03BF\u00BB"},
        {"no ink between", {wordAt(per, 0), wordAt(menete, 56)}, {}, "\u03A0\u03B5\u03C1 \u03BC\u03AD\u03BD\u03B5\u03C4\u03B5"},
        {"a round mark between", {wordAt(per, 0), wordAt(menete, 62)}, {{50, 16, 10, 10}},
         "\u03A0\u03B5\u03C1 \u03BC\u03AD\u03BD\u03B5\u03C4\u03B5"},
        {"a stem taller than the letters", {wordAt(per, 0), wordAt(menete, 56)}, {{50, 0, 4, 36}},
         "\u03A0\u03B5\u03C1 \u03BC\u03AD\u03BD\u03B5\u03C4\u03B5"},
        {"an iota spelling no known word", {wordAt(per, 0), wordAt("\u03BD\u03B5\u03C4\u03B5", 56)}, {{50, 10, 4, 20}},
         "\u03A0\u03B5\u03C1 \u03BD\u03B5\u03C4\u03B5"},
    };
    const std::set<std::string> known = {"\u03C0\u03B5\u03C1\u03B9\u03BC\u03AD\u03BD\u03B5\u03C4\u03B5",
                                         "\u03C4\u03C1\u03AD\u03BE\u03B9\u03BC\u03BF", menete};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecognizedWord> label = c.read;
        // The marks are drawn with the symbols' boxes but are in no word, which makes them ink the
        // engine left unread.
        std::vector<PixelRect> ink = c.between;
        for (const auto& w : label)
            for (const auto& sym : w.symbols) ink.push_back(sym.box);
        const PixPtr gray = testing::inkBlocks(220, 50, ink);
        GreekWordSpaces::restoreUnreadIotas(label, gray.get(), isWord);
        std::string read;
        for (const auto& w : label) read += (read.empty() ? "" : " ") + w.text;
        EXPECT_EQ(read, c.expected);
    }
}

TEST(GreekWordSpacesTest, ALetterReadAfterAFinalSigmaOpensTheNextWord) {
    // "στις" is known so that the second case has a tempting move: "σ" before "τις" would spell
    // it, yet "τις" is already a word and keeps its letters. In the first case "ις" is unknown,
    // and moving "τ" makes both sides known.
    const std::set<std::string> known = {"\u03AD\u03C9\u03C2", "\u03C4\u03B9\u03C2", "\u03C3\u03C4\u03B9\u03C2"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    // Two words as read, 80 px apart, and the label after.
    const std::vector<std::pair<std::vector<const char*>, const char*>> cases = {
        // The space read a letter late.
        {{"\u03AD\u03C9\u03C2\u03C4", "\u03B9\u03C2"}, "\u03AD\u03C9\u03C2 \u03C4\u03B9\u03C2"},
        // A next word known as read keeps its letters.
        {{"\u03AD\u03C9\u03C2\u03C3", "\u03C4\u03B9\u03C2"}, "\u03AD\u03C9\u03C2\u03C3 \u03C4\u03B9\u03C2"},
        // Letters before the sigma that are no word.
        {{"\u03C4\u03B1\u03C2\u03AF", "\u03B9\u03C2"}, "\u03C4\u03B1\u03C2\u03AF \u03B9\u03C2"},
    };
    for (const auto& [read, expected] : cases) {
        SCOPED_TRACE(expected);
        std::vector<RecognizedWord> label;
        // The size is read before the push, so the words start at 0 and 80. A first word of four
        // symbols ends at 62, which leaves 18 px between them.
        for (const char* w : read) label.push_back(wordAt(w, 80 * static_cast<int>(label.size())));
        GreekWordSpaces::mend(label, isWord);
        EXPECT_EQ(testing::labelText(label), expected);
    }
}

} // namespace greekWordSpacesTest
} // namespace
} // namespace kelvora
