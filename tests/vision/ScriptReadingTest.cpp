#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "InkBlocks.h"
#include "testing/VisionFixtures.h"
#include "vision/EngineWords.h"
#include "vision/text/PixPtr.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/ScriptReading.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {
namespace {

struct Sym {
    const char* text;
    int x;
    int width;
    float confidence;
};

// A word of symbols 40 px tall on the line's top at y = 0.
RecognizedWord word(std::vector<Sym> symbols, float confidence, int line = 0) {
    RecognizedWord w;
    w.confidence = confidence;
    w.line = line;
    for (const auto& s : symbols) {
        w.symbols.push_back({s.text, {s.x, 0, s.width, 40}, s.confidence});
        w.text += s.text;
        w.box = w.box.united({s.x, 0, s.width, 40});
    }
    return w;
}

// Words of text alone, for the checks that read no boxes.
std::vector<RecognizedWord> textWords(const std::vector<const char*>& texts) {
    std::vector<RecognizedWord> words;
    for (const char* t : texts) {
        RecognizedWord w;
        w.text = t;
        words.push_back(w);
    }
    return words;
}

TEST(ScriptReadingTest, DropsPhantomMarksLyingOverTheNextWords) {
    // “Velloro Sync”? | が | ローカル: the "?" spans the kana after it.
    std::vector<RecognizedWord> words{
        word({{"S", 0, 30, .99f}, {"c", 32, 20, .99f}, {"\u201D", 54, 14, .89f}, {"?", 60, 200, .89f}}, .2f),
        word({{"\u304C", 80, 40, .99f}}, .93f),
        word({{"\u30ED", 122, 40, .99f}, {"\u30FC", 164, 40, .99f}}, .96f)};
    ScriptReading::dropPhantomSymbols(words);
    EXPECT_EQ(words[0].text, "Sc\u201D");
    EXPECT_EQ(words[0].symbols.size(), 3u);
    EXPECT_EQ(words[0].box.right(), 68);

    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::string first;
    };
    const Case kept[] = {
        // A closing mark beside, not over, the next word.
        {"quote", {word({{"a", 0, 20, .9f}, {"\u300D", 22, 16, .9f}}, .9f), word({{"b", 40, 20, .9f}}, .9f)},
         "a\u300D"},
        // Letters stay however they overlap.
        {"letter", {word({{"a", 0, 20, .9f}, {"b", 22, 100, .9f}}, .9f), word({{"c", 40, 20, .9f}}, .9f)}, "ab"},
        // The next word stands on another line; the line's last word has no next.
        {"otherLine", {word({{"a", 0, 20, .9f}, {"?", 22, 100, .9f}}, .9f), word({{"c", 40, 20, .9f}}, .9f, 1)},
         "a?"},
        {"last", {word({{"a", 0, 20, .9f}, {"?", 22, 100, .9f}}, .9f)}, "a?"},
    };
    for (auto c : kept) {
        ScriptReading::dropPhantomSymbols(c.words);
        EXPECT_EQ(c.words.front().text, c.first) << c.name;
    }
}

TEST(ScriptReadingTest, DropsAFigureReadOnTheLeftPartOfTheHanGlyphAfterIt) {
    // "21 张": the figures, a space, then "张" whose two parts overlap by a pixel.
    auto number = [](int lastX = 60, int lastWidth = 12) {
        return word({{"2", 0, 20, .9f}, {"1", 24, 20, .9f}, {"5", lastX, lastWidth, .9f}}, .9f);
    };
    const std::vector<PixelRect> figures{{0, 8, 20, 32}, {24, 8, 20, 32}};
    auto inkWith = [&](std::vector<PixelRect> parts) {
        auto ink = figures;
        ink.insert(ink.end(), parts.begin(), parts.end());
        return ink;
    };
    const auto glyph = inkWith({{60, 0, 12, 40}, {71, 0, 28, 40}});
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        RecognizedWord figures;
        std::string first;
    };
    const std::vector<Case> cases{
        {"a part of the glyph", glyph, number(), "21"},
        {"a mark of its own", inkWith({{60, 8, 12, 32}, {76, 0, 28, 40}}), number(), "215"},
        {"a column wider than a glyph", inkWith({{60, 0, 12, 40}, {71, 0, 50, 40}}), number(), "215"},
        {"a figure's box stretched over the glyph", glyph, number(48, 40), "215"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{c.figures, word({{"\u5F20", 72, 27, .9f}}, .9f)};
        EXPECT_EQ(ScriptReading::dropPartsReadBeforeHan(words, c.ink), c.first != "215") << c.name;
        EXPECT_EQ(words[0].text, c.first) << c.name;
        EXPECT_EQ(words[1].text, "\u5F20") << c.name;
    }
}

TEST(ScriptReadingTest, DropsALetterReadOnALeftPartThatStandsApartFromItsGlyph) {
    // "F排" read as "FH" "排": "扌" stands as a column of its own, three pixels off the rest of
    // the glyph, and the glyph's box strays over the line after it.
    const PixelRect letter{0, 8, 20, 32}, leftPart{32, 0, 20, 40};
    struct Case {
        const char* name;
        PixelRect rightPart;
        PixelRect glyphBox;
        std::string first;
    };
    const std::vector<Case> cases{
        {"a glyph of two columns", {55, 0, 14, 40}, {40, 0, 60, 40}, "F"},
        {"a glyph's box over its right part alone", {55, 0, 14, 40}, {55, 0, 14, 40}, "F"},
        {"a narrow glyph a gap apart", {62, 0, 14, 40}, {60, 0, 16, 40}, "FH"},
        {"parts wider than an em", {55, 0, 24, 40}, {40, 0, 60, 40}, "FH"},
        {"a right part as wide as a glyph", {55, 0, 32, 40}, {55, 0, 32, 40}, "FH"},
        {"a glyph's box off its right part", {55, 0, 14, 40}, {64, 0, 30, 40}, "FH"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{word({{"F", 0, 20, .99f}, {"H", 33, 18, .99f}}, .9f), word({{"\u6392", 0, 1, .99f}}, .9f)};
        words[1].symbols.front().box = c.glyphBox;
        words[1].box = c.glyphBox;
        const bool dropped = ScriptReading::dropPartsReadBeforeHan(words, {letter, leftPart, c.rightPart});
        EXPECT_EQ(dropped, c.first == "F") << c.name;
        EXPECT_EQ(words[0].text, c.first) << c.name;
        EXPECT_EQ(words[1].text, "\u6392") << c.name;
        // The glyph takes its left part back.
        if (dropped) {
            EXPECT_EQ(words[1].symbols.front().box.x, leftPart.x) << c.name;
        }
    }
}

TEST(ScriptReadingTest, DropsAPartOfAGlyphThatAnotherReadingReadsAsOne) {
    // 要 | 人 允許 at one size, 要 | 允許 at another: "人" lies inside "允", over one glyph of ink.
    const std::vector<PixelRect> ink{{0, 0, 40, 40}, {44, 0, 40, 40}, {86, 0, 40, 40}};
    const auto once = std::vector<RecognizedWord>{word({{"\u8981", 0, 40, .99f}}, .97f),
                                                  word({{"\u5141", 44, 40, .99f}, {"\u8A31", 86, 40, .99f}}, .93f)};
    std::vector<RecognizedWord> words{word({{"\u8981", 0, 40, .99f}}, .97f), word({{"\u4EBA", 42, 13, .97f}}, .81f),
                                      word({{"\u5141", 44, 40, .99f}, {"\u8A31", 86, 40, .99f}}, .93f)};
    EXPECT_TRUE(ScriptReading::dropDoubledGlyphs(words, ink, {once}));
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1].text, "\u5141\u8A31");

    // Within one word the part goes and the word's box closes round the rest.
    std::vector<RecognizedWord> one{word({{"\u4EBA", 42, 13, .97f}, {"\u5141", 44, 40, .99f}}, .9f)};
    EXPECT_TRUE(ScriptReading::dropDoubledGlyphs(one, {{44, 0, 40, 40}}, {{word({{"\u5141", 42, 42, .99f}}, .9f)}}));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].text, "\u5141");
    EXPECT_EQ(one[0].box.x, 44);

    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> ink;
        std::vector<std::vector<RecognizedWord>> others;
    };
    // 使用 with the box of "用" pushed into "使"; the other reading lost "用".
    const auto pushed = [] {
        return std::vector<RecognizedWord>{word({{"\u4F7F", 0, 40, .99f}, {"\u7528", 20, 15, .99f}}, .97f)};
    };
    const std::vector<PixelRect> glyph{{0, 0, 40, 40}};
    const std::vector<RecognizedWord> lost{word({{"\u4F7F", 0, 40, .99f}}, .97f)};
    const Case kept[] = {
        {"alone", pushed(), glyph, {}},
        // The other reading reads the narrow glyph too, or some other glyph there.
        {"readAtEverySize", pushed(), glyph, {{word({{"\u4F7F", 0, 20, .99f}, {"\u7528", 22, 18, .99f}}, .97f)}}},
        {"otherGlyph", pushed(), glyph, {{word({{"\u4F8B", 0, 40, .99f}}, .97f)}}},
        // The ink there is two glyphs, run together or apart.
        {"twoGlyphsOfInk", pushed(), {{0, 0, 70, 40}}, {lost}},
        {"twoColumns", pushed(), {{0, 0, 18, 40}, {20, 0, 20, 40}}, {lost}},
        // A box stretched over a glyph's ink: the narrow symbol is that glyph ("사" over "됩").
        {"stretchedOverInk",
         {word({{"\uC0AC", 0, 130, .99f}}, .93f), word({{"\uC6A9", 45, 40, .99f}}, .93f),
          word({{"\uB429", 140, 4, .98f}, {"\uB2C8", 140, 40, .99f}}, .84f)},
         {{0, 0, 40, 40}, {45, 0, 40, 40}, {90, 0, 40, 40}, {140, 0, 40, 40}},
         {{word({{"\uB2C8", 140, 40, .99f}}, .9f)}}},
        // Boxes side by side, not one inside the other.
        {"sideBySide", {word({{"\u4F7F", 0, 34, .99f}, {"\u7528", 30, 34, .99f}}, .97f)}, {{0, 0, 64, 40}}, {lost}},
        // Latin letters and marks are no glyphs of these scripts.
        {"latin", {word({{"W", 0, 40, .9f}, {"l", 10, 10, .9f}}, .9f)}, glyph, {{word({{"W", 0, 40, .9f}}, .9f)}}},
        {"comma", {word({{"\u7247", 0, 40, .9f}, {"\u3001", 30, 12, .9f}}, .9f)}, glyph,
         {{word({{"\u7247", 0, 40, .9f}}, .9f)}}},
        {"otherLine", {word({{"\u5141", 0, 40, .9f}}, .9f), word({{"\u4EBA", 0, 13, .9f}}, .9f, 1)}, glyph,
         {{word({{"\u5141", 0, 40, .9f}}, .9f)}}},
    };
    for (auto c : kept) {
        const auto before = c.words;
        EXPECT_FALSE(ScriptReading::dropDoubledGlyphs(c.words, c.ink, c.others)) << c.name;
        ASSERT_EQ(c.words.size(), before.size()) << c.name;
        for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(c.words[i].text, before[i].text) << c.name;
    }
}

