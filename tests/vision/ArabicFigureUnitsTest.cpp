#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/text/ArabicFigureUnits.h"

namespace kelvora {
namespace {

using testing::engineWord;

// A line of glyph height 30, right to left: a word, a number, and left of it the unit's ink.
const PixelRect wordInk{100, 100, 50, 30};
const PixelRect unitInk{170, 100, 18, 36};  // a word space off the number
const PixelRect touchingInk{188, 100, 12, 36};  // written onto the number's sign
const std::vector<PixelRect> timeGlyphs{{200, 100, 20, 30}, {225, 105, 5, 20}, {235, 100, 20, 30}, {260, 110, 8, 8}};
const PixelRect timeBox{200, 100, 68, 30};

const RecognizedWord arabicWord = engineWord({{"\u062D\u062A\u0649", wordInk}});
const RecognizedWord timeOfDay = engineWord({{"\u0666:\u0664\u0660", timeBox}});
const RecognizedWord latinTimeOfDay = engineWord({{"6:40", timeBox}});
const RecognizedWord degrees = engineWord({{"\u0663\u0668\u00B0", timeBox}});

struct UnitCase {
    const char* name;
    PixelRect unit;
    std::vector<RecognizedWord> words;               // left to right
    std::vector<std::vector<RecognizedWord>> reads;  // what each read gives, in turn
    std::vector<std::string> expected;               // the words' texts, left to right
    std::size_t readsAsked;
    bool peeled = false;  // the unit's ink peeled off the line as an icon
    std::vector<PixelRect> dots{};  // the unit letter's dots, pieces of their own
    std::optional<std::string> shaped{};  // the letter the unit's ink shows by its shape
};

void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }

class ArabicFigureUnitsTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(ArabicFigureUnitsTest, ReadsTheUnitAfterTheNumber) {
    const auto& c = GetParam();
    TextRegion region;
    region.glyphs = {wordInk};
    if (c.peeled) region.peeledIcons = {c.unit};
    else region.glyphs.push_back(c.unit);
    region.glyphs.insert(region.glyphs.end(), c.dots.begin(), c.dots.end());
    region.glyphs.insert(region.glyphs.end(), timeGlyphs.begin(), timeGlyphs.end());
    for (const auto& g : region.glyphs) region.box = region.box.united(g);
    region.glyphHeight = 30;
    auto words = c.words;
    std::size_t asked = 0;
    ArabicFigureUnits::readInto(region, words, [&](const TextRegion& part) {
        // The unit's own columns come first; the second read takes the number in too.
        EXPECT_EQ(part.glyphs.front(), c.unit);
        return asked < c.reads.size() ? c.reads[asked++] : (++asked, std::vector<RecognizedWord>{});
    }, [&](const PixelRect& ink) {
        EXPECT_TRUE(ink.contains(c.unit));
        return c.shaped;
    });
    std::vector<std::string> texts;
    for (const auto& w : words) texts.push_back(w.text);
    EXPECT_EQ(texts, c.expected);
    EXPECT_EQ(asked, c.readsAsked);
}

const RecognizedWord meem = engineWord({{"\u0645", unitInk}});
const RecognizedWord ain = engineWord({{"\u0639", unitInk}});
const PixelRect dotAbove{176, 91, 6, 6};
const RecognizedWord meemOnSign = engineWord({{"\u0645", touchingInk}});

INSTANTIATE_TEST_SUITE_P(
    Units, ArabicFigureUnitsTest,
    ::testing::Values(
        // The line model's Latin stand-in for a meem gives way to it.
        UnitCase{"latinStandIn", unitInk, {arabicWord, engineWord({{"e", unitInk}}), timeOfDay}, {{meem}},
                 {"\u062D\u062A\u0649", "\u0645", "\u0666:\u0664\u0660"}, 1},
        // A unit dropped on a degree sign is read and joins the number's word.
        UnitCase{"onTheSign", touchingInk, {arabicWord, degrees}, {{meemOnSign}},
                 {"\u062D\u062A\u0649", "\u0663\u0668\u00B0\u0645"}, 1},
        // Alone the letter reads as nothing; beside the number, its columns hold the unit.
        UnitCase{"readBesideTheNumber", unitInk, {arabicWord, timeOfDay},
                 {{}, {engineWord({{"\u0645", unitInk}, {"\u0628\u0628", timeBox}})}},
                 {"\u062D\u062A\u0649", "\u0645", "\u0666:\u0664\u0660"}, 2},
        // A Latin figure the line model reads over a lone ghain, or over a meem on a degree sign,
        // gives way to the unit; over ink that reads as no unit it stays.
        UnitCase{"figureOverGhain", unitInk, {arabicWord, engineWord({{"3", unitInk}}), timeOfDay}, {{ain}},
                 {"\u062D\u062A\u0649", "\u063A", "\u0666:\u0664\u0660"}, 1, false, {dotAbove}},
        UnitCase{"figureOnTheSign", touchingInk, {arabicWord, engineWord({{"2", touchingInk}}), degrees}, {{meemOnSign}},
                 {"\u062D\u062A\u0649", "\u0663\u0668\u00B0\u0645"}, 1},
        UnitCase{"figureOverNoUnit", unitInk, {arabicWord, engineWord({{"4", unitInk}}), timeOfDay},
                 {{engineWord({{"\u0645\u0646", unitInk}})}, {engineWord({{"\u0645\u0646", unitInk}})}},
                 {"\u062D\u062A\u0649", "4", "\u0666:\u0664\u0660"}, 2},
        // A display-size unit taken for an icon.
        UnitCase{"peeledAsIcon", unitInk, {arabicWord, timeOfDay}, {{engineWord({{"\u0643\u0645", unitInk}})}},
                 {"\u062D\u062A\u0649", "\u0643\u0645", "\u0666:\u0664\u0660"}, 1, true},
        // A letter that is no unit leaves the line as it was.
        UnitCase{"noUnit", unitInk, {arabicWord, engineWord({{"e", unitInk}}), timeOfDay},
                 {{engineWord({{"\u0628", unitInk}})}, {engineWord({{"\u0628", unitInk}})}},
                 {"\u062D\u062A\u0649", "e", "\u0666:\u0664\u0660"}, 2},
        // Ink read as Arabic, or beside Latin figures, is not read again.
        UnitCase{"readAsArabic", unitInk, {arabicWord, engineWord({{"\u0628", unitInk}}), timeOfDay}, {},
                 {"\u062D\u062A\u0649", "\u0628", "\u0666:\u0664\u0660"}, 0},
        UnitCase{"latinFigures", unitInk, {arabicWord, engineWord({{"e", unitInk}}), latinTimeOfDay}, {},
                 {"\u062D\u062A\u0649", "e", "6:40"}, 0},
        // Read alone, a large letter loses its dot: the ink shows it ("غ" read "ع").
        UnitCase{"dotShown", unitInk, {arabicWord, ain, timeOfDay}, {{ain}},
                 {"\u062D\u062A\u0649", "\u063A", "\u0666:\u0664\u0660"}, 1, false, {dotAbove}},
        UnitCase{"noDotNoGhain", unitInk, {arabicWord, ain, timeOfDay}, {},
                 {"\u062D\u062A\u0649", "\u0639", "\u0666:\u0664\u0660"}, 0},
        // Nothing read with its dot nor beside the number: the letter's body alone reads bare.
        UnitCase{"bodyAlone", unitInk, {arabicWord, timeOfDay}, {{}, {}, {ain}},
                 {"\u062D\u062A\u0649", "\u063A", "\u0666:\u0664\u0660"}, 3, false, {dotAbove}},
        // Junk over the unit gives way too, and a sliver at the letter's edge is no letter.
        UnitCase{"signOverTheUnit", unitInk, {arabicWord, engineWord({{"&", unitInk}}), timeOfDay},
                 {{engineWord({{"\u0627", {186, 100, 2, 36}}, {"\u0645", {170, 100, 16, 36}}})}},
                 {"\u062D\u062A\u0649", "\u0645", "\u0666:\u0664\u0660"}, 1},
        // A unit the line model is sure of stands: read alone, its meem may come back doubled.
        UnitCase{"sureUnitStands", unitInk, {arabicWord, engineWord({{"\u0645", unitInk}}, 0.96f), timeOfDay},
                 {{engineWord({{"\u0645\u0645", unitInk}})}}, {"\u062D\u062A\u0649", "\u0645", "\u0666:\u0664\u0660"}, 0},
        // Read alone over one piece no wider than the digits are tall, a doubled meem is one; two
        // meems' width of ink holds two.
        UnitCase{"doubledOverOneLetter", unitInk, {arabicWord, engineWord({{"\u0645", unitInk}}, 0.86f), timeOfDay},
                 {{engineWord({{"\u0645\u0645", unitInk}})}}, {"\u062D\u062A\u0649", "\u0645", "\u0666:\u0664\u0660"}, 1},
        UnitCase{"twoLettersWide", {165, 100, 28, 36}, {arabicWord, timeOfDay},
                 {{engineWord({{"\u0645\u0645", {165, 100, 28, 36}}})}},
                 {"\u062D\u062A\u0649", "\u0645\u0645", "\u0666:\u0664\u0660"}, 1},
        // Where the engine reads no unit, the letter's shape tells it; a word of one or two
        // letters read over the unit's ink alone gives way to it, a longer word does not.
        UnitCase{"shapeWhereNoneRead", unitInk, {arabicWord, timeOfDay}, {},
                 {"\u062D\u062A\u0649", "\u063A", "\u0666:\u0664\u0660"}, 4, false, {dotAbove}, "\u063A"},
        UnitCase{"shapeOverShortWord", unitInk, {arabicWord, engineWord({{"\u062A\u0627", unitInk}}), timeOfDay}, {},
                 {"\u062D\u062A\u0649", "\u063A", "\u0666:\u0664\u0660"}, 0, false, {dotAbove}, "\u063A"},
        UnitCase{"longWordStays", unitInk, {arabicWord, engineWord({{"\u0628\u0627\u0628", unitInk}}), timeOfDay}, {},
                 {"\u062D\u062A\u0649", "\u0628\u0627\u0628", "\u0666:\u0664\u0660"}, 0, false, {}, "\u0645"},
        UnitCase{"wordBeyondTheUnitStays", unitInk,
                 {arabicWord, engineWord({{"\u0645\u0646", {150, 100, 38, 36}}}), timeOfDay}, {},
                 {"\u062D\u062A\u0649", "\u0645\u0646", "\u0666:\u0664\u0660"}, 0, false, {}, "\u0645"},
        // Ink running on into the word beyond is a word of its own, not a unit.
        UnitCase{"wordRunsOn", {140, 100, 48, 36}, {arabicWord, timeOfDay}, {}, {"\u062D\u062A\u0649", "\u0666:\u0664\u0660"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvora
