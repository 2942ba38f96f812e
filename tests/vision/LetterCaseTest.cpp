/*
 * Checks how LetterCase::mend settles the case of recognized letters from the height of their ink,
 * and where that height makes a digit a letter or a letter a digit. The tests draw letters as
 * plain rectangles on one baseline, pass the words as read together with the marks, and compare
 * the text that mend leaves in place. `line` builds one word, `words` sets several side by side,
 * and `readRunTogether` regroups those as an engine might have joined them. Where boxes or marks
 * can't tell a letter's height, a test also paints a picture and passes it last. A label is built
 * anew for a case, because mend edits it.
 */
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <optional>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/LetterCase.h"

namespace kelvora {
namespace {
// Named: the vision tests build in one unit, where plain helper names would clash.
namespace letterCaseTest {

// A line on the baseline y = 40: small letters 20 px tall, capitals and ascenders 28.
constexpr int baseline = 40;

// `round`: a small letter of a face whose x-height stands near its capitals (22 px), with overshoot;
// `high`: one of a face whose x-height stands nearer still, blurred (25 px); `half`: halfway up to
// the capitals (24 px).
enum class Height { small, round, half, high, tall, descending };

// The two fields may disagree on purpose: the text is what was read, the height is what was drawn.
// {"w", T} is a small "w" read off ink 28 px tall, and {"O", S} a capital read off ink 20 px tall.
struct Drawn {
    const char* text;  // one letter as read
    Height height;
};

// One word of the letters, 20 px apart, and their marks; `joined` letters share one mark.
struct Line {
    // Symbol boxes here and the marks in `glyphs` share one set of coordinates, so code that
    // shifts a word must shift both by the same amount, or a mark no longer lies under its letter.
    std::vector<RecognizedWord> words;
    std::vector<PixelRect> glyphs;
};

// Letter i starts at x = 20 * i and its ink is 16 px wide, which leaves 4 px between neighbours:
// three letters cover 0 to 16, 20 to 36 and 40 to 56. Marks come out in letter order, one to a
// letter, unless `joined`; a later test finds a letter's mark by that index.
Line line(const std::vector<Drawn>& letters, bool joined = false) {
    Line l;
    RecognizedWord w;
    PixelRect all;
    int x = 0;
    for (const auto& d : letters) {
        // y grows downward, so taller ink has the smaller top: tall starts at 12, high at 15, half
        // at 16, round at 18. Both small and descending take the last branch and start at 20, the
        // x-height.
        const int top = d.height == Height::tall    ? baseline - 28
                        : d.height == Height::round ? baseline - 22
                        : d.height == Height::high  ? baseline - 25
                        : d.height == Height::half  ? baseline - 24
                                                    : baseline - 20;
        // A descending letter runs from 20 to 48 and is 28 px tall, exactly as tall as a capital
        // running from 12 to 40. Its top tells them apart; its height alone would make a "р" a
        // capital.
        const int bottom = d.height == Height::descending ? baseline + 8 : baseline;
        // The ink is a solid block whatever the symbol, so a hyphen or a stop drawn small is also
        // 16 by 20 px.
        const PixelRect ink{x, top, 16, bottom - top};
        w.symbols.push_back({d.text, ink, 0.9f});
        if (joined) all = all.united(ink);
        else l.glyphs.push_back(ink);
        x += 20;
    }
    // The joined mark is as tall as the tallest letter in it: "woman" with a tall first letter
    // gives one mark 96 px wide and 28 px tall, which no longer shows that the other four are 20
    // px.
    if (joined) l.glyphs.push_back(all);
    w.fitToSymbols();
    l.words.push_back(std::move(w));
    return l;
}

// Short names keep the tables readable. `half` has none, so its rows spell out Height::half.
constexpr Height S = Height::small, R = Height::round, H = Height::high, T = Height::tall, D = Height::descending;

// No script and no picture are passed here until the last check, so the rows rest on the letters,
// their boxes and their marks alone.
TEST(LetterCaseTest, TheInksHeightTellsACapitalFromItsSmallForm) {
    struct Case {
        const char* name;
        std::vector<Drawn> drawn;
        const char* expected;
    };
    // What counts as short depends on the neighbours. Among capitals of 28 px an "O" of 22 or 25
    // px becomes small, but a "W" of 25 px between "k" and "h" stays, and so does an "O" of 25 px
    // beside a single "B". Next to small letters of 20 px, an opening "V" of 22 px still counts as
    // standing at the x-height.
    const std::vector<Case> cases = {
        {"a capital read small", {{"w", T}, {"o", S}, {"m", S}, {"a", S}, {"n", S}}, "Woman"},
        {"a Greek capital beside a descender", {{"\u03C4", T}, {"\u03C1", D}}, "\u03A4\u03C1"},
        {"a Greek iota read small", {{"\u03B9", T}, {"\u03C3", S}, {"\u03C4", S}, {"\u03BF", S}}, "\u0399\u03C3\u03C4\u03BF"},
        {"a Cyrillic capital read small", {{"\u0441", T}, {"\u043E", S}, {"\u043D", S}}, "\u0421\u043E\u043D"},
        {"a small letter read as a capital", {{"n", S}, {"O", S}, {"w", S}}, "now"},
        {"a tall mark inside a word is no capital", {{"n", S}, {"o", T}, {"w", S}}, "now"},
        {"small letters stay", {{"w", S}, {"o", S}, {"m", S}, {"a", S}, {"n", S}}, "woman"},
        {"a capital stays", {{"O", T}, {"m", S}, {"a", S}, {"n", S}}, "Oman"},
        {"an ascender is no capital", {{"b", T}, {"o", S}, {"x", S}}, "box"},
        {"a letter of another shape stays", {{"n", T}, {"o", S}, {"w", S}}, "now"},
        {"no x-height to measure", {{"O", T}, {"K", T}}, "OK"},
        {"a small letter among capitals, short of them", {{"V", T}, {"O", R}, {"L", T}, {"T", T}, {"E", T}}, "VoLTE"},
        {"a capital among capitals stays", {{"V", T}, {"O", T}, {"L", T}, {"T", T}, {"E", T}}, "VOLTE"},
        // Among capitals alone a tenth short of them is small; beside ascenders, which stand
        // taller than capitals, it is not.
        {"a high small letter among capitals", {{"V", T}, {"O", H}, {"L", T}, {"T", T}, {"E", T}}, "VoLTE"},
        {"a capital a little short of ascenders stays", {{"k", T}, {"W", H}, {"h", T}}, "kWh"},
        {"a capital a little short of one other stays", {{"B", T}, {"O", H}}, "BO"},
        {"a capital beside an ascender only", {{"\u0441", T}, {"\u0431", T}}, "\u0421\u0431"},
        {"an opening capital beside an ascender only stays", {{"\u0421", S}, {"\u0431", T}}, "\u0421\u0431"},
        {"a capital read as a descending small letter", {{"\u0443", T}, {"\u0440", D}, {"\u043E", S}, {"\u043A", S}},
         "\u0423\u0440\u043E\u043A"},
        {"no small letter: the first capital measures the next", {{"\u041D", T}, {"\u0414", S}}, "\u041D\u0434"},
        {"as tall as the first capital stays", {{"\u041D", T}, {"\u0414", T}}, "\u041D\u0414"},
        {"a lone word opening at the x-height", {{"S", S}, {"e", S}, {"x", S}}, "sex"},
        {"a lone word opening a pixel or two above it", {{"V", R}, {"e", S}, {"n", S}}, "ven"},
        {"a lone word opening with a capital stays", {{"S", T}, {"e", S}, {"x", S}}, "Sex"},
    };
    for (const auto& c : cases) {
        // EXPECT lets the loop go on after a failed row, and the trace puts the row's name in the
        // message; without it a failure would not say which row broke.
        SCOPED_TRACE(c.name);
        auto l = line(c.drawn);
        LetterCase::mend(l.words, l.glyphs);
        EXPECT_EQ(l.words.front().text, c.expected);
    }

    // A Cyrillic line's lone weekday read in Latin look-alikes keeps its capital ("Сб" read "Co").
    auto weekday = line({{"C", S}, {"o", S}});
    LetterCase::mend(weekday.words, weekday.glyphs, ScriptPreference::Script::cyrillic);
    // Only the case of the first code point is checked, not the whole text, so a Latin "C" and a
    // Cyrillic "С" both pass. The text must not be empty, since front() is taken of its code
    // points.
    EXPECT_FALSE(u_islower(static_cast<UChar32>(text::codePoints(weekday.words.front().text).front())))
        << weekday.words.front().text;
}

// "marzo" read "Marzo": on a Latin line the first letter of a lone word is measured whatever
// the shape of its capital.
TEST(LetterCaseTest, ALoneLatinWordOpeningAtTheXHeightInACapitalOfAnotherShapeIsSmall) {
    struct Case {
        const char* name;
        std::vector<Drawn> drawn;
        std::optional<ScriptPreference::Script> lineScript;
        const char* expected;
    };
    const auto latin = ScriptPreference::Script::latin;
    // "M" and "m" differ in shape, so size alone says less than it does for "o"; the row with no
    // line script shows that the very same ink then leaves "Marzo" as read. With the Latin script
    // given, an "M" of 20 px beside small letters of 20 px is lowered, and one of 28 px is kept.
    const Case cases[] = {
        {"opening at the x-height", {{"M", S}, {"a", S}, {"r", S}, {"z", S}, {"o", S}}, latin, "marzo"},
        {"opening with a capital", {{"M", T}, {"a", S}, {"r", S}, {"z", S}, {"o", S}}, latin, "Marzo"},
        // A small "h" would reach above the x-height: a short "H" tells no case.
        {"opening short of a small ascender", {{"H", S}, {"a", S}, {"r", S}}, latin, "Har"},
        {"on a line of no alphabet", {{"M", S}, {"a", S}, {"r", S}, {"z", S}, {"o", S}}, std::nullopt, "Marzo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = line(c.drawn);
        LetterCase::mend(l.words, l.glyphs, c.lineScript);
        EXPECT_EQ(l.words.front().text, c.expected);
    }
}

// Words of `line` letters set one after another, a space apart.
Line words(const std::vector<std::vector<Drawn>>& each) {
    Line all;
    int x = 0;
    for (const auto& drawn : each) {
        auto l = line(drawn);
        // `line` starts at x = 0 each time, so the boxes, the marks and then the word's own fit
        // have to be moved to the running offset. The refit comes after the shift, as it works
        // from the symbols.
        for (auto& s : l.words.front().symbols) s.box.x += x;
        for (auto& g : l.glyphs) g.x += x, all.glyphs.push_back(g);
        l.words.front().fitToSymbols();
        all.words.push_back(l.words.front());
        // The next word starts 12 px past the last letter's cell. As ink fills 16 of a cell's 20
        // px, words stand 16 px apart while letters stand 4 px apart: after a word of three
        // letters the next begins at 72.
        x += 20 * static_cast<int>(drawn.size()) + 12;
    }
    return all;
}

// Shape, height and script must agree before a digit becomes a letter. A "0" of 20 px turns into
// "o" in a Latin word without any line script, while a "3" of the same height turns into "з" in
// the Cyrillic rows and stays in a row without a script.
TEST(LetterCaseTest, ADigitAtTheXHeightIsTheSmallLetterOfItsShape) {
    using Script = ScriptPreference::Script;
    struct Case {
        const char* name;
        std::vector<std::vector<Drawn>> drawn;
        std::optional<Script> lineScript;
        const char* expected;
    };
    // The tall "і" in `kit` gives the line a height of 28 px to hold against the x-height of 20
    // px; `nas` is at the x-height throughout.
    const std::vector<Drawn> kit = {{"\u043A", S}, {"\u0456", T}, {"\u0442", S}}, nas = {{"\u043D", S}, {"\u0430", S}, {"\u0441", S}};
    // In the row with "33" the second "3" is 20 px tall and would pass for a letter by its height,
    // yet it stays because it stands in a word with another digit.
    const Case cases[] = {
        {"a word of its own", {kit, {{"3", S}}, nas}, Script::cyrillic, "\u043A\u0456\u0442 \u0437 \u043D\u0430\u0441"},
        {"opening a word", {kit, {{"3", S}, {"\u0430", S}}}, Script::cyrillic, "\u043A\u0456\u0442 \u0437\u0430"},
        {"a zero inside a Latin word", {{{"n", S}, {"0", S}, {"w", S}}}, std::nullopt, "now"},
        {"a zero inside a Greek word", {{{"\u03C4", S}, {"0", S}, {"\u03C5", S}}}, Script::greek, "\u03C4\u03BF\u03C5"},
        {"a digit as tall as capitals stays", {kit, {{"3", T}}, nas}, Script::cyrillic, "\u043A\u0456\u0442 3 \u043D\u0430\u0441"},
        {"a digit beside digits stays", {kit, {{"3", T}, {"3", S}}, nas}, Script::cyrillic,
         "\u043A\u0456\u0442 33 \u043D\u0430\u0441"},
        {"a three on a Latin line stays", {{{"n", S}, {"o", S}}, {{"3", S}}, {{"w", S}, {"e", S}}}, std::nullopt, "no 3 we"},
        {"a four closing a unit after its dot", {kit, {{"\u0412", T}, {"\u0442", S}, {"\u00B7", S}, {"4", S}}}, Script::cyrillic,
         "\u043A\u0456\u0442 \u0412\u0442\u00B7\u0447"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = words(c.drawn);
        LetterCase::mend(l.words, l.glyphs, c.lineScript);
        EXPECT_EQ(testing::labelText(l.words), c.expected);
    }
}

// Position matters as much as height: a capital of 20 px is lowered in a later word, but kept in
// the label's first word, after a stop and after an opening quote, where a sentence or a name may
// begin.
TEST(LetterCaseTest, ACapitalOpeningAWordAmidASentenceAtTheXHeightIsSmall) {
    struct Case {
        const char* name;
        std::vector<std::vector<Drawn>> drawn;
        const char* expected;
        // The default lets most rows leave the script out; it has to stay the last member for
        // that, as the rows are filled in order.
        ScriptPreference::Script script = ScriptPreference::Script::cyrillic;
    };
    // This word supplies both measures: "б" stands 28 px tall, and the others start at the
    // x-height, 20 px above the baseline.
    const std::vector<Drawn> bron = {{"\u0431", T}, {"\u0440", D}, {"\u043E", S}, {"\u043D", S}, {"\u044C", S}};
    // 24 px is exactly halfway between 20 and 28, and the script decides it: "В" is lowered on the
    // Cyrillic line, "S" stays on the Latin one. With no tall letter in the line, a small "o" of
    // 24 px beside letters of 20 px rises on a Latin line and stays on a Cyrillic one.
    const Case cases[] = {
        {"at the x-height", {bron, {{"\u041D", S}, {"\u0430", S}}}, "\u0431\u0440\u043E\u043D\u044C \u043D\u0430"},
        {"halfway up to the capitals", {bron, {{"\u0412", Height::half}, {"\u043E", S}}}, "\u0431\u0440\u043E\u043D\u044C \u0432\u043E"},
        {"a small letter amid a sentence with no capital to measure stays", {{{"\u043F", S}, {"\u043E", S}}, {{"\u043E", Height::half}}},
         "\u043F\u043E \u043E"},
        {"with no capital to measure on a Latin line rises", {{{"n", S}, {"o", S}}, {{"o", Height::half}}}, "no O",
         ScriptPreference::Script::latin},
        {"halfway up on a Latin line stays", {{{"b", T}, {"o", S}, {"n", S}}, {{"S", Height::half}, {"o", S}}}, "bon So",
         ScriptPreference::Script::latin},
        {"a capital's height stays", {bron, {{"\u041D", T}, {"\u0430", S}}}, "\u0431\u0440\u043E\u043D\u044C \u041D\u0430"},
        {"read in Latin look-alikes", {bron, {{"H", S}, {"a", S}}}, "\u0431\u0440\u043E\u043D\u044C \u043D\u0430"},
        {"a Latin capital's height stays", {bron, {{"H", T}, {"a", S}}}, "\u0431\u0440\u043E\u043D\u044C Ha"},
        {"read in Latin look-alikes and a small k", {bron, {{"K", S}, {"a", S}, {"k", S}}},
         "\u0431\u0440\u043E\u043D\u044C \u043A\u0430\u043A"},
        {"after an opening quote stays", {bron, {{"\u00AB", S}, {"\u041B", S}, {"\u0430", S}}},
         "\u0431\u0440\u043E\u043D\u044C \u00AB\u041B\u0430"},
        {"after a stop stays", {{{"\u0431", T}, {"\u043E", S}, {".", S}}, {{"\u041D", S}, {"\u0430", S}}},
         "\u0431\u043E. \u041D\u0430"},
        {"the label's first word stays", {{{"\u041D", S}, {"\u0430", S}}, bron}, "\u041D\u0430 \u0431\u0440\u043E\u043D\u044C"},
        {"after a figure", {bron, {{"B", T}, {"2", T}}, {{"H", S}, {"a", S}}},
         "\u0431\u0440\u043E\u043D\u044C B2 \u043D\u0430"},
        {"two pixels above the x-height", {bron, {{"\u041D", R}, {"\u0430", S}}}, "\u0431\u0440\u043E\u043D\u044C \u043D\u0430"},
        {"look-alikes at the x-height measure no capital",
         {{{"\u043F", S}, {"\u043E", S}}, {{"H", S}, {"a", S}}, {{"x", S}, {"B", S}}}, "\u043F\u043E \u043D\u0430 \u0445\u0432"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = words(c.drawn);
        LetterCase::mend(l.words, l.glyphs, c.script);
        EXPECT_EQ(testing::labelText(l.words), c.expected);
    }
}

// "З" and "3" share a shape, so a lone "З" as tall as the figures is read as the digit, and one at
// the x-height as the small letter. At the start of a sentence or of a longer word the capital is
// plausible, and it stays.
TEST(LetterCaseTest, ACapitalZeAloneAmidASentenceAsTallAsAFigureIsAThree) {
    struct Case {
        const char* name;
        std::vector<std::vector<Drawn>> drawn;
        const char* expected;
    };
    // Both "у" and "р" hang below the baseline and no letter here rises above the x-height, so the
    // tall measure in these rows comes from the figures, not from this word.
    const std::vector<Drawn> urok = {{"\u0443", D}, {"\u0440", D}, {"\u043E", S}, {"\u043A", S}};
    const std::vector<Drawn> twelve = {{"1", T}, {"2", T}};
    const Case cases[] = {
        {"after a word", {urok, {{"\u0417", T}}, twelve}, "\u0443\u0440\u043E\u043A 3 12"},
        {"after a stop", {{{"\u043E", S}, {"\u043A", S}, {".", S}}, {{"\u0417", T}}, urok},
         "\u043E\u043A. \u0417 \u0443\u0440\u043E\u043A"},
        {"opening a word", {urok, {{"\u0417", T}, {"\u0430", S}}}, "\u0443\u0440\u043E\u043A \u0417\u0430"},
        {"at the x-height it is the preposition", {urok, {{"\u0417", S}}, twelve}, "\u0443\u0440\u043E\u043A \u0437 12"},
        {"one small letter to measure by", {{{"\u0423", T}, {"\u043E", S}}, {{"\u0417", T}}, twelve}, "\u0423\u043E 3 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = words(c.drawn);
        LetterCase::mend(l.words, l.glyphs, ScriptPreference::Script::cyrillic);
        EXPECT_EQ(testing::labelText(l.words), c.expected);
    }
}

// The words of `line` letters as `words` sets them, read as `read[i]` of them run into one word.
Line readRunTogether(const std::vector<std::vector<Drawn>>& each, const std::vector<std::size_t>& read) {
    Line drawn = words(each);
    Line l{{}, drawn.glyphs};
    std::size_t at = 0;
    // `read` gives how many drawn words go into each read word, so its counts may not add up to
    // more than the drawn words, or the index below runs past the end. {1, 2, 1} over four words
    // keeps the first and last and joins the middle two.
    for (std::size_t n : read) {
        RecognizedWord w;
        // Symbols keep their drawn places, so the wide gap survives inside the joined word: after
        // a word of four letters the two "3"s start at 92 and 124, with 16 px between their ink
        // instead of the usual 4.
        for (std::size_t i = at; i < at + n; ++i)
            w.symbols.insert(w.symbols.end(), drawn.words[i].symbols.begin(), drawn.words[i].symbols.end());
        w.fitToSymbols();
        l.words.push_back(std::move(w));
        at += n;
    }
    return l;
}

// mend has to part what was read as one word: the two "3"s come in joined and the expected text
// has a space between them. The height makes the difference, since two digits both 28 px tall stay
// together as "33".
TEST(LetterCaseTest, ALetterOfADigitsShapeReadAmidFiguresIsThatLetter) {
    struct Case {
        const char* name;
        std::vector<std::vector<Drawn>> drawn;
        std::vector<std::size_t> read;
        const char* expected;
    };
    const std::vector<Drawn> urok = {{"\u0443", D}, {"\u0440", D}, {"\u043E", S}, {"\u043A", S}}, twelve = {{"1", T}, {"2", T}};
    const Case cases[] = {
        {"run into the figure before it", {urok, {{"3", T}}, {{"3", S}}, twelve}, {1, 2, 1}, "\u0443\u0440\u043E\u043A 3 \u0437 12"},
        {"run into both figures", {urok, {{"3", T}}, {{"3", S}}, twelve}, {1, 3}, "\u0443\u0440\u043E\u043A 3 \u0437 12"},
        {"a digit as tall as the figures stays", {urok, {{"3", T}}, {{"3", T}}, twelve}, {1, 2, 1},
         "\u0443\u0440\u043E\u043A 33 12"},
        // The look-alike "H" at the x-height, taken for a tall letter, gives the line no capitals' height.
        {"measured by the figures beside a look-alike capital",
         {{{"H", S}, {"a", S}}, {{"3", T}, {"0", T}}, {{"\u0445", S}, {"\u0432", S}}, {{"3", S}, {"a", S}}}, {1, 1, 1, 1},
         "Ha 30 \u0445\u0432 \u0437a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = readRunTogether(c.drawn, c.read);
        LetterCase::mend(l.words, l.glyphs, ScriptPreference::Script::cyrillic);
        EXPECT_EQ(testing::labelText(l.words), c.expected);
    }
}

// When "B" is 20 px tall on a Cyrillic line the whole word changes alphabet, "xB" to "хв", not
// just the letter measured. At 28 px, or without the script, both letters stay Latin.
TEST(LetterCaseTest, ALatinLookAlikeCapitalInsideAWordAtTheXHeightIsTheLinesSmallLetter) {
    using Script = ScriptPreference::Script;
    struct Case {
        const char* name;
        Height b;
        std::optional<Script> lineScript;
        const char* expected;
    };
    const Case cases[] = {
        {"at the x-height", S, Script::cyrillic, "\u043F\u043E \u0445\u0432"},
        {"a capital's height stays", T, Script::cyrillic, "\u043F\u043E xB"},
        {"on a Latin line", S, std::nullopt, "\u043F\u043E xB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = words({{{"\u043F", S}, {"\u043E", S}}, {{"x", S}, {"B", c.b}}});
        LetterCase::mend(l.words, l.glyphs, c.lineScript);
        EXPECT_EQ(testing::labelText(l.words), c.expected);
    }
}

// There is no small letter here to give an x-height, so the ending is measured against the figure:
// "Й" of 20 px beside "1" of 28 px is lowered. The hyphen is required, and the same ink without it
// stays as read.
TEST(LetterCaseTest, AnOrdinalsEndingShortOfItsFiguresIsSmall) {
    struct Case {
        const char* name;
        std::vector<Drawn> drawn;
        const char* expected;
    };
    const Case cases[] = {
        {"a short letter", {{"1", T}, {"-", S}, {"\u0419", S}}, "1-\u0439"},
        {"two letters", {{"2", T}, {"-", S}, {"\u0413", S}, {"\u041E", S}}, "2-\u0433\u043E"},
        {"as tall as the figures", {{"1", T}, {"-", S}, {"\u0419", T}}, "1-\u0419"},
        {"no hyphen", {{"1", T}, {"\u0419", S}}, "1\u0419"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = line(c.drawn);
        LetterCase::mend(l.words, l.glyphs, ScriptPreference::Script::cyrillic);
        EXPECT_EQ(l.words.front().text, c.expected);
    }
}

// After a number the unit's spelling outweighs the ink: "г" is raised to "Г" although it is drawn
// only 20 px tall. The other rows keep the rule narrow, as it needs both a number before and these
// two letters.
TEST(LetterCaseTest, AByteUnitAfterANumberIsInCapitals) {
    struct Case {
        const char* name;
        std::vector<std::vector<Drawn>> drawn;
        const char* expected;
    };
    const std::vector<Drawn> number = {{"1", T}, {"2", T}, {"8", T}};
    const Case cases[] = {
        {"after a number", {number, {{"\u0413", T}, {"\u0431", T}}}, "128 \u0413\u0411"},
        {"lowered whole", {number, {{"\u0433", S}, {"\u0431", T}}}, "128 \u0413\u0411"},
        {"no number before it", {{{"\u0456", T}, {"\u0437", S}}, {{"\u0413", T}, {"\u0431", T}}}, "\u0456\u0437 \u0413\u0431"},
        {"another word", {number, {{"\u0421", T}, {"\u0431", T}}}, "128 \u0421\u0431"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = words(c.drawn);
        LetterCase::mend(l.words, l.glyphs, ScriptPreference::Script::cyrillic);
        EXPECT_EQ(testing::labelText(l.words), c.expected);
    }
}

// Letter for letter this is the row that gives "Woman" when the marks are separate. With one mark
// for the whole word and no picture to look into, the case must be left alone.
TEST(LetterCaseTest, LettersTheDetectorJoinedAreLeftAsRead) {
    auto l = line({{"w", T}, {"o", S}, {"m", S}, {"a", S}, {"n", S}}, true);
    LetterCase::mend(l.words, l.glyphs);
    EXPECT_EQ(l.words.front().text, "woman");
}

TEST(LetterCaseTest, LettersJoinedBySerifsAreMeasuredOnTheScreenshot) {
    struct Case {
        const char* name;
        std::vector<Drawn> drawn;
        const char* expected;
    };
    const Case cases[] = {
        {"a capital read small", {{"\u043E", T}, {"\u0442", S}, {"\u043C", S}, {"\u0435", S}, {"\u043D", S}},
         "\u041E\u0442\u043C\u0435\u043D"},
        {"a small letter read as a capital", {{"\u043E", S}, {"\u041D", S}, {"\u0430", S}}, "\u043E\u043D\u0430"},
        {"small letters stay", {{"\u043E", S}, {"\u0442", S}, {"\u043C", S}}, "\u043E\u0442\u043C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = line(c.drawn, true);
        std::vector<PixelRect> blocks;
        for (const auto& sym : l.words.front().symbols) blocks.push_back(sym.box);
        // The bar covers y = 38 to 40 across the whole word and so bridges the 4 px gaps. It stays
        // at the foot of the letters and leaves their tops, which tell the height, as drawn.
        blocks.push_back({0, baseline - 2, 20 * static_cast<int>(c.drawn.size()), 2});  // the serifs joining them
        const PixPtr gray = testing::inkBlocks(20 * static_cast<int>(c.drawn.size()) + 40, 80, blocks);
        // mend gets a bare pointer, so `gray` has to outlive the call; the same holds for the
        // other tests that paint a picture.
        LetterCase::mend(l.words, l.glyphs, std::nullopt, gray.get());
        EXPECT_EQ(l.words.front().text, c.expected);
    }
}

// "Ні" in a bold serif, whose serifs join the two letters into one mark: the ink down the "і"'s
// middle stops at the x-height under its dot, and measures the letter before it.
TEST(LetterCaseTest, ADottedStemUnderItsDotGivesTheXHeight) {
    struct Case {
        const char* name;
        int top;  // of the first letter's ink
        bool dot;  // the "і"'s dot stands apart over its stem
        int foot;  // of the "і"'s stem
        const char* expected;
    };
    const Case cases[] = {
        {"a capital read small", baseline - 28, true, baseline, "\u041D\u0456"},
        {"a small letter stays", baseline - 20, true, baseline, "\u043D\u0456"},
        {"a stem without a dot measures nothing", baseline - 28, false, baseline, "\u043D\u0456"},
        // the window reaches half the box's height below it: the stem's foot is not in it
        {"a stem running past the window measures nothing", baseline - 28, true, baseline + 20, "\u043D\u0456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecognizedWord w;
        // Both boxes are 28 px tall in all rows, whatever is drawn, so the boxes can't tell the
        // case and the answer has to come from the picture.
        w.symbols.push_back({"\u043D", {0, baseline - 28, 20, 28}, 0.9f});
        w.symbols.push_back({"\u0456", {20, baseline - 28, 12, 28}, 0.9f});
        w.fitToSymbols();
        std::vector<RecognizedWord> label{w};
        const std::vector<PixelRect> glyphs{{0, baseline - 28, 32, 28}};  // serifs join the two into one mark
        // The middle of the second box is x = 26, inside the stem's 23 to 29. The stem starts at y
        // = 20; with a foot at 60 it runs past the window, which ends 14 px below the box, at 54.
        std::vector<PixelRect> blocks{{0, c.top, 16, baseline - c.top}, {16, baseline - 2, 6, 2}, {23, baseline - 20, 6, c.foot - baseline + 20}};
        // The dot covers y = 12 to 17 and leaves 3 px of white above the stem. Without a dot the
        // block reaches down to 20 and meets the stem, so the ink runs unbroken for 28 px.
        if (c.dot) blocks.push_back({23, baseline - 28, 6, 5});
        else blocks.push_back({23, baseline - 28, 6, 8});  // a stem as tall as the capital's
        const PixPtr gray = testing::inkBlocks(80, 80, blocks);
        LetterCase::mend(label, glyphs, ScriptPreference::Script::cyrillic, gray.get());
        EXPECT_EQ(label.front().text, c.expected);
    }
}

// "Anna is" read "Anna Is": the model's "I" holds a dot apart over a stem that stops at the
// x-height, which a capital "I" has not. It may box such an "I" a pixel or two wide, at the
// stem's left edge, under the box of the letter after it.
TEST(LetterCaseTest, ALatinCapitalIOverADottedStemIsSmall) {
    struct Case {
        const char* name;
        int stemTop;
        bool dot;
        int boxWidth;
        bool underNext;  // the next letter's box reaches back over the "I"
        const char* expected;
    };
    const Case cases[] = {
        {"a dot over a stem at the x-height", baseline - 20, true, 16, false, "Anna is"},
        {"boxed thin", baseline - 20, true, 2, false, "Anna is"},
        {"boxed thin under the next letter's box", baseline - 20, true, 1, true, "Anna is"},
        {"a stem as tall as the capitals", baseline - 28, false, 16, false, "Anna Is"},
        {"boxed thin, as tall as the capitals", baseline - 28, false, 2, false, "Anna Is"},
        {"ink over a stem reaching well above the x-height", baseline - 25, true, 16, false, "Anna Is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = words({{{"A", T}, {"n", S}, {"n", S}, {"a", S}}, {{"I", T}, {"s", S}}});
        RecognizedSymbol& letterI = l.words[1].symbols[0];
        // This reads the box while it still holds the place `words` gave it, so it must come
        // before the box is replaced below. "Anna" puts the "I" at x = 92 and the stem at 98 to
        // 102.
        const PixelRect stem{letterI.box.x + 6, c.stemTop, 4, baseline - c.stemTop};
        letterI.box = c.boxWidth < 6 ? PixelRect{stem.x, baseline - 32, c.boxWidth, 32} : PixelRect{letterI.box.x, baseline - 32, 16, 32};
        RecognizedSymbol& next = l.words[1].symbols[1];
        // The "s" starts at 112, and united with the thin box at 98 it reaches back over the whole
        // stem, so the stem's ink then lies in the boxes of both letters.
        if (c.underNext) next.box = next.box.united(letterI.box);
        std::vector<PixelRect> blocks = l.glyphs;
        // Marks are in letter order, so index 4 is the "I" after the four letters of "Anna".
        // Changing the first word's length would make this replace another letter's mark.
        blocks[4] = stem;
        // The dot covers y = 8 to 12. Over a stem starting at 20 that leaves 8 px of white, but
        // only 3 px over the stem starting at 15, which is the row that keeps its capital.
        if (c.dot) blocks.push_back({stem.x, baseline - 32, 4, 4});
        l.glyphs = blocks;
        const PixPtr gray = testing::inkBlocks(200, 80, blocks);
        LetterCase::mend(l.words, l.glyphs, ScriptPreference::Script::latin, gray.get());
        EXPECT_EQ(l.words[0].text + " " + l.words[1].text, c.expected);
    }
}

// "now ch" in a serif face: the engine's box of the "c" stretches over the flag and stem of the
// "h" after it, which a window down the box's middle takes for a capital's height.
TEST(LetterCaseTest, ANeighboursStemUnderAStretchedBoxLendsNoCapitalsHeight) {
    struct Case {
        const char* name;
        const char* read;
        int top;  // of the first letter's own ink
        const char* expected;
    };
    const Case cases[] = {
        {"a small letter stays", "c", baseline - 20, "now ch"},
        {"a capital read small", "c", baseline - 28, "now Ch"},
        {"a capital stays", "C", baseline - 28, "now Ch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = line({{"n", S}, {"o", S}, {"w", S}});
        // Three letters of 20 px and a space of 12 px, the place `words` would give a second word.
        const int x = 72;
        RecognizedWord ch;
        ch.symbols.push_back({c.read, {x, baseline - 28, 24, 28}, 0.9f});
        ch.symbols.push_back({"h", {x + 24, baseline - 28, 16, 28}, 0.9f});
        ch.fitToSymbols();
        l.words.push_back(ch);
        l.glyphs.push_back({x, baseline - 28, 40, 28});  // serifs join the two into one mark
        std::vector<PixelRect> blocks = l.glyphs;
        // The joined mark is a solid block 40 by 28 px. Painted, it would hide the letters' own
        // outlines, so it stays among the marks but is taken out of the picture.
        blocks.pop_back();
        blocks.push_back({x, c.top, 16, baseline - c.top});
        blocks.push_back({x + 14, baseline - 28, 10, 3});  // the "h"'s flag
        // The stem lies at x = 90 to 96, inside the box of the "c", which spans 72 to 96, while
        // the first letter's own ink ends at 88. Only that ink may decide: 20 px stays small and
        // 28 px is a capital.
        blocks.push_back({x + 18, baseline - 28, 6, 28});  // its stem
        blocks.push_back({x + 24, baseline - 20, 12, 20});  // its shoulder
        const PixPtr gray = testing::inkBlocks(x + 80, 80, blocks);
        LetterCase::mend(l.words, l.glyphs, std::nullopt, gray.get());
        EXPECT_EQ(testing::labelText(l.words), c.expected);
    }
}

// "Turn off all" read "Turn Off all": the engine's box of the "O" reaches above its ink and over
// the "f" after it, so that neither the box nor the mark tells its height; its ink does.
TEST(LetterCaseTest, AWordsFirstCapitalWhoseBoxRunsOverTheNextLetterIsMeasuredByItsInk) {
    struct Case {
        const char* name;
        const char* read;
        Height height;  // of its ink
        std::optional<ScriptPreference::Script> script;
        const char* expected;
    };
    const Case cases[] = {
        {"at the x-height", "O", S, ScriptPreference::Script::latin, "Turn off all"},
        {"as tall as the capitals", "O", T, ScriptPreference::Script::latin, "Turn Off all"},
        {"on a line of no known script", "O", S, std::nullopt, "Turn Off all"},
        // a "W"'s middle may dip below its height: the box still measures it
        {"a capital whose ink does not run across its top", "W", S, ScriptPreference::Script::latin, "Turn Wff all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = words({{{"T", T}, {"u", S}, {"r", S}, {"n", S}}, {{c.read, c.height}, {"f", T}, {"f", T}}, {{"a", S}, {"l", T}, {"l", T}}});
        RecognizedSymbol& o = l.words[1].symbols[0];
        const PixPtr gray = testing::inkBlocks(400, 80, l.glyphs);
        // The box now spans x = 92 to 118 and y = 8 to 44, so it reaches 6 px into the "f" at 112
        // and is 36 px tall around ink of 20 or 28 px. The marks and the picture keep the true
        // ink.
        o.box = {o.box.x, baseline - 32, 26, 36};
        LetterCase::mend(l.words, l.glyphs, c.script, gray.get());
        EXPECT_EQ(testing::labelText(l.words), c.expected);
    }
}

TEST(LetterCaseTest, CapitalsShortOfTheDigitsBesideThemAreAUnitsSmallLetters) {
    struct Case {
        const char* name;
        const char* unit;    // two letters as read, drawn as one mark
        int unitHeight;      // the digits are 28 px tall
        bool digits;
        const char* expected;
        std::optional<ScriptPreference::Script> lineScript = std::nullopt;
    };
    // Both letters must have a small form of the same shape: "КМ" of 20 px beside digits of 28 px
    // is lowered, but "Б" in the pair keeps "КБ" whole. Latin "KM" changes only where the line's
    // script is Cyrillic, and then comes out in Cyrillic letters.
    const Case cases[] = {
        {"a unit read as capitals", "\u041A\u041C", 20, true, "\u043A\u043C"},
        {"capitals as tall as the digits", "\u041A\u041C", 28, true, "\u041A\u041C"},
        {"no digits to measure against", "\u041A\u041C", 20, false, "\u041A\u041C"},
        {"a capital of another shape", "\u041A\u0411", 20, true, "\u041A\u0411"},
        {"Latin look-alikes on a Cyrillic line", "KM", 20, true, "\u043A\u043C", ScriptPreference::Script::cyrillic},
        {"Latin capitals of no such form", "KM", 20, true, "KM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecognizedWord> label;
        std::vector<PixelRect> glyphs;
        int x = 0;
        if (c.digits) {
            RecognizedWord number;
            for (const char* d : {"2", "4"}) {
                const PixelRect ink{x, baseline - 28, 16, 28};
                number.symbols.push_back({d, ink, 0.9f});
                glyphs.push_back(ink);
                x += 20;
            }
            number.fitToSymbols();
            label.push_back(std::move(number));
            x += 12;
        }
        RecognizedWord unit;
        // The Cyrillic letters take two bytes each in UTF-8, so the string is split by code point;
        // going by bytes would make broken symbols.
        const auto letters = text::codePoints(c.unit);
        for (char32_t letter : letters) {
            unit.symbols.push_back({text::fromCodePoints(std::u32string(1, letter)), {x, baseline - c.unitHeight, 16, c.unitHeight}, 0.9f});
            x += 18;
        }
        unit.fitToSymbols();
        // The unit's single mark is its box, so it can be taken only after the fit, and before the
        // word is moved into the label. Two letters 18 px apart give a mark 34 px wide.
        glyphs.push_back(unit.box);
        label.push_back(std::move(unit));
        LetterCase::mend(label, glyphs, c.lineScript);
        EXPECT_EQ(label.back().text, c.expected);
    }
}

TEST(LetterCaseTest, ASmallLetterOfAUnitAsTallAsTheDigitsIsACapital) {
    struct Case {
        const char* name;
        const char* before;  // the word before the unit, 28 px tall
        std::vector<Drawn> unit;
        const char* expected;
    };
    // Only "w" inside a short unit after digits is raised. The longer word, the one with a stop
    // and the one with an accent also hold a tall "o" or "c" after a number, and must not come out
    // with a capital in the middle.
    const Case cases[] = {
        {"a capital read small", "32", {{"k", T}, {"w", T}, {"h", T}}, "kWh"},
        {"a small letter stays", "32", {{"k", T}, {"w", S}, {"h", T}}, "kwh"},
        {"no number before it", "ON", {{"k", T}, {"w", T}, {"h", T}}, "kwh"},
        {"the first letter is the x-height rule's", "32", {{"w", T}, {"h", T}}, "wh"},
        {"a word longer than a unit after a count", "3", {{"l", T}, {"i", T}, {"b", T}, {"r", S}, {"o", T}, {"s", S}}, "libros"},
        {"a word with a stop after a date", "14", {{"d", T}, {"e", S}, {"c", T}, {".", S}}, "dec."},
        {"a word with an accent", "14", {{"d", T}, {"\u00E9", T}, {"c", T}}, "d\u00E9c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecognizedWord> label;
        std::vector<PixelRect> glyphs;
        RecognizedWord first;
        int x = 0;
        for (char32_t d : text::codePoints(c.before)) {
            const PixelRect ink{x, baseline - 28, 16, 28};
            first.symbols.push_back({text::fromCodePoints(std::u32string(1, d)), ink, 0.9f});
            glyphs.push_back(ink);
            x += 20;
        }
        first.fitToSymbols();
        label.push_back(std::move(first));
        auto unit = line(c.unit);
        // Boxes and marks get the same shift: after "32" x is 40, so the unit starts at 52, one
        // space past the number.
        for (auto& sym : unit.words.front().symbols) sym.box.x += x + 12;
        for (auto& g : unit.glyphs) g.x += x + 12;
        unit.words.front().fitToSymbols();
        label.push_back(std::move(unit.words.front()));
        glyphs.insert(glyphs.end(), unit.glyphs.begin(), unit.glyphs.end());
        LetterCase::mend(label, glyphs);
        EXPECT_EQ(label.back().text, c.expected);
    }
}

TEST(LetterCaseTest, AUnitBesideANumberTheDetectorJoinedIsMeasuredOnTheScreenshot) {
    struct Case {
        const char* name;
        Height w;  // the unit's middle letter
        bool screenshot;
        const char* expected;
    };
    const Case cases[] = {
        {"a capital read small", T, true, "kWh"},
        {"a small letter stays", S, true, "kwh"},
        {"no screenshot to measure on", T, false, "kwh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "32 kwh": the digits one mark, the unit's letters another.
        auto number = line({{"3", T}, {"2", T}}, true);
        auto unit = line({{"k", T}, {"w", c.w}, {"h", T}}, true);
        for (auto& sym : unit.words.front().symbols) sym.box.x += 52;
        unit.glyphs.front().x += 52;
        unit.words.front().fitToSymbols();
        std::vector<RecognizedWord> label = {number.words.front(), unit.words.front()};
        std::vector<PixelRect> glyphs = {number.glyphs.front(), unit.glyphs.front()}, blocks;
        // Painting the symbol boxes leaves 4 px of white between letters that share one mark, so
        // the picture shows the height of the "w", 28 or 20 px, which the 28 px mark hides.
        for (const auto& w : label)
            for (const auto& sym : w.symbols) blocks.push_back(sym.box);
        const PixPtr gray = testing::inkBlocks(160, 80, blocks);
        // Passing null is the case without a picture: the tall "w" then stays small, because the
        // joined mark is 28 px tall whether or not the "w" is.
        LetterCase::mend(label, glyphs, std::nullopt, c.screenshot ? gray.get() : nullptr);
        EXPECT_EQ(label.back().text, c.expected);
    }
}

TEST(LetterCaseTest, KnowsTheLettersThatDifferBySizeAlone) {
    for (const char* letter : {"w", "W", "o", "\u0441", "\u03C4", "\u03A4"}) EXPECT_TRUE(LetterCase::sizeAlone(letter)) << letter;
    // "ρ" is refused although its capital looks alike, since the small letter hangs below the
    // baseline and so differs by place too. Two letters and an empty string are refused as well,
    // so a caller may pass a symbol's text without checking its length.
    for (const char* letter : {"a", "n", "e", "\u03C1", "1", "ab", ""}) EXPECT_FALSE(LetterCase::sizeAlone(letter)) << letter;
}

} // namespace letterCaseTest
} // namespace
} // namespace kelvora
