#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/AlphabetWordSpaces.h"
#include "EngineWords.h"

namespace kelvora {
namespace {
namespace alphabetWordSpacesTest {

constexpr auto greek = ScriptPreference::Script::greek;
constexpr auto cyrillic = ScriptPreference::Script::cyrillic;
constexpr auto latin = ScriptPreference::Script::latin;

// One word of the engine, 28 px high: a symbol per code point, 14 px wide and overlapping its
// neighbours by 2 px, as the engine boxes letters set tight.
RecognizedWord word(const std::string& text) {
    RecognizedWord w;
    int x = 100;
    for (char32_t c : text::codePoints(text)) {
        w.symbols.push_back({text::fromCodePoints(std::u32string(1, c)), {x, 10, 14, 28}, 0.95f});
        x += 12;
    }
    w.fitToSymbols();
    return w;
}

// The line's ink: one glyph per run of letters, `[from, to)` in letters of `word`, `gaps[i]`
// px of ink apart before run i + 1.
std::vector<PixelRect> ink(const std::vector<std::pair<int, int>>& runs, const std::vector<int>& gaps) {
    std::vector<PixelRect> glyphs;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const int left = 100 + runs[i].first * 12 + (i ? gaps[i - 1] / 2 : 0);
        const int right = 100 + runs[i].second * 12 - (i + 1 < runs.size() ? (gaps[i] + 1) / 2 : 0);
        glyphs.push_back({left, 10, right - left, 28});
    }
    return glyphs;
}

TEST(AlphabetWordSpacesTest, WordsRunTogetherAreCutWhereTheInkParts) {
    struct Case {
        const char* name;
        const char* read;
        std::vector<PixelRect> glyphs;
        ScriptPreference::Script script;
        const char* expected;
    };
    const char* metatis = "\u03BC\u03B5\u03C4\u03AC\u03C4\u03B9\u03C2";
    const char* khvchytannia = "\u0445\u0432\u0447\u0438\u0442\u0430\u043D\u043D\u044F";
    const Case cases[] = {
        {"greek, letters touching on either side", metatis, ink({{0, 4}, {4, 7}}, {6}), greek,
         "\u03BC\u03B5\u03C4\u03AC \u03C4\u03B9\u03C2"},
        {"cyrillic, beside letters set apart", khvchytannia, ink({{0, 2}, {2, 4}, {4, 6}, {6, 9}}, {7, 1, 1}), cyrillic,
         "\u0445\u0432 \u0447\u0438\u0442\u0430\u043D\u043D\u044F"},
        {"a gap no wider than the letters'", khvchytannia, ink({{0, 2}, {2, 4}, {4, 6}, {6, 9}}, {5, 4, 4}), cyrillic,
         khvchytannia},
        {"a gap too narrow for a space", metatis, ink({{0, 4}, {4, 7}}, {3}), greek, metatis},
        {"a gap far from where the parts meet", metatis, ink({{0, 2}, {2, 7}}, {6}), greek, metatis},
        {"letters of the other script", metatis, ink({{0, 4}, {4, 7}}, {6}), cyrillic, metatis},
        {"latin letters on a Greek line", "dejeudi", ink({{0, 2}, {2, 7}}, {6}), greek, "dejeudi"},
    };
    const std::set<std::string> known = {"\u03BC\u03B5\u03C4\u03AC", "\u03C4\u03B9\u03C2", "\u0445\u0432",
                                         "\u0447\u0438\u0442\u0430\u043D\u043D\u044F", "\u03BC\u03B5",
                                         "de", "jeudi"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecognizedWord> label{word(c.read)};
        AlphabetWordSpaces::mend(label, c.glyphs, c.script, isWord);
        std::string read;
        for (const auto& w : label) read += (read.empty() ? "" : " ") + w.text;
        EXPECT_EQ(read, c.expected);
    }
}

TEST(AlphabetWordSpacesTest, AKnownWordStaysWhole) {
    // Its parts known too; opening a label, the dictionary knows it in small letters.
    const std::set<std::string> known = {"\u03BC\u03B5\u03C4\u03AC\u03C4\u03B9\u03C2", "\u03BC\u03B5\u03C4\u03AC",
                                         "\u03C4\u03B9\u03C2", "\u039C\u03B5\u03C4\u03AC"};
    for (const char* read : {"\u03BC\u03B5\u03C4\u03AC\u03C4\u03B9\u03C2", "\u039C\u03B5\u03C4\u03AC\u03C4\u03B9\u03C2"}) {
        std::vector<RecognizedWord> label{word(read)};
        AlphabetWordSpaces::mend(label, ink({{0, 4}, {4, 7}}, {8}), greek, [&](const std::string& w) { return known.count(w) > 0; });
        EXPECT_EQ(label.size(), 1u) << read;
    }
}

// `text` as a word of its own whose first letter stands `at` letters along the line of `word`.
RecognizedWord wordAt(const std::string& text, int at) {
    RecognizedWord w = word(text);
    for (auto& s : w.symbols) s.box.x += at * 12;
    w.fitToSymbols();
    return w;
}

TEST(AlphabetWordSpacesTest, ALatinCutPartsTheInkLikeTheLinesOwnSpaces) {
    // "su dejeudi": the line's space after "su" 14 px wide; "de" and "jeudi" `apart` px apart.
    // Compounds set stems that far apart inside a word ("Notfall|kontakte").
    const std::set<std::string> known = {"su", "de", "jeudi", "Notfall", "kontakte"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    struct Case {
        const char* name;
        bool alone;
        int apart;
        const char* expected;
    };
    const Case cases[] = {
        {"as wide as the line's space", false, 14, "su de jeudi"},
        {"a little narrower", false, 10, "su de jeudi"},
        {"as narrow as a compound's stems", false, 6, "su dejeudi"},
        {"a word alone on its line", true, 14, "dejeudi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecognizedWord> label{word("su"), wordAt("dejeudi", 3)};
        std::vector<PixelRect> glyphs = {{100, 10, 22, 28}, {136, 10, 22, 28}, {158 + c.apart, 10, 50, 28}};
        if (c.alone) label.erase(label.begin()), glyphs.erase(glyphs.begin());
        AlphabetWordSpaces::mend(label, glyphs, latin, isWord);
        EXPECT_EQ(testing::labelText(label), c.expected);
    }
}

TEST(AlphabetWordSpacesTest, AWordOfOneLetterIsCutOffTheWordItRunsInto) {
    // "Imiei corsi": the line's space before "corsi" 14 px wide; the first letter `apart` px off
    // the rest of its word.
    const std::set<std::string> known = {"I", "miei", "corsi"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    struct Case {
        const char* name;
        const char* read;
        int apart;
        const char* expected;
    };
    const Case cases[] = {
        {"a space apart", "Imiei", 12, "I miei corsi"},
        {"a letter that is no word", "Xmiei", 12, "Xmiei corsi"},
        {"no farther apart than a compound's stems", "Imiei", 5, "Imiei corsi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecognizedWord> label{word(c.read), wordAt("corsi", 6)};
        const std::vector<PixelRect> glyphs = {{100, 10, 8, 28}, {108 + c.apart, 10, 52 - c.apart, 28}, {174, 10, 50, 28}};
        AlphabetWordSpaces::mend(label, glyphs, latin, isWord);
        EXPECT_EQ(testing::labelText(label), c.expected);
    }
}

TEST(AlphabetWordSpacesTest, AGreekOrCyrillicWordOfOneSmallLetterIsCutOffTheWordBeforeIt) {
    // "Оставленоу" (ten letters): the last letter `apart` px off the rest of its word.
    const char* ostavleno = "\u041E\u0441\u0442\u0430\u0432\u043B\u0435\u043D\u043E";
    const std::set<std::string> known = {"\u043E\u0441\u0442\u0430\u0432\u043B\u0435\u043D\u043E", "\u0443",
                                         "\u0423", "\u0432", "\u03BC\u03B5\u03C4\u03AC", "\u03B7", "mai", "e"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    struct Case {
        const char* name;
        std::string read;
        ScriptPreference::Script script;
        int apart;
        const char* expected;
    };
    const std::string cyr = ostavleno;
    const Case cases[] = {
        {"a space apart", cyr + "\u0443", cyrillic, 8, "\u041E\u0441\u0442\u0430\u0432\u043B\u0435\u043D\u043E \u0443"},
        {"greek", "\u03BC\u03B5\u03C4\u03AC\u03B7", greek, 8, "\u03BC\u03B5\u03C4\u03AC \u03B7"},
        {"no farther apart than its letters", cyr + "\u0443", cyrillic, 3, "\u041E\u0441\u0442\u0430\u0432\u043B\u0435\u043D\u043E\u0443"},
        {"a capital", cyr + "\u0423", cyrillic, 8, "\u041E\u0441\u0442\u0430\u0432\u043B\u0435\u043D\u043E\u0423"},
        {"a letter that is no word", cyr + "\u044F", cyrillic, 8, "\u041E\u0441\u0442\u0430\u0432\u043B\u0435\u043D\u043E\u044F"},
        {"a first part the dictionary does not know", "\u041E\u0441\u0442\u0430\u0432\u043B\u0435\u043D\u0430\u0432", cyrillic, 8,
         "\u041E\u0441\u0442\u0430\u0432\u043B\u0435\u043D\u0430\u0432"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int letters = static_cast<int>(text::codePoints(c.read).size());
        std::vector<RecognizedWord> label{word(c.read)};
        AlphabetWordSpaces::mend(label, ink({{0, letters / 2}, {letters / 2, letters - 1}, {letters - 1, letters}}, {2, c.apart}),
                                 c.script, isWord);
        EXPECT_EQ(testing::labelText(label), c.expected);
    }
    // The engine boxes the letter on the last one of the word before, its ink left after the
    // word's box: that ink shows the space, and the letter takes it.
    std::vector<RecognizedWord> offInk{word(cyr + "\u0443"), wordAt("\u0434\u0432\u0435\u0440\u0438", 12)};
    offInk[0].symbols.back().box = {206, 10, 2, 28};
    offInk[0].fitToSymbols();
    AlphabetWordSpaces::mend(offInk, {{100, 10, 50, 28}, {152, 10, 58, 28}, {218, 10, 12, 28}, {244, 10, 62, 28}}, cyrillic,
                             isWord);
    EXPECT_EQ(testing::labelText(offInk), "\u041E\u0441\u0442\u0430\u0432\u043B\u0435\u043D\u043E \u0443 \u0434\u0432\u0435\u0440\u0438");
    ASSERT_EQ(offInk.size(), 3u);
    EXPECT_EQ(offInk[1].box.x, 218);
    // A Latin line leaves it, though the letter stands as far off as the line's own space.
    std::vector<RecognizedWord> label{word("maie"), wordAt("corsi", 5)};
    const std::vector<PixelRect> glyphs = {{100, 10, 30, 28}, {140, 10, 9, 28}, {162, 10, 50, 28}};
    AlphabetWordSpaces::mend(label, glyphs, latin, isWord);
    EXPECT_EQ(testing::labelText(label), "maie corsi");
}

TEST(AlphabetWordSpacesTest, AFigureRunIntoAWordIsCutWhereTheInkPartsLikeASpace) {
    // "su" and a run of letters and figures three letters along; the ink of "su" ends `space` px
    // before the run's box, the line's own word space.
    const auto none = [](const std::string&) { return false; };
    const std::vector<PixelRect> auf80Apart = {{136, 10, 32, 28}, {178, 10, 20, 28}};
    const std::vector<PixelRect> auf80Tight = {{136, 10, 35, 28}, {176, 10, 22, 28}};
    // "7", "h" and "15" 8 px apart, the figures 1 px.
    const std::vector<PixelRect> sevenH15 = {{136, 10, 9, 28}, {153, 10, 4, 28}, {165, 10, 7, 28}, {173, 10, 13, 28}};
    struct Case {
        const char* name;
        const char* read;
        int space;
        std::vector<PixelRect> run;
        bool alone;
        const char* expected;
    };
    const Case cases[] = {
        {"parted plainly wider than the run's letters", "auf80", 14, auf80Apart, false, "su auf 80"},
        {"parted by under half the line's space", "auf80", 14, auf80Tight, false, "su auf80"},
        {"every gap as wide, nearly the line's space", "7h15", 10, sevenH15, false, "su 7 h 15"},
        {"every gap as wide, well under the line's space", "7h15", 14, sevenH15, false, "su 7h15"},
        {"a run alone on its line", "auf80", 14, auf80Apart, true, "auf80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecognizedWord> label{word("su"), wordAt(c.read, 3)};
        std::vector<PixelRect> glyphs = {{100, 10, 36 - c.space, 28}};
        glyphs.insert(glyphs.end(), c.run.begin(), c.run.end());
        if (c.alone) label.erase(label.begin()), glyphs.erase(glyphs.begin());
        AlphabetWordSpaces::mend(label, glyphs, latin, none);
        EXPECT_EQ(testing::labelText(label), c.expected);
    }
}

TEST(AlphabetWordSpacesTest, BoxesAStrayLetterOffTheirInkStillShowTheSpace) {
    const char* metatis = "\u03BC\u03B5\u03C4\u03AC\u03C4\u03B9\u03C2";
    const std::set<std::string> known = {"\u03BC\u03B5\u03C4\u03AC", "\u03C4\u03B9\u03C2"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    // The ink parts most of a letter to the right of where the engine's boxes of "μετά" and
    // "τις" meet (x 149).
    const std::vector<PixelRect> glyphs = {{100, 10, 60, 28}, {167, 10, 17, 28}};
    std::vector<RecognizedWord> label{word(metatis)};
    AlphabetWordSpaces::mend(label, glyphs, greek, isWord);
    ASSERT_EQ(testing::labelText(label), "\u03BC\u03B5\u03C4\u03AC \u03C4\u03B9\u03C2");
    // Each part takes its own side of the gap, though their boxes still overlap.
    EXPECT_EQ(label[0].inkRight, glyphs[0].right());
    EXPECT_EQ(label[1].inkLeft, glyphs[1].x);
}

TEST(AlphabetWordSpacesTest, NeighboursOverlappingTakeTheirOwnInk) {
    // "έως" and "τις" cut apart already, their boxes over each other's first and last letter.
    const char* eos = "\u03AD\u03C9\u03C2";
    const char* tis = "\u03C4\u03B9\u03C2";
    const auto none = [](const std::string&) { return false; };
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        bool parted;
    };
    const Case cases[] = {
        {"a space between them", ink({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}, {1, 1, 6, 1, 1}), true},
        {"no gap wider than the letters'", ink({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}, {2, 2, 2, 2, 2}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecognizedWord> label{word(eos), wordAt(tis, 3)};
        label[0].symbols.back().box.width += 8, label[0].fitToSymbols();
        AlphabetWordSpaces::mend(label, c.glyphs, greek, none);
        ASSERT_EQ(label.size(), 2u);
        EXPECT_EQ(label[0].inkRight > label[0].inkLeft, c.parted);
        if (c.parted) {
            EXPECT_EQ(label[1].inkLeft - label[0].inkRight, 6);
        }
    }
}

TEST(AlphabetWordSpacesTest, ALastPartReadTwiceIsDroppedOnce) {
    const char* metatis = "\u03BC\u03B5\u03C4\u03AC\u03C4\u03B9\u03C2";
    const char* tis = "\u03C4\u03B9\u03C2";
    const auto none = [](const std::string&) { return false; };
    const auto glyphs = ink({{0, 7}}, {});
    // Read again inside the word's box, the repeat goes; beside it, it is a word of its own.
    std::vector<RecognizedWord> inside{word(metatis), wordAt(tis, 4)};
    AlphabetWordSpaces::mend(inside, glyphs, greek, none);
    EXPECT_EQ(testing::labelText(inside), metatis);
    std::vector<RecognizedWord> beside{word(metatis), wordAt(tis, 8)};
    AlphabetWordSpaces::mend(beside, glyphs, greek, none);
    EXPECT_EQ(beside.size(), 2u);
}

const std::set<std::string> joinedWords = {"Экстренные", "контакты", "Непрочитанные", "письма", "за", "грузом",
                                     "загрузом", "Περιμένετε", "πριν", "загруженные", "ные", "programma", "termostato"};

TEST(AlphabetWordSpacesTest, AWordSetApartInsideIsJoinedWhereTheDictionaryKnowsItWhole) {
    struct Case {
        const char* name;
        std::vector<std::string> read;
        ScriptPreference::Script script;
        const char* expected;
    };
    const Case cases[] = {
        {"a Cyrillic word parted inside", {"Экстр", "енные", "контакты"}, cyrillic, "Экстренные контакты"},
        {"parted after its capital's syllable", {"Неп", "рочитанные", "письма"}, cyrillic, "Непрочитанные письма"},
        {"a Greek word parted inside", {"Περ", "ιμένετε", "πριν"}, greek, "Περιμένετε πριν"},
        {"a capitalised word the dictionary knows in small letters", {"Загру", "женные"}, cyrillic, "Загруженные"},
        {"a capital inside the joined word", {"загру", "Женные"}, cyrillic, "загру Женные"},
        {"one part a known word", {"Экстрен", "ные", "контакты"}, cyrillic, "Экстренные контакты"},
        {"two known words stay apart though known as one", {"за", "грузом"}, cyrillic, "за грузом"},
        {"parts that make no known word", {"Экстр", "ные"}, cyrillic, "Экстр ные"},
        {"a lone letter apart", {"Э", "кстренные"}, cyrillic, "Э кстренные"},
        {"letters of the other script", {"Экстр", "енные"}, greek, "Экстр енные"},
        {"a part with a figure", {"Экстр", "енные2"}, cyrillic, "Экстр енные2"},
        {"a Latin word parted inside", {"Prog", "ramma", "termostato"}, latin, "Programma termostato"},
        {"Latin parts on a Cyrillic line", {"Prog", "ramma"}, cyrillic, "Prog ramma"},
    };
    const auto isWord = [](const std::string& w) { return joinedWords.count(w) > 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = testing::spacedLabel(c.read);
        AlphabetWordSpaces::join(label, c.script, isWord);
        EXPECT_EQ(testing::labelText(label), c.expected);
        for (const auto& w : label) {
            std::string joined;
            for (const auto& s : w.symbols) joined += s.text;
            EXPECT_EQ(joined, w.text);
        }
    }
}

TEST(AlphabetWordSpacesTest, ASpaceADescendersTailHidesIsMeasuredAboveTheBaseline) {
    // "on untilJun" on a baseline at y = 38: the "J"'s tail hooks left under the "l", so that its
    // mark's box meets the one of "until"; above the baseline its stem stands `apart` px off.
    const std::set<std::string> known = {"on", "until", "Jun"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    struct Case {
        const char* name;
        int apart;
        const char* expected;
    };
    const Case cases[] = {
        {"a space wide above the baseline", 8, "on until Jun"},
        {"the stem as near as the letters' own", 2, "on untilJun"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int stem = 212 + c.apart;
        RecognizedWord run;
        for (int k = 0; k < 5; ++k) run.symbols.push_back({std::string(1, "until"[k]), {150 + 12 * k, 10, 14, 28}, 0.95f});
        run.symbols.push_back({"J", {204, 10, stem + 4 - 204, 36}, 0.95f});
        run.symbols.push_back({"u", {stem + 8, 10, 14, 28}, 0.95f});
        run.symbols.push_back({"n", {stem + 20, 10, 14, 28}, 0.95f});
        run.fitToSymbols();
        std::vector<RecognizedWord> label{word("on"), run};
        // The ink: "on", "until", the "J"'s stem and tail, "un"; the detector's marks a pixel wider.
        const std::vector<PixelRect> ink = {{101, 11, 38, 26}, {151, 11, 60, 26}, {stem, 11, 4, 27}, {205, 38, stem + 4 - 205, 6},
                                            {stem + 8, 11, 26, 26}};
        std::vector<PixelRect> glyphs = {{100, 10, 40, 28}, {150, 10, 62, 28}, {204, 10, stem + 5 - 204, 35}, {stem + 7, 10, 28, 28}};
        const PixPtr gray = testing::inkBlocks(300, 60, ink);
        AlphabetWordSpaces::mend(label, glyphs, latin, isWord, gray.get());
        EXPECT_EQ(testing::labelText(label), c.expected);
    }
}

} // namespace alphabetWordSpacesTest
} // namespace
} // namespace kelvora
