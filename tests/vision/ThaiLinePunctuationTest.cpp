#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiLinePunctuation.h"

namespace kelvora {
namespace {
namespace punctuation {

const std::string po = "\u0E1E", rue = "\u0E24", no = "\u0E19", ko = "\u0E01";

// Letters 30 px tall on the line at y = 70; ru's tail reaches 14 px below it.
const PixelRect first{10, 40, 20, 30}, second{34, 40, 20, 30}, tailed{34, 40, 20, 44};

RecognizedWord thaiWord(const std::vector<std::pair<std::string, PixelRect>>& symbols) {
    return testing::engineWord(symbols, 0.9f);
}

std::string textOf(const std::vector<RecognizedWord>& label) {
    std::string out;
    for (const auto& w : label) out += (out.empty() ? "" : " ") + w.text;
    return out;
}

TEST(ThaiLinePunctuationTest, EndsALabelWithTheStopItsInkShowsOnTheLine) {
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        std::vector<std::pair<std::string, PixelRect>> read;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"after two letters", {first, second, {58, 64, 6, 6}}, {{po, first}, {no, second}}, po + no + "."},
        // The tail reaching below does not move the line the stop stands on.
        {"after a letter with a tail", {first, tailed, {58, 64, 6, 6}}, {{po, first}, {rue, tailed}}, po + rue + "."},
        // The engine's box falls short of the letter's ink: the stop is still the piece after it.
        {"after a box short of its letter", {first, second, {58, 64, 6, 6}}, {{po, first}, {no, {34, 40, 12, 30}}}, po + no + "."},
        // Or it runs on over the stop: the stop is still there, unless the box is the dot's own.
        {"after a box run on over it", {first, second, {58, 64, 6, 6}}, {{po, first}, {no, {34, 40, 32, 30}}}, po + no + "."},
        {"the dot read as a letter", {first, second, {58, 64, 6, 6}}, {{po, first}, {no, {57, 63, 8, 8}}}, po + no},
        // A sign's ring at the letters' top ("80%") does not raise the line the stop stands on.
        {"after a sign's ring", {{2, 40, 6, 18}, first, second, {58, 64, 6, 6}}, {{"%", {2, 40, 6, 18}}, {po, first}, {no, second}},
         "%" + po + no + "."},
        {"a dot at the letters' middle", {first, second, {58, 52, 6, 6}}, {{po, first}, {no, second}}, po + no},
        // Sara a's two loops stand one over the other.
        {"the lower loop of sara a", {first, second, {58, 64, 6, 6}, {58, 44, 6, 6}}, {{po, first}, {no, second}}, po + no},
        {"a word space off", {first, second, {76, 64, 6, 6}}, {{po, first}, {no, second}}, po + no},
        {"more ink after it", {first, second, {58, 64, 6, 6}, {68, 40, 12, 30}}, {{po, first}, {no, second}}, po + no},
        {"a stroke, not a dot", {first, second, {58, 66, 14, 4}}, {{po, first}, {no, second}}, po + no},
        {"after a Latin word", {first, second, {58, 64, 6, 6}}, {{"a", first}, {"b", second}}, "ab"},
    };
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(140, 110, c.ink);
        std::vector<RecognizedWord> label{thaiWord(c.read)};
        ThaiLinePunctuation::restoreClosingStop(label, gray.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
    // No image: the label stays.
    std::vector<RecognizedWord> unseen{thaiWord({{po, first}, {no, second}})};
    ThaiLinePunctuation::restoreClosingStop(unseen, nullptr);
    EXPECT_EQ(unseen[0].text, po + no);
}

TEST(ThaiLinePunctuationTest, ReadsTheClosingStopTheEngineTookForAComma) {
    // Letters 30 px tall on the line at y = 70, the last piece a dot on the line after them.
    const PixelRect dot{58, 64, 6, 6}, onLetter{46, 40, 6, 30};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> label;
        std::vector<PixelRect> more;  // ink besides the two letters
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a comma", {thaiWord({{ko, first}, {no, second}, {",", dot}})}, {dot}, ko + no + "."},
        // The engine read the letter's edge as a stop and the stop as a comma.
        {"a stop on the letter and a comma", {thaiWord({{ko, first}, {no, second}, {".", onLetter}, {",", dot}})}, {dot}, ko + no + "."},
        {"a word of its own", {thaiWord({{ko, first}, {no, second}}), thaiWord({{",", dot}})}, {dot}, ko + no + " ."},
        // A comma's tail reaches below the line; a colon's dots stand one over the other.
        {"a comma drawn", {thaiWord({{ko, first}, {no, second}, {",", dot}})}, {{58, 64, 5, 11}}, ko + no + ","},
        {"a colon", {thaiWord({{ko, first}, {no, second}, {",", dot}})}, {dot, {58, 50, 6, 6}}, ko + no + ","},
        {"after a figure", {thaiWord({{"1", first}, {"2", second}, {",", dot}})}, {dot}, "12,"},
    };
    for (auto c : cases) {
        std::vector<PixelRect> glyphs{first, second};
        glyphs.insert(glyphs.end(), c.more.begin(), c.more.end());
        ThaiLinePunctuation::readTrailingStop(c.label, glyphs);
        EXPECT_EQ(textOf(c.label), c.expected) << c.name;
    }
}

TEST(ThaiLinePunctuationTest, ReadsAMiddleDotOrADashLeftBetweenTwoWords) {
    // Two words of letters 30 px tall (middle at y = 55), a glyph in the gap between them.
    const PixelRect a{10, 40, 20, 30}, b{34, 40, 20, 30}, c{120, 40, 20, 30}, d{144, 40, 20, 30};
    struct Case {
        const char* name;
        std::vector<PixelRect> between;
        std::string expected;
    };
    const std::string words = ko + no + " " + no + ko;
    const std::vector<Case> cases = {
        {"middle dot", {{82, 52, 7, 6}}, ko + no + " · " + no + ko},
        {"en dash", {{70, 53, 28, 4}}, ko + no + " – " + no + ko},
        {"hyphen", {{78, 53, 12, 4}}, ko + no + " - " + no + ko},
        {"em dash", {{60, 53, 52, 4}}, ko + no + " — " + no + ko},
        {"a stop on the line", {{82, 64, 6, 6}}, words},
        {"a dash over another mark", {{70, 53, 28, 4}, {78, 62, 8, 8}}, words},
        {"a block, not a stroke", {{76, 48, 16, 14}}, words},
    };
    for (const auto& k : cases) {
        std::vector<PixelRect> glyphs{a, b, c, d};
        glyphs.insert(glyphs.end(), k.between.begin(), k.between.end());
        std::vector<RecognizedWord> label{thaiWord({{ko, a}, {no, b}}), thaiWord({{no, c}, {ko, d}})};
        ThaiLinePunctuation::restoreSeparators(label, glyphs);
        EXPECT_EQ(textOf(label), k.expected) << k.name;
    }
    // A dash the engine read stays as read; one after the last word is no separator.
    std::vector<RecognizedWord> read{thaiWord({{ko, a}, {no, b}}), thaiWord({{"–", {70, 53, 28, 4}}}), thaiWord({{no, c}, {ko, d}})};
    ThaiLinePunctuation::restoreSeparators(read, {a, b, {70, 53, 28, 4}, c, d});
    EXPECT_EQ(textOf(read), ko + no + " – " + no + ko);
    std::vector<RecognizedWord> after{thaiWord({{ko, a}, {no, b}})};
    ThaiLinePunctuation::restoreSeparators(after, {a, b, {70, 53, 28, 4}});
    EXPECT_EQ(textOf(after), ko + no);
}

TEST(ThaiLinePunctuationTest, CountsTheSeparatorsOpeningAStretchOfTheLine) {
    // Letters 30 px tall (middle at y = 55), then the stretch: what opens it, and two letters.
    const PixelRect a{10, 40, 20, 30}, b{34, 40, 20, 30}, c{110, 40, 20, 30}, d{134, 40, 20, 30};
    const PixelRect middleDot{80, 52, 7, 6}, enDash{70, 53, 28, 4};
    struct Case {
        const char* name;
        std::vector<PixelRect> opening;
        std::size_t expected;
    };
    const std::vector<Case> cases = {
        {"a middle dot", {middleDot}, 1},
        {"an en dash", {enDash}, 1},
        {"a dash and a dot", {enDash, {100, 52, 6, 6}}, 2},
        {"a letter", {}, 0},
        // A quote stands high, a stop on the line; a dot over another mark is a vowel's.
        {"a quote", {{80, 40, 6, 8}}, 0},
        {"a stop", {{80, 64, 6, 6}}, 0},
        {"a dot over another mark", {middleDot, {80, 62, 7, 7}}, 0},
    };
    for (const auto& k : cases) {
        std::vector<PixelRect> run = k.opening;
        run.push_back(c);
        run.push_back(d);
        std::vector<PixelRect> glyphs{a, b};
        glyphs.insert(glyphs.end(), run.begin(), run.end());
        EXPECT_EQ(ThaiLinePunctuation::leadingSeparators(run, glyphs), k.expected) << k.name;
    }
}

TEST(ThaiLinePunctuationTest, TakesAPlusOrAnExclamationMarkReadOverASolidDotForTheDot) {
    // The letters of two words 30 px tall (middle at y = 55) and, between them, a mark 7 px
    // square: a solid dot, or a plus sign of two strokes 3 px thick.
    const PixelRect a{10, 40, 20, 30}, b{34, 40, 20, 30}, c{120, 40, 20, 30}, d{144, 40, 20, 30}, mark{82, 52, 7, 7};
    const std::vector<PixelRect> dot = {mark}, plus = {{82, 54, 7, 3}, {84, 52, 3, 7}};
    struct Case {
        const char* name;
        std::optional<std::vector<PixelRect>> ink;  // none: no screenshot
        std::string sign;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // A middle dot read as a sign it resembles; with no screenshot to tell, a plus sign
        // there is read as it is.
        {"an asterisk, no screenshot", std::nullopt, "*", ko + no + " · " + no + ko},
        {"a quotation mark, no screenshot", std::nullopt, "\"", ko + no + " · " + no + ko},
        {"a plus sign, no screenshot", std::nullopt, "+", ko + no + " + " + no + ko},
        {"a plus sign over a dot", dot, "+", ko + no + " · " + no + ko},
        {"an exclamation mark over a dot", dot, "!", ko + no + " · " + no + ko},
        {"a plus sign drawn", plus, "+", ko + no + " + " + no + ko},
        {"an exclamation mark over a plus sign", plus, "!", ko + no + " ! " + no + ko},
    };
    for (const auto& k : cases) {
        std::vector<PixelRect> ink{a, b, c, d};
        if (k.ink) ink.insert(ink.end(), k.ink->begin(), k.ink->end());
        const PixPtr gray = k.ink ? testing::inkBlocks(180, 90, ink) : PixPtr{};
        std::vector<RecognizedWord> label{thaiWord({{ko, a}, {no, b}}), thaiWord({{k.sign, {83, 51, 6, 8}}}), thaiWord({{no, c}, {ko, d}})};
        ThaiLinePunctuation::restoreSeparators(label, {a, b, mark, c, d}, gray.get());
        EXPECT_EQ(textOf(label), k.expected) << k.name;
    }
}

TEST(ThaiLinePunctuationTest, ReadsAMiddleDotTheEngineTookIntoAWordBesideIt) {
    // Two words of letters 30 px tall (middle at y = 55), a middle dot between them. The engine
    // read `dot` as a sign ending the first word or heading the second, its box strayed; or it
    // put a letter, a mark or a stop of its reading on the ink of `boxed`.
    const PixelRect a{10, 40, 20, 30}, b{34, 40, 20, 30}, c{120, 40, 20, 30}, d{144, 40, 20, 30};
    const PixelRect dot{82, 52, 7, 6}, strayed{76, 40, 16, 30};
    const PixelRect boxed{96, 52, 7, 6}, onDot{97, 53, 5, 4};
    const std::vector<PixelRect> line{a, b, dot, c, d}, boxedLine{a, b, boxed, c, d};
    const std::string tone = "\u0E48";
    struct Case {
        const char* name;
        std::vector<RecognizedWord> label;
        std::vector<PixelRect> glyphs;
        std::string expected;
        int secondLetterX = 0;  // where the first letter after the dot ends up; 0 for no check
    };
    const std::vector<Case> cases = {
        {"a colon ending the word before", {thaiWord({{ko, a}, {no, b}, {":", strayed}}), thaiWord({{no, c}, {ko, d}})},
         line, ko + no + " · " + no + ko},
        {"a quote heading the word after", {thaiWord({{ko, a}, {no, b}}), thaiWord({{"\"", strayed}, {no, c}, {ko, d}})},
         line, ko + no + " · " + no + ko},
        {"a quote heading a figure", {thaiWord({{ko, a}, {no, b}}), thaiWord({{"\"", strayed}, {"3", c}, {"5", d}})},
         line, ko + no + " · 35"},
        // A colon's two dots stand in one column; a quote over ink of its own is one.
        {"a colon drawn", {thaiWord({{ko, a}, {no, b}, {":", strayed}}), thaiWord({{no, c}, {ko, d}})},
         {a, b, {82, 44, 7, 6}, {82, 60, 7, 6}, c, d}, ko + no + ": " + no + ko},
        {"a quote over a glyph of its own", {thaiWord({{ko, a}, {no, b}}), thaiWord({{"\"", strayed}, {no, c}, {ko, d}})},
         {a, b, dot, {78, 40, 6, 10}, c, d}, ko + no + " \"" + no + ko},
        {"a letter read over the dot", {thaiWord({{ko, a}, {no, b}, {no, strayed}}), thaiWord({{no, c}, {ko, d}})},
         line, ko + no + no + " " + no + ko},
        // The boxes after the dot lag a glyph: the first letter's is the dot's.
        {"the next word's first letter", {thaiWord({{ko, a}, {no, b}}), thaiWord({{no, onDot}, {ko, c}})}, boxedLine,
         ko + no + " · " + no + ko, c.x},
        {"a tone ending the word before", {thaiWord({{ko, a}, {no, b}, {tone, onDot}}), thaiWord({{no, c}, {ko, d}})},
         boxedLine, ko + no + tone + " · " + no + ko},
        // A tone's tall box reaching over the dot from the letters before it.
        {"a tone's box over the dot's edge", {thaiWord({{ko, a}, {no, b}, {tone, {81, 20, 18, 40}}}), thaiWord({{no, c}, {ko, d}})},
         boxedLine, ko + no + tone + " · " + no + ko},
        {"a stop and an asterisk both on it",
         {thaiWord({{ko, a}, {no, b}}), thaiWord({{".", {98, 66, 1, 1}}, {"*", onDot}}), thaiWord({{no, c}, {ko, d}})}, boxedLine,
         ko + no + " · " + no + ko},
        // A letter full size over it is the engine's own reading; a stop alone is not told.
        {"a letter full size", {thaiWord({{ko, a}, {no, b}}), thaiWord({{no, {94, 40, 12, 30}}, {ko, c}})}, boxedLine,
         ko + no + " " + no + ko},
        {"a stop alone", {thaiWord({{ko, a}, {no, b}}), thaiWord({{".", onDot}}), thaiWord({{no, c}, {ko, d}})}, boxedLine,
         ko + no + " . " + no + ko},
    };
    for (auto k : cases) {
        ThaiLinePunctuation::restoreSeparators(k.label, k.glyphs);
        EXPECT_EQ(textOf(k.label), k.expected) << k.name;
        if (k.secondLetterX && k.label.size() == 3) {
            EXPECT_EQ(k.label[2].box.x, k.secondLetterX) << k.name;
        }
    }
}

TEST(ThaiLinePunctuationTest, DropsASignReadOverTheInkOfTheSeparatorBeforeIt) {
    // A word, a separator between phrases, a figure: letters 30 px tall on the line at y = 70.
    const PixelRect a{10, 40, 20, 30}, dot{50, 52, 6, 6}, dash{44, 53, 28, 4}, three{80, 40, 16, 30}, five{98, 40, 16, 30};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> label;
        std::vector<PixelRect> glyphs;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a quote over the dot's edge", {thaiWord({{ko, a}}), thaiWord({{"·", dot}}), thaiWord({{"\"", {54, 40, 10, 30}}}), thaiWord({{"3", three}, {"5", five}})},
         {a, dot, three, five}, ko + " · 35"},
        {"a colon heading the figure", {thaiWord({{ko, a}}), thaiWord({{"·", dot}}), thaiWord({{":", {56, 40, 20, 30}}, {"3", three}, {"5", five}})},
         {a, dot, three, five}, ko + " · 35"},
        {"a colon ending the word before", {thaiWord({{ko, a}, {":", {44, 40, 10, 30}}}), thaiWord({{"·", dot}}), thaiWord({{"3", three}, {"5", five}})},
         {a, dot, three, five}, ko + " · 35"},
        {"a dash read again over its end", {thaiWord({{ko, a}}), thaiWord({{"\u2013", dash}}), thaiWord({{"\u2013", {64, 53, 7, 4}}}), thaiWord({{"3", three}})},
         {a, dash, three}, ko + " \u2013 3"},
        // Signs with ink of their own stay.
        {"a quote of its own", {thaiWord({{ko, a}}), thaiWord({{"·", dot}}), thaiWord({{"\u201C", {62, 40, 10, 10}}}), thaiWord({{"3", three}})},
         {a, dot, {62, 40, 10, 10}, three}, ko + " · \u201C 3"},
        {"a quote ending the word before, boxed past the dot",
         {thaiWord({{ko, a}, {"\"", {60, 40, 50, 30}}}), thaiWord({{"·", dot}}), thaiWord({{"3", three}, {"5", five}})}, {a, dot, three, five},
         ko + " · 35"},
        {"a quote of its own before the dot", {thaiWord({{ko, a}, {"\"", {36, 40, 8, 10}}}), thaiWord({{"·", dot}}), thaiWord({{"3", three}})},
         {a, {36, 40, 8, 10}, dot, three}, ko + "\" · 3"},
        {"a stop of its own before the dot", {thaiWord({{ko, a}, {".", {34, 60, 12, 10}}}), thaiWord({{"·", dot}}), thaiWord({{"3", three}})},
         {a, {36, 64, 6, 6}, dot, three}, ko + ". · 3"},
        {"a figure after the dot", {thaiWord({{ko, a}}), thaiWord({{"·", dot}}), thaiWord({{"3", {56, 40, 20, 30}}, {"5", five}})},
         {a, dot, five}, ko + " · 35"},
        {"no Thai", {thaiWord({{"x", a}}), thaiWord({{"·", dot}}), thaiWord({{"\"", {54, 40, 10, 30}}}), thaiWord({{"3", three}})},
         {a, dot, three}, "x · \" 3"},
    };
    for (auto c : cases) {
        ThaiLinePunctuation::dropSeparatorsReadTwice(c.label, c.glyphs);
        EXPECT_EQ(textOf(c.label), c.expected) << c.name;
    }
}

