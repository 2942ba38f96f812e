#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/Text.h"
#include "testing/VisionFixtures.h"
#include "vision/DrawnScreens.h"
#include "vision/text/ArabicLinePunctuation.h"

namespace kelvora {
namespace {

using testing::engineWord;

struct LatinCommaCase {
    const char* name;
    const char* face;
    std::string mark;  // drawn after the "F"
    std::string read;  // what the engine read over the "F" and the mark together
    std::optional<std::string> latin;  // what the glyph reads as alone
    std::string expected;
};

void PrintTo(const LatinCommaCase& c, std::ostream* os) { *os << c.name; }

class ArabicCommaAfterLatinTest : public ::testing::TestWithParam<LatinCommaCase> {};

// "الصف F،" drawn: the mark after the capital stands on its left, tight to it, and the engine
// reads both as one symbol.
TEST_P(ArabicCommaAfterLatinTest, PartsTheCommaFromTheGlyph) {
    const auto& c = GetParam();
    const std::string row = "\u0627\u0644\u0635\u0641";
    const auto d = testing::drawnArabicLabel("comma-after-latin", row + " F" + c.mark, c.face, 40, 400);
    ASSERT_TRUE(d.gray);
    const auto pieces = testing::inkPieces(d);
    ASSERT_GE(pieces.size(), 3u);
    const PixelRect both = pieces[0].united(pieces[1]);
    PixelRect letters;
    for (std::size_t i = 2; i < pieces.size(); ++i) letters = letters.united(pieces[i]);
    std::vector<RecognizedWord> words{engineWord({{c.read, both}}), engineWord({{row, letters}})};
    int asked = 0;
    ArabicLinePunctuation::splitCommasAfterLatin(words, 0.75 * d.box.height, d.gray.get(), [&](const PixelRect& ink) {
        ++asked;
        EXPECT_EQ(ink, pieces[1]);
        return c.latin;
    });
    EXPECT_EQ(words[0].text, c.expected);
    EXPECT_EQ(words[1].text, row);
    // The letter is read again only where the engine read a stop over it.
    EXPECT_LE(asked, c.read == "F" ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Commas, ArabicCommaAfterLatinTest,
    ::testing::Values(LatinCommaCase{"readAsTheLetter", "noto-naskh-arabic", "\u060C", "F", "F", "F\u060C"},
                      LatinCommaCase{"readAsAStop", "noto-naskh-arabic", "\u060C", ",", "F", "F\u060C"},
                      LatinCommaCase{"readAsAStopInSans", "noto-sans-arabic", "\u060C", ".", "F", "F\u060C"},
                      LatinCommaCase{"theGlyphReadsAsNoLetter", "noto-naskh-arabic", "\u060C", ",", std::nullopt, ","},
                      // The capital and its comma read as one Arabic letter.
                      LatinCommaCase{"readAsAnArabicLetter", "noto-sans-arabic", "\u060C", "\u0637", "F", "F\u060C"},
                      LatinCommaCase{"anArabicLetterReadsAsNoLatin", "noto-naskh-arabic", "\u060C", "\u0637", std::nullopt, "\u0637"},
                      // A Latin comma hangs its tail under the line, its head up: no Arabic comma.
                      LatinCommaCase{"aLatinCommaStays", "noto-naskh-arabic", ",", "F", "F", "F"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SpacedDashCase {
    const char* name;
    const char* face;
    std::string dash;  // drawn between the two words
    std::string expected;
    std::size_t symbols;  // the symbols of the dash's word after: one for a dash told
    int hyphens = 1;  // the engine read the dash as so many hyphens
    std::string read = "-";  // or, as one symbol, this
};

void PrintTo(const SpacedDashCase& c, std::ostream* os) { *os << c.name; }

class ArabicSpacedDashTest : public ::testing::TestWithParam<SpacedDashCase> {};

// "البطارية <dash> تكفي" drawn, the dash read as a hyphen: its length tells which it is.
TEST_P(ArabicSpacedDashTest, TellsTheDashByItsLength) {
    const auto& c = GetParam();
    const std::string first = "\u0627\u0644\u0628\u0637\u0627\u0631\u064A\u0629", second = "\u062A\u0643\u0641\u064A";
    const auto d = testing::drawnArabicLabel("spaced-dash", first + " " + c.dash + " " + second, c.face, 40, 400);
    ASSERT_TRUE(d.gray);
    const auto pieces = testing::inkPieces(d);
    // The dash: the flat piece at the letters' middle.
    const auto dash = std::find_if(pieces.begin(), pieces.end(), [&](const PixelRect& p) {
        return 3 * p.height <= p.width && p.centerY() > d.box.y + d.box.height / 4 && p.centerY() < d.box.bottom() - d.box.height / 4;
    });
    ASSERT_NE(dash, pieces.end());
    PixelRect left, right;
    for (const auto& p : pieces)
        if (p.right() <= dash->x) left = left.united(p);
        else if (p.x >= dash->right()) right = right.united(p);
    const int half = dash->width / 2;
    const auto read = c.hyphens == 1 ? engineWord({{c.read, *dash}})
                                     : engineWord({{"-", {dash->x, dash->y, half, dash->height}},
                                                   {"-", {dash->x + half, dash->y, dash->width - half, dash->height}}});
    std::vector<RecognizedWord> words{engineWord({{second, left}}), read, engineWord({{first, right}})};
    ArabicLinePunctuation::tellSpacedDashes(words, 0.75 * d.box.height, d.gray.get());
    EXPECT_EQ(words[1].text, c.expected);
    EXPECT_EQ(words[1].symbols.size(), c.symbols);
}

INSTANTIATE_TEST_SUITE_P(Dashes, ArabicSpacedDashTest,
                         ::testing::Values(SpacedDashCase{"emDashInNaskh", "noto-naskh-arabic", "\u2014", "\u2014", 1},
                                           SpacedDashCase{"emDashInKufi", "noto-kufi-arabic", "\u2014", "\u2014", 1},
                                           SpacedDashCase{"enDashInSans", "noto-sans-arabic", "\u2013", "\u2013", 1},
                                           SpacedDashCase{"enDashInNaskh", "noto-naskh-arabic", "\u2013", "\u2013", 1},
                                           SpacedDashCase{"hyphenStays", "noto-naskh-arabic", "-", "-", 1},
                                           // A long dash the engine split into two hyphens.
                                           SpacedDashCase{"emDashReadAsTwoHyphens", "noto-naskh-arabic", "\u2014", "\u2014", 1, 2},
                                           SpacedDashCase{"twoHyphensOfAHyphenStay", "noto-naskh-arabic", "-", "--", 2, 2},
                                           // A thin dash read as an equals sign; a drawn one has two strokes.
                                           SpacedDashCase{"enDashReadAsEquals", "noto-naskh-arabic", "\u2013", "\u2013", 1, 1, "="},
                                           SpacedDashCase{"equalsSignStays", "noto-naskh-arabic", "=", "=", 1, 1, "="}),
                         [](const auto& info) { return std::string(info.param.name); });

// A minus opening a number stands on the number's left in a right-to-left line: it stays as read.
TEST(ArabicSpacedDashTest, LeavesAMinusBesideANumber) {
    const std::string word = "\u0627\u0644\u0631\u0635\u064A\u062F", number = "\u0664\u0665";
    const auto d = testing::drawnArabicLabel("spaced-minus", word + " \u2212" + number, "noto-naskh-arabic", 40, 400);
    ASSERT_TRUE(d.gray);
    const auto pieces = testing::inkPieces(d);
    const auto minus = std::find_if(pieces.begin(), pieces.end(), [](const PixelRect& p) { return 3 * p.height <= p.width; });
    ASSERT_NE(minus, pieces.end());
    PixelRect left, right;
    for (const auto& p : pieces)
        if (p.right() <= minus->x) left = left.united(p);
        else if (p.x >= minus->right()) right = right.united(p);
    ASSERT_FALSE(left.empty());
    std::vector<RecognizedWord> words{engineWord({{number, left}}), engineWord({{"-", *minus}}), engineWord({{word, right}})};
    ArabicLinePunctuation::tellSpacedDashes(words, 0.75 * d.box.height, d.gray.get());
    EXPECT_EQ(words[1].text, "-");
}

struct DecimalPointCase {
    const char* name;
    const char* face;
    std::string drawn;     // the number as drawn
    std::string expected;  // its word after the engine read the separator as a comma
};

void PrintTo(const DecimalPointCase& c, std::ostream* os) { *os << c.name; }

class ArabicDecimalPointTest : public ::testing::TestWithParam<DecimalPointCase> {};

// "الطاقة 7.4" drawn: the engine read the separator between the figures as a comma.
TEST_P(ArabicDecimalPointTest, TellsThePointFromTheComma) {
    const auto& c = GetParam();
    const std::string word = "\u0627\u0644\u0637\u0627\u0642\u0629";
    const auto d = testing::drawnArabicLabel("decimal-point", word + " " + c.drawn, c.face, 40, 400);
    ASSERT_TRUE(d.gray);
    const auto pieces = testing::inkPieces(d);
    ASSERT_GE(pieces.size(), 4u);
    // The figures stand left of the word: a digit, the separator, a digit.
    std::vector<RecognizedWord> words{engineWord({{"7", pieces[0]}, {",", pieces[1]}, {"4", pieces[2]}})};
    PixelRect letters;
    for (std::size_t i = 3; i < pieces.size(); ++i) letters = letters.united(pieces[i]);
    words.push_back(engineWord({{word, letters}}));
    ArabicLinePunctuation::restoreDecimalPoints(words, d.gray.get());
    EXPECT_EQ(words[0].text, c.expected);
    EXPECT_EQ(words[1].text, word);
}

INSTANTIATE_TEST_SUITE_P(Separators, ArabicDecimalPointTest,
                         ::testing::Values(DecimalPointCase{"pointInNaskh", "noto-naskh-arabic", "7.4", "7.4"},
                                           DecimalPointCase{"pointInSans", "noto-sans-arabic", "7.4", "7.4"},
                                           DecimalPointCase{"commaStaysInNaskh", "noto-naskh-arabic", "7,4", "7,4"},
                                           DecimalPointCase{"commaStaysInSans", "noto-sans-arabic", "7,4", "7,4"}),
                         [](const auto& info) { return std::string(info.param.name); });

// "«صيف 2024»": the engine's word for the figures takes the guillemet on their left, in their
// order, left to right. On their left it closes the quote after them; on their right it opens it.
TEST(ArabicGuillemetTest, PlacesTheGuillemetBesideALatinRunByItsSide) {
    const std::string left = "\u00AB", right = "\u00BB";
    auto figures = [](const std::string& before, const std::string& after, int quoteX) {
        std::vector<std::pair<std::string, PixelRect>> s;
        if (!before.empty()) s.push_back({before, {quoteX, 20, 12, 12}});
        for (int k = 0; k < 4; ++k) s.push_back({std::string(1, "2024"[k]), {100 + 16 * k, 10, 14, 30}});
        if (!after.empty()) s.push_back({after, {quoteX, 20, 12, 12}});
        return engineWord(s);
    };
    const auto arabic = engineWord({{left, {290, 20, 12, 12}}, {"\u0635\u064A\u0641", {200, 10, 80, 30}}});
    struct Case {
        const char* name;
        RecognizedWord word;
        bool arabicLine;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"closingOnTheLeft", figures(left, "", 80), true, "2024" + right},
        {"closingReadAsItself", figures(right, "", 80), true, "2024" + right},
        {"openingOnTheRight", figures("", right, 170), true, left + "2024"},
        {"alreadyInOrder", figures("", right, 80), true, "2024" + right},
        {"notInAnArabicLine", figures(left, "", 80), false, left + "2024"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{c.word};
        if (c.arabicLine) words.push_back(arabic);
        ArabicLinePunctuation::placeGuillemetsBesideLatin(words);
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(words[0].symbols.size(), 5u) << c.name;
        if (c.arabicLine) {
            EXPECT_EQ(words[1].text, arabic.text) << c.name;
        }
    }
}

// Two stops closing an Arabic word are an ellipsis that lost a dot into its last letter; after
// a Latin word, or one stop alone, they stay.
TEST(ArabicEllipsisTest, ReadsTwoStopsClosingAnArabicWordAsTheEllipsis) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, PixelRect>> symbols;
        std::string expected;
    };
    const PixelRect letter{700, 10, 30, 30}, stop{668, 34, 10, 10}, next{638, 34, 10, 10};
    const std::vector<Case> cases = {
        {"twoStops", {{"\u0628", letter}, {".", stop}, {".", next}}, "\u0628\u2026"},
        {"oneStop", {{"\u0628", letter}, {".", stop}}, "\u0628."},
        {"afterLatin", {{"a", {600, 10, 20, 30}}, {"b", letter}, {".", stop}, {".", next}}, "ab.."},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{engineWord(c.symbols)};
        ArabicLinePunctuation::closeEllipses(words);
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(words[0].box, engineWord(c.symbols).box) << c.name;
    }
}

// A word the engine doubts for the ellipsis closing it, though sure of each glyph, is kept with
// the ellipsis when the dictionary knows its letters; a doubtful glyph, a word it does not know,
// a lone stop or Latin letters leave it as read.
TEST(ArabicEllipsisTest, TrustsASureWordDoubtedForItsEllipsis) {
    struct Case {
        const char* name;
        std::string letters;
        int stops;
        float letterConfidence;
        std::string expected;
        bool trusted;
    };
    const std::string writes = "\u062A\u0643\u062A\u0628";  // "تكتب"
    const std::vector<Case> cases = {
        {"threeStops", writes, 3, 0.99f, writes + "\u2026", true},
        {"fourStops", writes, 4, 0.97f, writes + "\u2026", true},
        {"doubtfulGlyph", writes, 3, 0.6f, writes + "...", false},
        {"unknownWord", "\u0628\u0643\u062A\u062A", 3, 0.99f, "\u0628\u0643\u062A\u062A...", false},
        {"oneStop", writes, 1, 0.99f, writes + ".", false},
        {"latinLetters", "write", 3, 0.99f, "write...", false},
    };
    const auto isWord = [&](const std::string& w) { return w == writes || w == "write"; };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, PixelRect>> symbols;
        int x = 700;
        for (char32_t cp : text::codePoints(c.letters)) symbols.push_back({text::fromCodePoints(std::u32string(1, cp)), {x -= 24, 10, 22, 30}});
        for (int k = 0; k < c.stops; ++k) symbols.push_back({".", {x -= 10, 34, 6, 6}});
        std::vector<RecognizedWord> words{engineWord(symbols, 0.28f)};
        for (std::size_t k = 0; k < words[0].symbols.size(); ++k)
            words[0].symbols[k].confidence = k < symbols.size() - static_cast<std::size_t>(c.stops) ? c.letterConfidence : 0.95f;
        ArabicLinePunctuation::trustWordsBeforeEllipses(words, isWord);
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(words[0].confidence >= 0.5f, c.trusted) << c.name;
        EXPECT_EQ(words[0].box, engineWord(symbols).box) << c.name;
    }
}

// So is a word doubted for the comma closing it, read as a Latin comma or the Arabic one: kept
// with the Arabic comma when the dictionary knows its letters.
TEST(ArabicCommaTest, TrustsASureWordDoubtedForItsComma) {
    struct Case {
        const char* name;
        std::string letters;
        std::string comma;
        float letterConfidence;
        std::string expected;
        bool trusted;
    };
    const std::string tuesday = "\u0627\u0644\u062B\u0644\u0627\u062B\u0627\u0621";  // "الثلاثاء"
    const std::string arabicComma = "\u060C";
    const std::vector<Case> cases = {
        {"latinComma", tuesday, ",", 0.95f, tuesday + arabicComma, true},
        {"arabicComma", tuesday, arabicComma, 0.95f, tuesday + arabicComma, true},
        {"doubtfulGlyph", tuesday, ",", 0.6f, tuesday + ",", false},
        {"unknownWord", "\u0627\u0644\u062B\u0644", ",", 0.95f, "\u0627\u0644\u062B\u0644,", false},
        {"loneLetter", "\u0648", ",", 0.95f, "\u0648,", false},
        {"latinLetters", "Tuesday", ",", 0.95f, "Tuesday,", false},
        {"noComma", tuesday, ".", 0.95f, tuesday + ".", false},
    };
    const auto isWord = [&](const std::string& w) { return w == tuesday || w == "Tuesday" || w == "\u0648"; };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, PixelRect>> symbols;
        int x = 700;
        for (char32_t cp : text::codePoints(c.letters)) symbols.push_back({text::fromCodePoints(std::u32string(1, cp)), {x -= 24, 10, 22, 30}});
        symbols.push_back({c.comma, {x -= 10, 30, 6, 12}});
        std::vector<RecognizedWord> words{engineWord(symbols, 0.25f)};
        for (std::size_t k = 0; k + 1 < words[0].symbols.size(); ++k) words[0].symbols[k].confidence = c.letterConfidence;
        words[0].symbols.back().confidence = 0.97f;
        ArabicLinePunctuation::trustWordsBeforeCommas(words, isWord);
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(words[0].confidence >= 0.5f, c.trusted) << c.name;
    }
}

} // namespace
} // namespace kelvora