TEST(ScriptReadingTest, TellsAReadingWithASymbolForEachGlyphCellOfTheInk) {
    // 照片、影 at a pitch of 44: four glyphs, the comma a small mark low in its cell.
    const std::vector<PixelRect> ink{{0, 0, 40, 40}, {44, 0, 38, 40}, {90, 28, 12, 12}, {132, 0, 40, 40}};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        bool expected;
    };
    const Case cases[] = {
        {"every", {word({{"\u7167", 0, 40, .9f}, {"\u7247", 44, 38, .9f}, {"\u3001", 90, 12, .9f}}, .6f),
                   word({{"\u5F71", 132, 40, .9f}}, .9f)}, true},
        // "片" run into the box of "照"; "片、" read as one glyph.
        {"glyphRunIntoItsNeighbour", {word({{"\u7167", 0, 82, .9f}, {"\u3001", 90, 12, .9f}, {"\u5F71", 132, 40, .9f}}, .9f)}, false},
        {"commaRunIntoAGlyph", {word({{"\u7167", 0, 40, .9f}, {"\u4E0A", 44, 20, .9f}, {"\u4E52", 66, 36, .9f},
                                      {"\u5F71", 132, 40, .9f}}, .9f)}, false},
        // A Latin letter in the line: its ink tells no cells.
        {"latin", {word({{"\u7167", 0, 40, .9f}, {"A", 44, 38, .9f}, {"\u3001", 90, 12, .9f}, {"\u5F71", 132, 40, .9f}}, .9f)},
         false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptReading::readsEveryCell(c.words, ink), c.expected) << c.name;
}

TEST(ScriptReadingTest, TrustsAWordOfSureSymbolsBesideASureWord) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        float expected;  // the first word's confidence after
    };
    const auto sync = [](float symbol) { return word({{"S", 0, 30, .99f}, {"y", 32, 20, symbol}}, .2f); };
    const Case cases[] = {
        {"besideSure", {sync(.9f), word({{"\u304C", 60, 40, .93f}}, .93f)}, .9f},
        {"unsureSymbol", {sync(.6f), word({{"\u304C", 60, 40, .93f}}, .93f)}, .2f},
        {"farApart", {sync(.9f), word({{"\u304C", 200, 40, .93f}}, .93f)}, .2f},
        {"unsureNeighbour", {sync(.9f), word({{"\u304C", 60, 40, .93f}}, .3f)}, .2f},
        {"otherLine", {sync(.9f), word({{"\u304C", 60, 40, .93f}}, .93f, 1)}, .2f},
        {"noLetter", {word({{"\u201D", 0, 14, .95f}}, .2f), word({{"\u304C", 20, 40, .93f}}, .93f)}, .2f},
    };
    for (auto c : cases) {
        ScriptReading::trustSureSymbols(c.words);
        EXPECT_FLOAT_EQ(c.words.front().confidence, c.expected) << c.name;
    }
}

TEST(ScriptReadingTest, CoverageIsTheShareOfInkUnderSureWords) {
    const std::vector<PixelRect> glyphs{{0, 0, 40, 40}, {50, 0, 40, 40}, {100, 0, 40, 40}, {150, 0, 40, 40}};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        double expected;
    };
    const Case cases[] = {
        {"whole", {word({{"\u7121", 0, 90, .9f}}, .93f), word({{"\u7DB2", 100, 90, .9f}}, .8f)}, 1.0},
        {"lastGlyphLost", {word({{"\u7121", 0, 140, .9f}}, .93f)}, 0.75},
        {"unsure", {word({{"T", 0, 190, .9f}}, .5f)}, 0.5},
        {"nothing", {}, 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ScriptReading::coverage(c.words, glyphs), c.expected) << c.name;
    EXPECT_DOUBLE_EQ(ScriptReading::coverage({}, {}), 0.0);
}

TEST(ScriptReadingTest, PeeledPartLiesInsideAndHoldsFewerMarks) {
    auto region = [](PixelRect box, std::size_t glyphs) {
        TextRegion r;
        r.box = box;
        r.glyphs.assign(glyphs, box);
        return r;
    };
    const TextRegion bar = region({820, 40, 215, 32}, 6);  // icons, then "85%"
    const std::vector<TextRegion> peeled{region({62, 43, 93, 30}, 5), region({962, 44, 73, 28}, 3)};
    const auto part = ScriptReading::peeledPart(bar, peeled);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->box, (PixelRect{962, 44, 73, 28}));
    EXPECT_FALSE(ScriptReading::peeledPart(region({962, 44, 73, 28}, 3), peeled));  // nothing peeled off
    EXPECT_FALSE(ScriptReading::peeledPart(region({300, 40, 100, 32}, 4), peeled));
}

TEST(ScriptReadingTest, TheMarkPeeledAfterANumberIsItsUnitToRead) {
    TextRegion region;
    region.box = {0, 0, 60, 40};
    region.glyphs = {{0, 0, 28, 40}, {32, 0, 28, 40}};
    region.peeledIcons = {{76, -3, 44, 46}};
    const auto number = std::vector<RecognizedWord>{word({{"1", 0, 28, 0.9f}, {"2", 32, 28, 0.9f}}, 0.9f)};
    const auto after = ScriptReading::markAfterNumber(region, number);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->x, 76);
    // Words that end in no digit, or an icon peeled off before the label, are left alone.
    EXPECT_FALSE(ScriptReading::markAfterNumber(region, {word({{"\u5171", 0, 60, 0.9f}}, 0.9f)}));
    region.peeledIcons = {{-60, -3, 44, 46}};
    EXPECT_FALSE(ScriptReading::markAfterNumber(region, number));

    for (const char* unit : {"\u5143", "\u5186", "\u4EF6", "\u6B21"})  // 元 円 件 次
        EXPECT_TRUE(ScriptReading::isCountUnit(unit)) << unit;
    for (const char* other : {"\u53E3", "\u56DE\u5143", "A", "%", ""})  // 口, two glyphs
        EXPECT_FALSE(ScriptReading::isCountUnit(other)) << other;
}

TEST(ScriptReadingTest, FindsASquareGlyphReadAsDigitsAtANumbersEnd) {
    // Digits 20 px wide and 40 tall; a syllable's ink 40 by 38 ("30초" read as "3024").
    const std::vector<PixelRect> digitsAndSyllable{{0, 0, 20, 40}, {24, 0, 20, 40}, {48, 0, 40, 38}};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> glyphs;
        std::size_t found;  // symbols kept before the glyph; 0 for none found
        std::optional<PixelRect> ink = std::nullopt;  // the last two marks where not given
    };
    const std::vector<Case> cases{
        {"two digits read on the syllable",
         {word({{"3", 0, 20, .9f}, {"0", 24, 20, .9f}, {"2", 50, 14, .8f}, {"4", 62, 26, .8f}}, .84f)},
         digitsAndSyllable,
         2},
        {"one digit read on it, its parts in two marks",
         {word({{"1", 0, 20, .9f}, {"0", 24, 20, .9f}, {"2", 48, 40, .8f}}, .84f)},
         {{0, 0, 20, 40}, {24, 0, 20, 40}, {48, 0, 26, 24}, {50, 26, 38, 14}},
         2},
        // A digit as wide as the others is one.
        {"a number alone", {word({{"3", 0, 20, .9f}, {"0", 24, 20, .9f}, {"0", 48, 20, .9f}}, .9f)},
         {{0, 0, 20, 40}, {24, 0, 20, 40}, {48, 0, 20, 40}}, 0},
        // Digits of a wide face as wide as the last glyph.
        {"wide digits", {word({{"3", 0, 36, .9f}, {"0", 40, 36, .9f}}, .9f)}, {{0, 0, 34, 40}, {40, 0, 36, 40}}, 0},
        // The syllable read as a word of its own; the digits' box strays over it.
        {"read elsewhere",
         {word({{"1", 0, 20, .9f}, {"2", 24, 50, .9f}}, .9f), word({{"\uAC15", 50, 38, .9f}}, .9f)},
         digitsAndSyllable,
         0},
        // Two figures set tight ("142" with "42" boxed as one) stand on the digits' top and foot.
        {"two figures boxed as one cell",
         {word({{"1", 0, 20, .9f}, {"4", 24, 20, .9f}, {"2", 44, 20, .9f}}, .9f)},
         {{0, 0, 20, 40}, {24, 0, 22, 40}, {45, 0, 20, 40}}, 0},
        {"two figures touching as one mark", {word({{"1", 0, 20, .9f}, {"4", 24, 48, .9f}}, .9f)},
         {{0, 0, 20, 40}, {24, 1, 48, 40}}, 0},
        // A glyph's parts side by side reach past the digits' top and foot.
        {"a glyph taller than the digits, its parts side by side",
         {word({{"1", 0, 20, .9f}, {"2", 24, 20, .9f}, {"4", 48, 44, .8f}}, .84f)},
         {{0, 4, 20, 40}, {24, 4, 20, 40}, {48, 0, 24, 48}, {70, 0, 22, 48}},
         2},
        // Serif figures set tight touch ("1172편" with "11" one mark): each stands narrower than tall.
        {"a syllable after figures that touch",
         {word({{"1", 0, 18, .9f}, {"1", 20, 18, .9f}, {"7", 44, 20, .9f}, {"2", 68, 20, .9f}, {"4", 92, 22, .8f},
                {"4", 114, 22, .8f}},
               .86f)},
         {{0, 0, 40, 40}, {44, 0, 20, 40}, {68, 0, 20, 40}, {92, -4, 44, 48}},
         4, PixelRect{92, -4, 44, 48}},
        // "48213" with "82" and "13" each one mark: the last two level with the figures before.
        {"two figures level after figures that touch",
         {word({{"4", 0, 20, .9f}, {"8", 24, 20, .9f}, {"2", 48, 20, .9f}, {"1", 72, 18, .9f}, {"3", 92, 20, .9f}}, .9f)},
         {{0, 0, 20, 40}, {24, 0, 44, 40}, {72, 0, 40, 40}}, 0},
        {"a lone glyph", {word({{"7", 0, 40, .9f}}, .9f)}, {{0, 0, 40, 38}}, 0},
        {"letters", {word({{"A", 0, 20, .9f}, {"B", 24, 20, .9f}, {"C", 48, 40, .9f}}, .9f)}, digitsAndSyllable, 0},
        // "HDR로" as "HDR&".
        {"a sign read on the syllable after letters",
         {word({{"H", 0, 20, .9f}, {"D", 24, 20, .9f}, {"&", 50, 36, .8f}}, .86f)}, digitsAndSyllable, 2},
        {"a letter run into the syllable",
         {word({{"H", 0, 20, .9f}, {"D", 24, 20, .9f}, {"R", 48, 18, .9f}, {"&", 70, 36, .8f}}, .86f)},
         {{0, 0, 20, 40}, {24, 0, 20, 40}, {48, 0, 62, 38}}, 3, PixelRect{70, 0, 40, 38}},
        // "MB를" as "MB=": capitals as wide as the syllable.
        {"a sign read on the syllable after wide capitals",
         {word({{"M", 0, 40, .9f}, {"B", 44, 30, .9f}, {"=", 80, 36, .8f}}, .86f)},
         {{0, 0, 40, 38}, {44, 0, 30, 38}, {78, 0, 40, 40}}, 2},
        {"a low sign after wide capitals", {word({{"M", 0, 40, .9f}, {"W", 44, 40, .9f}, {"+", 88, 30, .9f}}, .9f)},
         {{0, 0, 40, 38}, {44, 0, 40, 38}, {88, 8, 30, 24}}, 0},
        {"a sign after digits", {word({{"5", 0, 20, .9f}, {"0", 24, 20, .9f}, {"%", 48, 40, .9f}}, .9f)}, digitsAndSyllable, 0},
        {"a narrow sign after letters", {word({{"A", 0, 20, .9f}, {"B", 24, 20, .9f}, {"?", 48, 16, .9f}}, .9f)},
         {{0, 0, 20, 40}, {24, 0, 20, 40}, {48, 0, 16, 40}}, 0},
        {"a letter and a sign read on the syllable",
         {word({{"A", 0, 20, .9f}, {"B", 24, 20, .9f}, {"C", 50, 14, .9f}, {"&", 66, 22, .9f}}, .9f)}, digitsAndSyllable, 0},
    };
    for (const auto& c : cases) {
        const auto found = ScriptReading::squareGlyphsAfterDigits(c.words, c.glyphs);
        if (c.found == 0) {
            EXPECT_TRUE(found.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(found[0].word, 0u) << c.name;
        EXPECT_EQ(found[0].firstSymbol, c.found) << c.name;
        EXPECT_EQ(found[0].ink, c.ink.value_or(c.glyphs.back().united(c.glyphs[2]))) << c.name;
    }
}

TEST(ScriptReadingTest, TellsAGlyphAfterDigitsTheNextWordReadsFromOneOfTheirOwn) {
    // "12月12日": digits 20 px wide, glyphs 40; the engine's boxes a cell off their ink, the
    // first figure's over "月", "月" over the second figure's "1".
    const std::vector<PixelRect> glyphs{{0, 0, 20, 40}, {24, 0, 20, 40}, {48, 0, 40, 38},
                                        {92, 0, 20, 40}, {116, 0, 20, 40}, {140, 0, 40, 38}};
    const std::vector<RecognizedWord> words{word({{"1", 0, 20, .9f}, {"2", 24, 64, .9f}}, .9f), word({{"\u6708", 92, 12, .9f}}, .9f),
                                            word({{"1", 104, 12, .9f}, {"2", 116, 20, .9f}}, .9f),
                                            word({{"\u65E5", 140, 40, .9f}}, .9f)};
    const auto found = ScriptReading::squareGlyphsAfterDigits(words, glyphs);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].word, 0u);
    EXPECT_EQ(found[0].ink, glyphs[2]);
    struct Case {
        const char* name;
        std::size_t word;
        const char* glyph;
        bool nextWords;
    };
    const std::vector<Case> cases{
        {"the glyph the next word reads", 0, "\u6708", true},
        {"another glyph", 0, "\u65E5", false},
        {"a glyph the word after the next reads", 0, "1", false},
        {"after the line's last word", 3, "\u65E5", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptReading::opensNextWord(words, c.word, c.glyph), c.nextWords) << c.name;
}

TEST(ScriptReadingTest, ARegionCutAtABracketsOpenSideGoesOnTheLabelBeforeIt) {
    // Glyphs 40 px tall on an em of about 44; a full-width bracket is a narrow stroke as tall.
    auto region = [](std::vector<PixelRect> glyphs) {
        TextRegion r;
        for (const auto& g : glyphs) r.box = r.box.united(g);
        r.glyphs = std::move(glyphs);
        r.glyphHeight = 40;
        return r;
    };
    const TextRegion date = region({{0, 0, 40, 40}, {44, 0, 40, 40}});                      // "8日"
    const TextRegion weekday = region({{120, -1, 14, 43}, {136, 0, 40, 40}, {180, -1, 14, 43}});  // "（月）"
    const TextRegion far = region({{160, -1, 14, 43}, {176, 0, 40, 40}, {220, -1, 14, 43}});
    // The bracket's ink touching its glyph's: one mark, wide, taller than the glyphs beside it.
    const TextRegion touching = region({{120, -4, 56, 48}, {180, -1, 14, 43}});
    const TextRegion wideGlyph = region({{120, 0, 56, 40}, {180, -1, 14, 43}});
    const TextRegion below = region({{120, 60, 14, 43}, {136, 61, 40, 40}});
    const TextRegion time = region({{220, 4, 20, 32}, {244, 4, 20, 32}});  // "15"
    const TextRegion quoted = region({{0, 4, 20, 32}, {24, 4, 14, 24}});   // "2」"
    const TextRegion kana = region({{80, 0, 40, 40}});                     // "と"
    const auto dateWords = std::vector<RecognizedWord>{word({{"8", 0, 40, .9f}, {"\u65E5", 44, 40, .9f}}, .9f)};
    const auto weekdayWords = std::vector<RecognizedWord>{
        word({{"(", 120, 14, .9f}, {"\u6708", 136, 40, .9f}}, .9f), word({{")", 180, 14, .9f}}, .9f)};
    const auto timeWords = std::vector<RecognizedWord>{word({{"1", 220, 20, .9f}, {"5", 244, 20, .9f}}, .9f)};
    const auto quotedWords = std::vector<RecognizedWord>{word({{"2", 0, 20, .9f}, {"\u300D", 24, 14, .9f}}, .9f)};
    const auto kanaWords = std::vector<RecognizedWord>{word({{"\u3068", 80, 40, .9f}}, .9f)};
    struct Case {
        const char* name;
        TextRegion left, right;
        std::vector<RecognizedWord> leftWords, rightWords;
        bool joins;
    };
    const std::vector<Case> cases{
        {"an opening bracket read as ASCII before Han", date, weekday, dateWords, weekdayWords, true},
        {"a closing bracket read as ASCII after Han", weekday, time, weekdayWords, timeWords, true},
        {"an opening bracket whose ink touches its glyph's", date, touching, dateWords, weekdayWords, true},
        {"a wide first mark no taller than the glyphs", date, wideGlyph, dateWords, weekdayWords, false},
        {"a full-width corner bracket after a figure", quoted, kana, quotedWords, kanaWords, true},
        {"no bracket", date, weekday, dateWords, {word({{"\u6708", 136, 40, .9f}}, .9f)}, false},
        {"a Latin bracket", date, weekday, dateWords, {word({{"(", 120, 14, .9f}, {"A", 136, 40, .9f}}, .9f)}, false},
        {"a bracket read over wide ink", date, region({{110, 0, 40, 40}}),
         {word({{"8", 0, 40, .9f}, {"\u300D", 44, 40, .9f}}, .9f)}, {word({{"\u3068", 110, 40, .9f}}, .9f)}, false},
        {"further than half an em beside a label's gap", date, far, dateWords, weekdayWords, false},
        {"another line", date, below, dateWords, weekdayWords, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptReading::joinsAcrossBracket(c.left, c.leftWords, c.right, c.rightWords), c.joins) << c.name;
}

// The outline of a sign-in button the detector keeps as one mark: the caption inside it, its
// box on the caption's ink; a line of glyphs is no frame.
TEST(ScriptReadingTest, FindsTheTextInsideAFrameKeptWhole) {
    const auto image = testing::fixtureCrop("ko_login.png", {0, 1240, 1080, 180});
    PixPtr gray(pixConvertRGBToLuminance(image.pix()));
    ASSERT_TRUE(gray);
    TextRegionDetector::Options options;
    options.compoundGlyphs = true;
    TextRegion button;
    button.box = {79, 19, 923, 143};
    button.glyphs = {button.box};
    button.glyphHeight = 143;
    const auto inside = ScriptReading::insideFrame(gray.get(), button, options, false);
    ASSERT_EQ(inside.size(), 1u);
    PixelRect caption;
    for (const auto& l : testing::fixtureScreen("ko_login.png").labels)
        if (l.kind == "caption") caption = l.box;
    EXPECT_NEAR(inside.front().box.x, caption.x, 3);
    EXPECT_NEAR(inside.front().box.y + 1240, caption.y, 3);
    EXPECT_NEAR(inside.front().box.right(), caption.right(), 3);

    TextRegion line = button;
    line.glyphs = {{79, 19, 400, 143}, {500, 19, 400, 143}};
    EXPECT_TRUE(ScriptReading::insideFrame(gray.get(), line, options, false).empty());
}

// A lone syllable on a filled square key ("목"): the detector keeps the key as one mark, the
// syllable's strokes its counters. The syllable is found inside; an empty key holds nothing.
TEST(ScriptReadingTest, FindsTheGlyphInsideAFilledSquareKey) {
    const PixelRect key{20, 20, 120, 110};
    // A box over a bar over a hook, light on the key.
    const std::vector<PixelRect> strokes{{57, 45, 46, 4}, {57, 45, 4, 18}, {99, 45, 4, 18}, {57, 59, 46, 4},
                                         {47, 68, 66, 4}, {78, 63, 4, 5},  {57, 77, 46, 4}, {99, 77, 4, 14}};
    PixPtr gray = testing::inkBlocks(160, 150, {key});
    for (const auto& s : strokes)
        for (int y = s.y; y < s.bottom(); ++y)
            for (int x = s.x; x < s.right(); ++x) pixSetPixel(gray.get(), x, y, 235);
    TextRegionDetector::Options options;
    options.compoundGlyphs = true;
    TextRegion region;
    region.box = key;
    region.glyphs = {key};
    region.glyphHeight = key.height;
    PixelRect found;
    for (const auto& r : ScriptReading::insideFrame(gray.get(), region, options, true)) found = found.united(r.box);
    EXPECT_NEAR(found.x, 47, 3);
    EXPECT_NEAR(found.y, 45, 3);
    EXPECT_NEAR(found.right(), 113, 3);
    EXPECT_NEAR(found.bottom(), 91, 3);

    // Outside Hangul lines a key is read whole.
    EXPECT_TRUE(ScriptReading::insideFrame(gray.get(), region, options, false).empty());

    PixPtr empty = testing::inkBlocks(160, 150, {key});
    EXPECT_TRUE(ScriptReading::insideFrame(empty.get(), region, options, true).empty());
}

// A short item set just over a filled square key, or on its rows beside it, chained into one
// region with the key: the item comes back at its own size and the key's glyph from inside it.
// An item reaching into the key's rows over it, or an empty key, leaves the region as it is.
TEST(ScriptReadingTest, SetsAnItemOverOrBesideAKeyApartFromIt) {
    using testing::operator+;
    const PixelRect key{40, 150, 200, 190};
    // A hollow figure drawn as four bars, dark on the page.
    auto ring = [](int x, int y) {
        return std::vector<PixelRect>{{x, y, 24, 5}, {x, y + 31, 24, 5}, {x, y, 5, 36}, {x + 19, y, 5, 36}};
    };
    auto screen = [&](const std::vector<PixelRect>& item, bool glyphInKey) {
        PixPtr gray = testing::inkBlocks(420, 380, std::vector<PixelRect>{key} + item);
        // A letter of light strokes on the key.
        const std::vector<PixelRect> strokes{{115, 215, 50, 6}, {159, 215, 6, 60}, {110, 269, 55, 6}};
        if (glyphInKey)
            for (const auto& st : strokes)
                for (int y = st.y; y < st.bottom(); ++y)
                    for (int x = st.x; x < st.right(); ++x) pixSetPixel(gray.get(), x, y, 235);
        return gray;
    };
    auto outline = [](const std::vector<PixelRect>& bars) {
        PixelRect b;
        for (const auto& r : bars) b = b.united(r);
        return b;
    };
    const auto over = ring(60, 98) + ring(92, 98);
    const auto beside = ring(280, 230) + ring(312, 230);
    const auto intoKeyRows = ring(60, 130) + ring(92, 130);
    struct Case {
        const char* name;
        std::vector<PixelRect> item;
        bool glyphInKey;
        bool apart;
    };
    const std::vector<Case> cases{
        {"an item over the key", over, true, true},
        {"an item beside the key", beside, true, true},
        {"an item reaching into the key's rows", intoKeyRows, true, false},
        {"an empty key", over, false, false},
    };
    TextRegionDetector::Options options;
    options.hebrewLetters = true;
    for (const auto& c : cases) {
        PixPtr gray = screen(c.item, c.glyphInKey);
        TextRegion region;
        region.glyphs = {outline({c.item[0], c.item[1], c.item[2], c.item[3]}),
                         outline({c.item[4], c.item[5], c.item[6], c.item[7]}), key};
        for (const auto& g : region.glyphs) region.box = region.box.united(g);
        region.glyphHeight = key.height;
        const auto parts = ScriptReading::itemOverKeyApart(gray.get(), region, options);
        if (!c.apart) {
            EXPECT_TRUE(parts.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(parts.size(), 2u) << c.name;
        const PixelRect item = outline(c.item);
        EXPECT_NEAR(parts[0].box.x, item.x, 3) << c.name;
        EXPECT_NEAR(parts[0].box.right(), item.right(), 3) << c.name;
        EXPECT_NEAR(parts[0].box.bottom(), item.bottom(), 3) << c.name;
        EXPECT_NEAR(parts[0].glyphHeight, item.height, 3) << c.name;
        EXPECT_NEAR(parts[1].box.x, 110, 3) << c.name;
        EXPECT_NEAR(parts[1].box.bottom(), 275, 3) << c.name;
    }
    // A region of the key alone is the key search's to part.
    TextRegion alone;
    alone.box = key, alone.glyphs = {key}, alone.glyphHeight = key.height;
    EXPECT_TRUE(ScriptReading::itemOverKeyApart(screen(over, true).get(), alone, options).empty());
}

// "공유" has no mark spanning the line: its stacked parts make one glyph each, the word one
// region; the two lines of the dialog above stay apart.
TEST(ScriptReadingTest, StackedHangulPartsMakeOneGlyph) {
    TextRegionDetector::Options options;
    options.compoundGlyphs = true;
    auto regionsIn = [&](const char* file, PixelRect part) {
        const auto image = testing::fixtureCrop(file, part);
        PixPtr gray(pixConvertRGBToLuminance(image.pix()));
        return TextRegionDetector(options).detect(gray.get());
    };
    const auto word = regionsIn("ko_camera.png", {0, 480, 400, 100});
    ASSERT_EQ(word.size(), 1u);
    EXPECT_EQ(word.front().glyphs.size(), 2u);
    for (const auto& l : testing::fixtureScreen("ko_camera.png").labels)
        if (l.text == "\uACF5\uC720") {
            EXPECT_NEAR(word.front().box.x, l.box.x, 3);
            EXPECT_NEAR(word.front().box.y + 480, l.box.y, 3);
            EXPECT_NEAR(word.front().box.bottom() + 480, l.box.bottom(), 3);
        }
    EXPECT_EQ(regionsIn("ko_camera.png", {0, 950, 1080, 150}).size(), 2u);
}

// Words of one symbol per character, each `pitch` px from the last, starting at `x`; a word
// space (a fifth of the pitch) follows each character listed in `wordEnds`.
std::vector<RecognizedWord> syllables(const std::vector<const char*>& chars, int x, int pitch, int width,
                                      const std::vector<std::size_t>& wordEnds) {
    std::vector<RecognizedWord> words(1);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        RecognizedWord& w = words.back();
        const PixelRect box{x, 0, width, 40};
        w.symbols.push_back({chars[i], box, .95f});
        w.text += chars[i];
        w.box = w.box.united(box);
        w.confidence = .93f;
        x += pitch;
        if (std::find(wordEnds.begin(), wordEnds.end(), i) != wordEnds.end() && i + 1 < chars.size()) {
            words.emplace_back();
            x += pitch / 5;  // a word space
        }
    }
    return words;
}

TEST(ScriptReadingTest, JoinsHangulSyllablesSetAtTheLinesPitch) {
    // 비|밀|번|호|를 잊|으|셨나요: the engine's pieces, one word space on the screen.
    const std::vector<const char*> line{"\uBE44", "\uBC00", "\uBC88", "\uD638", "\uB97C", "\uC78A", "\uC73C", "\uC168"};
    struct Case {
        const char* name;
        std::vector<std::size_t> engineEnds;  // where the engine cut
        std::vector<std::size_t> screenEnds;  // where the screen sets a word space
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"cutEverywhere", {0, 1, 2, 3, 4, 5, 6}, {4}, {"\uBE44\uBC00\uBC88\uD638\uB97C", "\uC78A\uC73C\uC168"}},
        {"cutRightAlready", {4}, {4}, {"\uBE44\uBC00\uBC88\uD638\uB97C", "\uC78A\uC73C\uC168"}},
        // 새 | 메시지 and such: every word space stays.
        {"oneSyllableWords", {0, 3, 4}, {0, 3, 4}, {"\uBE44", "\uBC00\uBC88\uD638", "\uB97C", "\uC78A\uC73C\uC168"}},
    };
    for (const auto& c : cases) {
        // The screen's layout gives the positions; the engine's cuts give the words.
        auto laid = syllables(line, 100, 36, 30, c.screenEnds);
        std::vector<PixelRect> ink;
        std::vector<RecognizedSymbol> symbols;
        for (const auto& w : laid)
            for (const auto& sy : w.symbols) ink.push_back(sy.box), symbols.push_back(sy);
        std::vector<RecognizedWord> words(1);
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            words.back().symbols.push_back(symbols[i]);
            words.back().text += symbols[i].text;
            words.back().box = words.back().box.united(symbols[i].box);
            if (std::find(c.engineEnds.begin(), c.engineEnds.end(), i) != c.engineEnds.end()) words.emplace_back();
        }
        ScriptReading::joinHangulWords(words, ink);
        std::vector<std::string> texts;
        for (const auto& w : words) texts.push_back(w.text);
        EXPECT_EQ(texts, c.expected) << c.name;
    }
    // The engine's words as drawn, each glyph the ink under one syllable.
    auto regrouped = [](std::vector<RecognizedWord> words) {
        std::vector<PixelRect> ink;
        for (const auto& w : words)
            for (const auto& sy : w.symbols) ink.push_back(sy.box);
        ScriptReading::joinHangulWords(words, ink);
        std::vector<std::string> texts;
        for (const auto& w : words) texts.push_back(w.text);
        return texts;
    };
    // "이번만 허용": wide syllables bring the word space within the pitch, their ink stands apart.
    EXPECT_EQ(regrouped({word({{"\uC774", 446, 31, .95f}}, .93f), word({{"\uBC88", 483, 32, .95f}}, .93f),
                         word({{"\uB9CC", 520, 35, .95f}}, .93f),
                         word({{"\uD5C8", 564, 32, .95f}, {"\uC6A9", 601, 35, .95f}}, .97f)}),
              (std::vector<std::string>{"\uC774\uBC88\uB9CC", "\uD5C8\uC6A9"}));
    // "허용 안 함" read as 허용|안함: one-syllable words, the space cut out of the engine's word.
    EXPECT_EQ(regrouped({word({{"\uD5C8", 225, 35, .95f}, {"\uC6A9", 265, 38, .95f}}, .73f),
                         word({{"\uC548", 317, 38, .95f}, {"\uD568", 366, 39, .95f}}, .73f)}),
              (std::vector<std::string>{"\uD5C8\uC6A9", "\uC548", "\uD568"}));
    // "데이터" keeps its narrow "이" and the syllable after it together.
    EXPECT_EQ(regrouped({word({{"\uCE90", 81, 35, .95f}, {"\uC2DC", 120, 33, .95f}}, .97f),
                         word({{"\uB370", 169, 34, .95f}, {"\uC774", 207, 32, .95f}, {"\uD130", 247, 32, .95f}}, .97f)}),
              (std::vector<std::string>{"\uCE90\uC2DC", "\uB370\uC774\uD130"}));

    // Two syllables give no pitch to go by; Latin words are never joined.
    auto two = syllables({"\uB610", "\uB294"}, 0, 36, 30, {0});
    ScriptReading::joinHangulWords(two, {});
    EXPECT_EQ(two.size(), 2u);
    auto latin = syllables({"a", "b", "c", "d"}, 0, 36, 30, {0, 1, 2});
    ScriptReading::joinHangulWords(latin, {});
    EXPECT_EQ(latin.size(), 4u);
}

// "검색|하|는중|…" where the screen sets "검색하는 중…": the engine's box of "는" spans "중" as
// well; the syllables' ink sets the space after "는", not before it.
TEST(ScriptReadingTest, TakesASyllablesBoxStretchedOverTheNextAsOneSyllableWide) {
    std::vector<RecognizedWord> words{word({{"\uAC80", 160, 19, .95f}, {"\uC0C9", 187, 22, .95f}}, .95f),
                                      word({{"\uD558", 214, 26, .95f}}, .9f),
                                      word({{"\uB294", 242, 92, .9f}, {"\uC911", 291, 23, .9f}}, .9f),
                                      word({{"\u2026", 312, 27, .9f}}, .9f)};
    std::vector<PixelRect> ink;
    for (const auto& [x, width] : std::vector<std::pair<int, int>>{
             {156, 23}, {185, 23}, {213, 17}, {233, 7}, {243, 25}, {279, 25}, {309, 4}, {320, 3}, {330, 4}})
        ink.push_back({x, 6, width, 28});
    ScriptReading::joinHangulWords(words, ink, true);
    std::vector<std::string> texts;
    for (const auto& w : words) texts.push_back(w.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"\uAC80\uC0C9\uD558\uB294", "\uC911", "\u2026"}));
}

// "택배 조회" in small bold type: the engine's box of "택" spans the lead of "배", whose own box
// holds its vowel alone; the lead's mark is "배"'s, and the space after it is kept.
TEST(ScriptReadingTest, GivesASyllableBoxedOnItsVowelTheLeadBesideIt) {
    std::vector<RecognizedWord> words{word({{"\uD0DD", 62, 44, .99f}, {"\uBC30", 108, 11, .99f}}, .99f),
                                      word({{"\uC870", 131, 29, .99f}, {"\uD68C", 163, 26, .99f}}, .99f)};
    const std::vector<PixelRect> ink{{62, 0, 26, 32}, {93, 10, 13, 22}, {108, 0, 11, 32}, {131, 0, 29, 27}, {163, 0, 26, 32}};
    ScriptReading::joinHangulWords(words, ink, true);
    std::vector<std::string> texts;
    for (const auto& w : words) texts.push_back(w.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"\uD0DD\uBC30", "\uC870\uD68C"}));
}

// "환영합|니다": the engine squeezed "니" to a sliver on "다"; the ink between its neighbours is
// its own, and the words are one.
TEST(ScriptReadingTest, GivesASqueezedSyllableTheInkBetweenItsNeighbours) {
    std::vector<RecognizedWord> words{
        word({{"\uD658", 503, 61, .95f}, {"\uC601", 566, 55, .95f}, {"\uD569", 628, 61, .95f}}, .93f),
        word({{"\uB2C8", 757, 1, .95f}, {"\uB2E4", 757, 56, .95f}}, .97f)};
    const std::vector<PixelRect> ink{{503, 0, 61, 40}, {566, 0, 55, 40}, {628, 0, 61, 40}, {695, 0, 55, 40},
                                     {757, 0, 58, 40}};
    ScriptReading::joinHangulWords(words, ink);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, "\uD658\uC601\uD569\uB2C8\uB2E4");
    EXPECT_EQ(words[0].symbols[3].box, (PixelRect{695, 0, 55, 40}));
}

// A step over the pitch is a space only where the gap between the inks shows one; after a
// syllable ending in its upright stroke ("시"), whose face leaves a wide margin, the gap has to
// show more.
TEST(ScriptReadingTest, TellsASpaceByTheInkInTheGap) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> ink;
        std::vector<std::string> expected;
    };
    // "가나다" then a wide "라" 1.2 pitches on: joined while the inks all but touch, apart where
    // the gap shows a space.
    auto abcd = [](int x, int width) {
        return std::vector<RecognizedWord>{
            word({{"\uAC00", 80, 18, .95f}, {"\uB098", 100, 18, .95f}, {"\uB2E4", 120, 18, .95f}}, .95f),
            word({{"\uB77C", x, width, .95f}}, .95f)};
    };
    auto abcdInk = [](int x, int width) {
        return std::vector<PixelRect>{{80, 0, 18, 21}, {100, 0, 18, 21}, {120, 0, 18, 21}, {x, 0, width, 21}};
    };
    const Case cases[] = {
        // "잠시만요" read as 잠시|만요: the step after "시" is 1.13 pitches, its gap a quarter.
        {"margin",
         {word({{"\uC7A0", 0, 36, .95f}, {"\uC2DC", 40, 32, .95f}}, .9f),
          word({{"\uB9CC", 82, 34, .95f}, {"\uC694", 120, 35, .95f}}, .9f)},
         {{0, 1, 36, 38}, {40, 1, 32, 38}, {82, 1, 34, 38}, {120, 1, 35, 38}},
         {"\uC7A0\uC2DC\uB9CC\uC694"}},
        // "다시 시도": as long a step, and a gap over a third of the pitch.
        {"space",
         {word({{"\uB2E4", 0, 34, .95f}, {"\uC2DC", 40, 32, .95f}}, .9f),
          word({{"\uC2DC", 87, 30, .95f}, {"\uB3C4", 126, 34, .95f}}, .9f)},
         {{0, 1, 34, 38}, {40, 1, 32, 38}, {87, 1, 30, 38}, {126, 1, 34, 38}},
         {"\uB2E4\uC2DC", "\uC2DC\uB3C4"}},
        {"touching", abcd(141, 24), abcdInk(141, 24), {"\uAC00\uB098\uB2E4\uB77C"}},
        {"gap", abcd(144, 18), abcdInk(144, 18), {"\uAC00\uB098\uB2E4", "\uB77C"}},
        // "배|터리" where the engine boxed "터" on the "ㄹ" of "리" and "리" on its stroke: the
        // lead of "터" falls to "배", its vowel to nobody, and the gap holding it is no space.
        {"stroke left between",
         {word({{"\uBC30", 64, 56, .95f}}, .95f),
          word({{"\uD130", 185, 42, .95f}, {"\uB9AC", 243, 14, .95f}}, .95f),
          word({{"\uC0AC", 500, 56, .95f}, {"\uC6A9", 558, 56, .95f}}, .95f),
          word({{"\uAC00", 640, 56, .95f}, {"\uB2A5", 698, 56, .95f}}, .95f)},
         {{64, 9, 25, 34}, {92, 0, 20, 60}, {125, 10, 30, 34}, {152, 0, 17, 60}, {185, 0, 42, 60}, {243, 0, 14, 60},
          {500, 0, 56, 60}, {558, 0, 56, 60}, {640, 0, 56, 60}, {698, 0, 56, 60}},
         {"\uBC30\uD130\uB9AC", "\uC0AC\uC6A9", "\uAC00\uB2A5"}},
        // "루카 피자" with "카" boxed on its lead: the vowel left between is its own, and the gap
        // after it a space.
        {"own vowel left between",
         {word({{"\uB8E8", 72, 42, .95f}, {"\uCE74", 121, 17, .95f}}, .95f),
          word({{"\uD53C", 170, 38, .95f}, {"\uC790", 215, 40, .95f}}, .95f)},
         {{72, 0, 42, 45}, {116, 5, 23, 35}, {145, 0, 14, 45}, {173, 0, 34, 45}, {215, 0, 40, 45}},
         {"\uB8E8\uCE74", "\uD53C\uC790"}},
    };
    for (const auto& c : cases) {
        auto words = c.words;
        ScriptReading::joinHangulWords(words, c.ink, true);
        EXPECT_EQ(testing::wordTexts(words), c.expected) << c.name;
    }
}

// "탭|하여|변경" in faint small type, where "하여" is one mark of ink: the mark is halved between
// its two syllables, and the word space stays after it.
TEST(ScriptReadingTest, HalvesAMarkOfTwoSyllablesRunTogether) {
    std::vector<RecognizedWord> words{word({{"\uD0ED", 61, 19, .93f}}, .93f),
                                      word({{"\uD558", 82, 23, .97f}, {"\uC5EC", 107, 17, .97f}}, .97f),
                                      word({{"\uBCC0", 134, 20, .97f}, {"\uACBD", 158, 18, .97f}}, .97f)};
    const std::vector<PixelRect> ink{{61, 0, 20, 26}, {82, 0, 43, 26}, {134, 0, 21, 26}, {157, 0, 19, 26}};
    ScriptReading::joinHangulWords(words, ink);
    std::vector<std::string> texts;
    for (const auto& w : words) texts.push_back(w.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"\uD0ED\uD558\uC5EC", "\uBCC0\uACBD"}));
}

// Latin words set close to Han, kana or Hangul, and the words of one script.
TEST(ScriptReadingTest, FindsLatinWordsGluedToCompoundGlyphs) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        {"glued", {word({{"600816", 370, 137, .9f}}, .93f), word({{"\uB85C", 509, 37, .9f}}, .91f)}, {0}},
        {"quoted", {word({{"\u201CVelloro\u201D", 287, 197, .9f}}, .9f), word({{"\uC774", 484, 50, .9f}}, .9f)}, {0}},
        {"countBeforeHangul", {word({{"3", 100, 20, .9f}}, .9f), word({{"\uAC1C", 122, 38, .9f}}, .9f)}, {0}},
        {"farApart", {word({{"Google", 100, 140, .9f}}, .9f), word({{"\uACC4\uC815", 290, 76, .9f}}, .9f)}, {}},
        {"latinOnly", {word({{"Velloro", 100, 140, .9f}}, .9f), word({{"Sync", 250, 80, .9f}}, .9f)}, {}},
        {"otherLine", {word({{"Google", 100, 140, .9f}}, .9f), word({{"\uB85C", 242, 37, .9f}}, .9f, 1)}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptReading::latinBesideCompound(c.words), c.expected) << c.name;

    for (const char* latin : {"Google", "8GB", "\u201CVelloro\u201D", "12:30"}) EXPECT_TRUE(ScriptReading::isLatinWord(latin)) << latin;
    for (const char* other : {"\u2026", "\uB85C", "G\uB85C", ""}) EXPECT_FALSE(ScriptReading::isLatinWord(other)) << other;
    for (const char* compound : {"\uB9E4\uC7A5\uC744", "(\uAC00)", "\u5171\u6709\uFF1F"})
        EXPECT_TRUE(ScriptReading::isCompoundWord(compound)) << compound;
    for (const char* other : {"Hs", "\u2026", "\uC571s"}) EXPECT_FALSE(ScriptReading::isCompoundWord(other)) << other;
}

// A Latin word read alone again against the line's reading of it: the full-width marks the line
// read in it are the line's own, which a Latin reading cannot spell.
TEST(ScriptReadingTest, TellsALatinReadingThatDropsAFullWidthMark) {
    struct Case {
        const char* name;
        const char* line;
        const char* again;
        bool drops;
    };
    const Case cases[] = {
        {"ideographic comma", "\u3001\\9,200", "\\9,200", true},
        {"kept", "\u3001\\9,200", "\u3001\u00A59,200", false},
        {"spelled in ASCII", "C7\uFF0C", "C7,", false},
        // Only a word the line read with a full-width mark is told.
        {"quotes of the general punctuation", "\u201CVelloro\u201D", "Velloro", false},
        {"none", "600816", "Google", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptReading::dropsFullWidthMark(word({{c.line, 0, 80, .9f}}, .9f), word({{c.again, 0, 80, .9f}}, .9f)), c.drops)
            << c.name;
}

// Latin read on a Han line: its letters' ink as tall as the Han glyphs' marks the run to read as
// Han again; capitals and figures of the face's own height do not.
TEST(ScriptReadingTest, FindsLatinWhoseInkStandsAsTallAsTheLinesHan) {
    // Ink 40 px tall under each symbol of the words, but where `heights` gives another height.
    auto inkUnder = [](const std::vector<RecognizedWord>& words, std::vector<std::pair<int, int>> heights) {
        std::vector<PixelRect> glyphs;
        for (const auto& w : words)
            for (const auto& s : w.symbols) {
                int h = 40;
                for (const auto& [x, height] : heights)
                    if (x == s.box.x) h = height;
                glyphs.push_back({s.box.x + 1, 0, s.box.width - 2, h});
            }
        return glyphs;
    };
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<std::pair<int, int>> heights;  // symbol's left edge, its ink's height
        std::vector<std::pair<std::size_t, std::size_t>> expected;
    };
    const std::vector<Case> cases{
        {"a Han glyph in brackets read as a capital",
         {word({{"\u65E5", 0, 40, .9f}}, .9f), word({{"(", 44, 10, .9f}, {"A", 56, 38, .9f}, {")", 96, 10, .9f}}, .8f),
          word({{"\u304A", 110, 36, .9f}}, .9f)},
         {{44, 42}, {96, 42}, {110, 34}},
         {{1, 1}}},
        {"two such words in a row",
         {word({{"B", 0, 40, .9f}, {"B", 40, 40, .9f}, {"E", 80, 40, .9f}}, .9f), word({{"A", 124, 40, .9f}, {"I", 164, 40, .9f}}, .9f),
          word({{"\u914D", 210, 40, .9f}, {"\u4EF6", 250, 40, .9f}}, .9f)},
         {},
         {{0, 1}}},
        {"a Latin word of capital height",
         {word({{"\u4F7F", 0, 40, .9f}, {"\u7528", 40, 40, .9f}}, .9f), word({{"G", 90, 20, .9f}, {"B", 110, 20, .9f}}, .9f)},
         {{90, 30}, {110, 30}},
         {}},
        {"a Latin word set larger than the Han",
         {word({{"O", 0, 45, .9f}, {"K", 45, 45, .9f}}, .9f), word({{"\u5186", 95, 40, .9f}}, .9f)},
         {{0, 60}, {45, 60}},
         {}},
        {"figures alone", {word({{"6", 0, 30, .9f}}, .9f), word({{"\u6708", 34, 40, .9f}}, .9f)}, {}, {}},
        {"no Han to measure by", {word({{"A", 0, 30, .9f}, {"B", 30, 30, .9f}}, .9f), word({{"\u30AB", 64, 40, .9f}}, .9f)}, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptReading::latinInkOfHanHeight(c.words, inkUnder(c.words, c.heights)), c.expected) << c.name;
}

TEST(ScriptReadingTest, AMisreadLatinRunTakesTheSureHanOfTheBarredReading) {
    const std::vector<RecognizedWord> line{
        word({{"\u65E5", 0, 40, .9f}}, .9f), word({{"(", 44, 10, .9f}, {"A", 56, 38, .9f}, {")", 96, 10, .9f}}, .8f),
        word({{"BBE", 120, 120, .9f}}, .9f), word({{"Bluetooth", 250, 150, .9f}}, .9f)};
    // The barred reading's boxes stray from the first one's; the run keeps its own brackets.
    auto barred = [](float sure) {
        return std::vector<RecognizedWord>{word({{"\u65E5", 2, 40, .9f}, {"(", 46, 12, .9f}, {"\u6728", 70, 30, sure}}, .9f),
                                           word({{"\u60F3", 124, 40, .9f}, {"\u8981", 166, 40, .9f}, {"\u4F7F", 208, 38, .9f}}, .9f),
                                           word({{"\u85CD", 260, 60, .9f}}, .4f)};
    };
    auto texts = [](const std::vector<RecognizedWord>& words) {
        std::vector<std::string> out;
        for (const auto& w : words) out.push_back(w.text);
        return out;
    };
    // A glyph of ink under each symbol.
    std::vector<PixelRect> ink;
    for (const auto& w : line)
        for (const auto& s : w.symbols) ink.push_back(s.box);
    auto words = line;
    ScriptReading::takeSureCompoundGlyphs(words, {{1, 1}, {2, 2}}, barred(.95f), ink);
    EXPECT_EQ(texts(words), (std::vector<std::string>{"\u65E5", "(\u6728)", "\u60F3\u8981\u4F7F", "Bluetooth"}));
    EXPECT_EQ(words[1].box, (PixelRect{44, 0, 62, 40}));
    // A doubted glyph leaves its run as read; the runs after it are mended still.
    words = line;
    ScriptReading::takeSureCompoundGlyphs(words, {{1, 1}, {2, 2}}, barred(.5f), ink);
    EXPECT_EQ(texts(words), (std::vector<std::string>{"\u65E5", "(A)", "\u60F3\u8981\u4F7F", "Bluetooth"}));
    // Two words of one run become one.
    words = line;
    ScriptReading::takeSureCompoundGlyphs(words, {{1, 2}}, barred(.95f), ink);
    EXPECT_EQ(texts(words), (std::vector<std::string>{"\u65E5", "(\u6728)\u60F3\u8981\u4F7F", "Bluetooth"}));
}

// The barred reading boxes "要以" as "要" over both cells and "以" on the sign after them.
TEST(ScriptReadingTest, AMisreadLatinRunTakesTheBarredGlyphsBoxedACellOff) {
    const std::vector<PixelRect> ink{{0, 0, 40, 40}, {46, 0, 40, 40}, {100, 0, 24, 40}, {128, 0, 20, 40}, {160, 0, 40, 40}};
    struct Case {
        const char* name;
        RecognizedWord after;             // the first reading's word after the run
        std::vector<Sym> barred;          // the barred reading after "要" over both cells
        const char* expected;
    };
    const std::vector<Case> cases{
        {"a sign after the run", word({{"\u00A5", 100, 24, .9f}, {"3", 128, 20, .9f}}, .9f),
         {{"\u4EE5", 102, 14, .99f}, {"\u5427", 128, 20, .6f}}, "\u8981\u4EE5"},
        {"a Han glyph after the run", word({{"\u5C06", 100, 48, .9f}}, .9f), {{"\u5C06", 102, 44, .99f}}, "\u8981"},
        {"a doubted glyph next", word({{"\u00A5", 100, 24, .9f}, {"3", 128, 20, .9f}}, .9f),
         {{"\u4EE5", 102, 14, .5f}}, "\u8981"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{word({{"Z", 0, 30, .9f}, {"E", 30, 30, .9f}, {"D", 60, 26, .9f}}, .88f), c.after,
                                          word({{"\u5C06", 160, 40, .9f}}, .9f)};
        std::vector<Sym> barred{{"\u8981", 0, 86, .99f}};
        barred.insert(barred.end(), c.barred.begin(), c.barred.end());
        ScriptReading::takeSureCompoundGlyphs(words, {{0, 0}}, {word(barred, .5f)}, ink);
        EXPECT_EQ(words.front().text, c.expected) << c.name;
        EXPECT_EQ(words.size(), 3u) << c.name;
    }
}

TEST(ScriptReadingTest, TellsALoneHanGlyphReadAsLatinByItsWidth) {
    // Each symbol's ink as wide as given, 40 px tall.
    auto ink = [](const std::vector<RecognizedWord>& words, std::vector<int> widths) {
        std::vector<PixelRect> glyphs;
        std::size_t k = 0;
        for (const auto& w : words)
            for (const auto& s : w.symbols) glyphs.push_back({s.box.x, 0, widths[k++], 40});
        return glyphs;
    };
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<int> widths;
        bool expected;
    };
    const std::vector<Case> cases{
        {"a square glyph read as a capital", {word({{"F", 0, 40, .99f}}, .99f)}, {40}, true},
        {"a square glyph read as a figure", {word({{"1", 0, 40, .99f}}, .99f)}, {42}, true},
        {"two, the second read as a sign", {word({{"A", 0, 40, .99f}, {"=", 44, 40, .99f}}, .9f)}, {40, 40}, true},
        {"a capital of its own width", {word({{"F", 0, 24, .99f}}, .99f)}, {24}, false},
        {"a figure and a capital", {word({{"4", 0, 30, .99f}, {"G", 32, 32, .99f}}, .9f)}, {30, 32}, false},
        {"a Han glyph read as such", {word({{"\u5F00", 0, 40, .99f}}, .99f)}, {40}, false},
        {"a word of three", {word({{"MWM", 0, 120, .99f}}, .99f)}, {120}, false},
        {"a sign alone", {word({{"=", 0, 40, .99f}}, .99f)}, {40}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptReading::mayBeMisreadHan(c.words, ink(c.words, c.widths)), c.expected) << c.name;
}

// A Han glyph fills a square cell; ink far wider than tall under the symbols is Latin run
// together, while a glyph the mark finder cut into wide parts stands square as a whole.
TEST(ScriptReadingTest, TellsLatinRunTogetherFromAHanGlyphByTheInksWidth) {
    struct Case {
        const char* name;
        RecognizedWord word;
        std::vector<PixelRect> glyphs;
        bool expected;
    };
    const std::vector<Case> cases{
        {"a figure and a capital in one wide mark", word({{"4", 0, 20, .99f}, {"G", 20, 22, .99f}}, .99f), {{0, 0, 42, 28}}, false},
        {"two symbols over one square glyph", word({{"7", 0, 30, .87f}, {"K", 30, 42, .99f}}, .87f), {{0, 0, 72, 72}}, true},
        {"a glyph cut into a wide top and bottom", word({{"a", 0, 50, .9f}}, .9f), {{0, 0, 50, 25}, {4, 31, 39, 21}}, true},
        {"a wide top over two legs apart", word({{"X", 0, 50, .9f}}, .9f), {{0, 0, 50, 20}, {0, 24, 18, 26}, {32, 24, 18, 26}}, true},
        {"a capital over two square glyphs", word({{"A", 0, 90, .9f}}, .9f), {{0, 0, 48, 48}, {52, 0, 48, 48}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptReading::mayBeMisreadHan({c.word}, c.glyphs), c.expected) << c.name;
}

// A Han run and a number or Latin word, the engine's boxes straying: their facing edges go on
// the ink, where the gap shows the space the screen sets or the lack of one.
TEST(ScriptReadingTest, FitsTheEdgesWhereHanMeetsLatinToTheInk) {
    auto words = [](std::vector<std::pair<const char*, PixelRect>> parts) {
        std::vector<RecognizedWord> out;
        for (const auto& [text, box] : parts) {
            RecognizedWord w;
            w.text = text;
            w.box = box;
            w.confidence = .95f;
            out.push_back(w);
        }
        return out;
    };
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> ink;
        std::vector<std::pair<int, int>> expected;  // each word's x and right edge after
    };
    const Case cases[] = {
        // 已使用 12 GB: the Han word's box ends short of its ink, the digits start on theirs.
        {"spaceBeforeDigits",
         words({{"\u5DF2", {788, 0, 30, 40}}, {"\u4F7F\u7528", {866, 0, 48, 40}}, {"12", {916, 0, 39, 40}}}),
         {{787, 0, 35, 40}, {825, 0, 38, 40}, {865, 0, 35, 40}, {916, 0, 17, 30}, {937, 0, 18, 30}},
         {{788, 818}, {866, 900}, {916, 955}}},
        // 共 3 則: the first word's box runs over the whole line; the digit is found from its far end.
        {"boxOverTheLine",
         words({{"\u5171", {888, 0, 109, 40}}, {"3", {934, 0, 19, 40}}, {"\u5247", {963, 0, 36, 40}}}),
         {{887, 0, 37, 38}, {933, 0, 20, 30}, {963, 0, 20, 37}, {983, 0, 15, 38}},
         {{888, 924}, {933, 953}, {963, 999}}},
        // 此App: the A touches the Han glyph; the words then touch too.
        {"touching",
         words({{"\u6B64", {311, 0, 32, 40}}, {"App", {351, 0, 60, 40}}}),
         {{309, 0, 59, 36}, {369, 0, 20, 30}, {391, 0, 20, 30}},
         {{311, 351}, {351, 411}}},
        // Appleで: the Latin word's box reaches over the kana; its letters are counted on the ink
        // from its far end.
        {"latinBoxOverKana",
         words({{"Apple", {358, 0, 233, 43}}, {"\u3067", {498, 0, 39, 40}}}),
         {{358, 0, 26, 43}, {388, 0, 20, 30}, {414, 0, 20, 30}, {440, 0, 6, 40}, {450, 0, 20, 30}, {474, 0, 36, 40}},
         {{358, 470}, {474, 537}}},
        // Han beside Han, and Latin beside Latin, are not this rule's.
        {"hanOnly", words({{"\u76F8", {61, 0, 30, 40}}, {"\u6A5F", {118, 0, 34, 40}}}), {{61, 0, 40, 40}, {105, 0, 47, 40}},
         {{61, 91}, {118, 152}}},
        {"latinOnly", words({{"Wi", {160, 0, 30, 40}}, {"Fi", {200, 0, 30, 40}}}), {{160, 0, 30, 40}, {196, 0, 34, 40}},
         {{160, 190}, {200, 230}}},
    };
    for (auto c : cases) {
        ScriptReading::fitScriptChanges(c.words, c.ink);
        std::vector<std::pair<int, int>> edges;
        for (const auto& w : c.words) edges.emplace_back(w.box.x, w.box.right());
        EXPECT_EQ(edges, c.expected) << c.name;
    }
    // The ink edges found go with the words, for the space between them to be judged on.
    auto fitted = cases[0].words;
    ScriptReading::fitScriptChanges(fitted, cases[0].ink);
    EXPECT_EQ(fitted[1].inkRight, 900);
    EXPECT_EQ(fitted[2].inkLeft, 916);
}

TEST(ScriptReadingTest, TellsAReadingOfLatinLettersAloneFromOneOfHanAlone) {
    struct Case {
        const char* name;
        std::vector<const char*> words;
        bool latinAlone, hanAlone;
    };
    const Case cases[] = {
        {"letters", {"aie"}, true, false},  // "就寝提醒" at another size
        {"letters and figures", {"Wea", "12"}, true, false},
        {"glyphs", {"就究提醒"}, false, true},
        {"glyphs and figures", {"第", "3", "课"}, false, true},
        {"both", {"3号厅", "F排"}, false, false},
        {"figures", {"19:40"}, false, false},
        {"nothing", {}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScriptReading::latinWithoutHan(textWords(c.words)), c.latinAlone) << c.name;
        EXPECT_EQ(ScriptReading::compoundWithoutLatin(textWords(c.words)), c.hanAlone) << c.name;
    }
}

TEST(ScriptReadingTest, TellsAHebrewLineReadWithoutItsLetters) {
    struct Case {
        const char* name;
        std::vector<const char*> words;
        bool misread;
    };
    const Case cases[] = {
        {"digitAndCapital", {"1X"}, true},      // או
        {"markAndLetter", {"|", "J"}, true},
        {"hebrew", {"\u05D0\u05D5"}, false},
        {"latinWord", {"OK"}, false},           // a Latin word on a Hebrew screen stays
        {"figure", {"85%"}, false},
        {"time", {"12:30"}, false},
        {"long", {"1X2Y3"}, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptReading::mayBeMisreadHebrew(textWords(c.words)), c.misread) << c.name;
    EXPECT_TRUE(ScriptReading::holdsCompoundGlyphs(textWords({"\uBC84\uC804"})));
    EXPECT_TRUE(ScriptReading::holdsCompoundGlyphs(textWords({"awa", "\u5171"})));
    EXPECT_FALSE(ScriptReading::holdsCompoundGlyphs(textWords({"awa", "12"})));
}

} // namespace
} // namespace kelvora