TEST(ThaiLinePunctuationTest, TakesADashSetApartAfterAFigureOutOfTheFigureWord) {
    // "ก 4 – ก": letters 30 px tall (middle at y = 55), the figure at x = 40, a dash after it.
    const PixelRect a{10, 40, 20, 30}, four{40, 40, 18, 30}, b{120, 40, 20, 30};
    struct Case {
        const char* name;
        PixelRect dash;
        std::vector<std::pair<std::string, PixelRect>> figureWord;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // The engine's hyphen box strays off the dash's ink.
        {"en dash read as a hyphen", {72, 53, 28, 4}, {{"4", four}, {"-", {62, 50, 26, 8}}}, ko + " 4 \u2013 " + ko},
        {"its box over the dash", {72, 53, 28, 4}, {{"4", four}, {"-", {72, 52, 28, 6}}}, ko + " 4 \u2013 " + ko},
        {"em dash", {66, 53, 46, 4}, {{"4", four}, {"-", {66, 52, 12, 6}}}, ko + " 4 \u2014 " + ko},
        // A looped face draws the dash thicker; the figure's box falls on the dash as well.
        {"a thick dash, both boxes on it", {72, 51, 24, 8}, {{"4", {72, 52, 2, 6}}, {"-", {74, 52, 6, 6}}}, ko + " 4 \u2013 " + ko},
        // A hyphen's length is a hyphen's.
        {"a hyphen", {62, 53, 12, 4}, {{"4", four}, {"-", {62, 52, 12, 6}}}, ko + " 4- " + ko},
        {"after a letter", {72, 53, 28, 4}, {{no, four}, {"-", {72, 52, 28, 6}}}, ko + " " + no + "- " + ko},
    };
    for (const auto& k : cases) {
        std::vector<RecognizedWord> label{thaiWord({{ko, a}}), thaiWord(k.figureWord), thaiWord({{ko, b}})};
        ThaiLinePunctuation::restoreSeparators(label, {a, four, k.dash, b});
        EXPECT_EQ(textOf(label), k.expected) << k.name;
        if (label.size() == 4) {
            EXPECT_EQ(label[1].box.x, four.x) << k.name;
        }
    }
}

// One word a piece of `pieces`, each symbol a code point's UTF-8 given in `symbols`.
std::vector<RecognizedWord> labelOf(const std::vector<std::vector<std::string>>& pieces) {
    std::vector<RecognizedWord> label;
    int x = 0;
    for (const auto& symbols : pieces) {
        RecognizedWord w;
        for (const auto& s : symbols) {
            w.symbols.push_back({s, {x, 10, 10, 20}, 0.9f});
            w.box = w.box.united(w.symbols.back().box);
            x += 12;
        }
        w.rejoinText();
        label.push_back(w);
        x += 10;
    }
    return label;
}

std::string joinedText(const std::vector<RecognizedWord>& label) {
    std::string t;
    for (const auto& w : label) t += (t.empty() ? "" : " ") + w.text;
    return t;
}

TEST(ThaiLinePunctuationTest, PairsAStraightQuoteWithTheCurlyOneOnTheOtherSide) {
    const std::string run = "\u0E27\u0E34\u0E48\u0E07", mor = "\u0E21", open = "\u201C", close = "\u201D", low = "\u201E";
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> read;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"opening read straight", {{"\"", run, mor, close}}, open + run + mor + close},
        {"closing read straight", {{open, run, mor, "\""}}, open + run + mor + close},
        {"its own word before the Thai words", {{"\""}, {run, mor, close}, {mor}}, open + " " + run + mor + close + " " + mor},
        {"both straight: no side to go by", {{"\"", run, "\""}}, "\"" + run + "\""},
        {"no Thai beside it", {{"\"", "A", "B", close}}, "\"AB" + close},
        // The straight quote then closes a quote of its own.
        {"an opening quote between", {{"\"", run, open, mor, close}}, "\"" + run + open + mor + close},
        {"curly quotes stay", {{open, run, close}}, open + run + close},
        // A single curly quote read for one of the pair; a pair of single quotes stays.
        {"opening read single", {{"\u2018", run, mor, close}}, open + run + mor + close},
        {"closing read single", {{open, run, mor, "\u2019"}}, open + run + mor + close},
        {"single quotes stay", {{"\u2018", run, mor, "\u2019"}}, "\u2018" + run + mor + "\u2019"},
        {"a closing single quote opening a word", {{"\u2019", run, close}}, "\u2019" + run + close},
        // A closing quote read low, as German opens a quote.
        {"closing read low", {{open, run, mor, low}, {mor}}, open + run + mor + close + " " + mor},
        {"both read apart", {{"\"", run, mor, low}}, open + run + mor + close},
        {"low with no opening quote before", {{run, mor, low}}, run + mor + low},
        {"low after a closing quote", {{open, run, close, mor, low}}, open + run + close + mor + low},
        {"low opening a Thai word", {{open, run, close}, {low, mor}}, open + run + close + " " + low + mor},
    };
    for (const auto& c : cases) {
        auto label = labelOf(c.read);
        ThaiLinePunctuation::pairStraightQuotes(label);
        EXPECT_EQ(joinedText(label), c.expected) << c.name;
    }
}

} // namespace punctuation
} // namespace
} // namespace kelvora
