#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/generated/GeneratedScreens.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/ScriptReading.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {
namespace {

// An "H" 20 x 36 at `x`, top at y = 40: two stems and a bar, so its middle shows background. The
// bar stands `bar` rows under the top: at 0 the letter is an "n".
std::vector<PixelRect> letterAt(int x, int top = 40, int height = 36, int bar = 16) {
    return {{x, top, 4, height}, {x + 16, top, 4, height}, {x, top + bar, 20, 4}};
}

// The solid halves of an opening double quote of large type ("“"), twins side by side.
std::vector<PixelRect> quoteAt(int x, int y) { return {{x, y, 9, 14}, {x + 13, y, 9, 14}}; }

// The options the recognizer sets for Thai lines (tests of the other Thai stages leave out `lowLetters`).
TextRegionDetector::Options thaiOptions(bool lowLetters = true) {
    TextRegionDetector::Options thai;
    thai.markedGlyphs = true;
    thai.joinAtQuotes = true;
    thai.lowLetters = lowLetters;
    return thai;
}

// The options the recognizer sets for Arabic lines: Kufi's wide word spaces, a joined word one
// mark with its dots.
TextRegionDetector::Options arabicOptions() {
    TextRegionDetector::Options arabic;
    arabic.markedGlyphs = true;
    arabic.wordGap = 1.1;
    arabic.wordGlyphs = 1;
    arabic.wordsShareInk = true;
    return arabic;
}

// The regions of `quote` and three letters, "HHH" or, with `smallLetters`, "Hnn" (the small
// letters 26 px tall on the capital's baseline).
std::vector<TextRegion> regionsOf(const std::vector<PixelRect>& quote, const TextRegionDetector::Options& options,
                                  bool smallLetters = false) {
    std::vector<PixelRect> ink = quote;
    for (int x : {60, 86, 112}) {
        const auto letter = smallLetters && x != 60 ? letterAt(x, 50, 26, 0) : letterAt(x);
        ink.insert(ink.end(), letter.begin(), letter.end());
    }
    const auto screenshot = testing::inkBlocks(200, 120, ink);
    return TextRegionDetector(options).detect(screenshot.get());
}

TEST(TextRegionDetectorTest, KeepsTheSolidHalvesOfADoubleQuoteBesideTheLine) {
    TextRegionDetector::Options marked;
    marked.markedGlyphs = true;
    for (const auto& options : {TextRegionDetector::Options{}, marked}) {
        // High beside the first letter: the quote opens the line.
        auto regions = regionsOf(quoteAt(30, 40), options);
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_LE(regions[0].box.x, 31);
        EXPECT_GE(regions[0].box.right(), 132);

        // The same twins far from any letter are a solid shape, no glyph.
        regions = regionsOf(quoteAt(160, 100), options);
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_GE(regions[0].box.x, 58);
        EXPECT_LE(regions[0].box.right(), 134);
    }
}

TEST(TextRegionDetectorTest, KeepsAQuoteRisingHighOverShortLettersWhereAsked) {
    // A closing quote after the last letter, its top 10 px over the letters' (Thai letters are
    // short beside the Latin capital the quote is set to).
    const auto thai = thaiOptions(false);
    auto regions = regionsOf(quoteAt(136, 30), thai);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_GE(regions[0].box.right(), 157);

    TextRegionDetector::Options marked;
    marked.markedGlyphs = true;
    regions = regionsOf(quoteAt(136, 30), marked);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_LE(regions[0].box.right(), 134);

    // Higher still, clear over the letters: no quote of theirs.
    regions = regionsOf(quoteAt(136, 18), thai);
    ASSERT_FALSE(regions.empty());
    EXPECT_LE(regions[0].box.right(), 134);
}

TEST(TextRegionDetectorTest, KeepsAClosingQuoteAfterSmallLettersAtTheCapitalsTopOnLatinLines) {
    // "Hnn" and a closing quote: a capital 36 px tall, small letters 26 px tall on its baseline.
    TextRegionDetector::Options latin;
    latin.latinLetters = true;
    struct Case {
        const char* name;
        int quoteTop;
        bool latinLine;
        bool kept;
    };
    const Case cases[] = {
        {"at the capital's top", 40, true, true},
        {"at the capital's top, not a Latin line", 40, false, false},
        {"over the capital's top", 28, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto regions = regionsOf(quoteAt(136, c.quoteTop), c.latinLine ? latin : TextRegionDetector::Options{}, true);
        ASSERT_FALSE(regions.empty());
        EXPECT_EQ(regions[0].box.right() >= 157, c.kept);
    }
}

// The four strokes of a hollow glyph ("0") in `box`, 6 px thick, or of an outline as thin as `stroke`.
void hollowGlyph(std::vector<PixelRect>& marks, const PixelRect& box, int stroke = 6) {
    marks.push_back({box.x, box.y, box.width, stroke});
    marks.push_back({box.x, box.bottom() - stroke, box.width, stroke});
    marks.push_back({box.x, box.y, stroke, box.height});
    marks.push_back({box.right() - stroke, box.y, stroke, box.height});
}

// A solid mark a word space before two digits: a serif "1" of heavy type is as tall as they are
// and narrower than tall; a filled square of the same height is an icon. After them, a heavy
// currency sign of their height closes the amount; a shorter mark or one further off does not.
TEST(TextRegionDetectorTest, SolidStemOfTheLinesHeightIsAGlyphAndASolidSquareIsNot) {
    struct Case {
        PixelRect solid;
        bool kept;
    };
    const Case cases[] = {{{80, 30, 28, 52}, true},   {{56, 30, 52, 52}, false}, {{246, 30, 44, 52}, true},
                          {{240, 40, 40, 42}, false}, {{262, 30, 44, 52}, false}};
    for (const auto& c : cases) {
        std::vector<PixelRect> marks{c.solid};
        hollowGlyph(marks, {140, 30, 36, 52});
        hollowGlyph(marks, {190, 30, 36, 52});
        const auto gray = testing::inkBlocks(320, 120, marks);
        const auto regions = TextRegionDetector().detect(gray.get());
        bool held = false;
        for (const auto& r : regions)
            held = held || std::any_of(r.glyphs.begin(), r.glyphs.end(), [&](const PixelRect& g) {
                       return g.x <= c.solid.x + 1 && g.right() >= c.solid.right() - 1 && g.height >= c.solid.height - 2;
                   });
        EXPECT_EQ(held, c.kept) << c.solid.x << "," << c.solid.y << " " << c.solid.width << "x" << c.solid.height;
    }
}

// A heavy "х" of text size fills its middle where its strokes cross. Opening a word after a dash
// or another word ("— хватит") it is tight against the next letter only: a glyph on Greek and
// Cyrillic lines. Opening the line, or a word space off the letters, it is an icon.
TEST(TextRegionDetectorTest, AHeavyLetterOpeningAWordWithinTheLineIsAGlyphOnGreekAndCyrillicLines) {
    const PixelRect solid{64, 40, 26, 28};
    const std::vector<PixelRect> dash{{20, 52, 30, 5}};
    const std::vector<PixelRect> word = letterAt(26, 40, 28, 12);
    struct Case {
        const char* name;
        std::vector<PixelRect> before;  // the line's ink before the mark
        int lettersAt;                  // where the letters after it start
        bool alphabet;
        bool kept;
    };
    const Case cases[] = {
        {"after a dash", dash, 94, true, true},
        {"after a word", word, 94, true, true},
        {"after a dash, not a Greek or Cyrillic line", dash, 94, false, false},
        {"opening the line", {}, 94, true, false},
        {"a word space off the letters", dash, 108, true, false},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> ink = c.before;
        ink.push_back(solid);
        for (int x : {c.lettersAt, c.lettersAt + 26}) {
            const auto letter = letterAt(x, 40, 28, 12);
            ink.insert(ink.end(), letter.begin(), letter.end());
        }
        const auto gray = testing::inkBlocks(200, 110, ink);
        TextRegionDetector::Options options;
        options.openingCrossedLetters = c.alphabet;
        const auto regions = TextRegionDetector(options).detect(gray.get());
        bool held = false;
        for (const auto& r : regions)
            held = held || std::any_of(r.glyphs.begin(), r.glyphs.end(), [&](const PixelRect& g) {
                       return g.x <= solid.x + 1 && g.right() >= solid.right() - 1 && g.height >= solid.height - 2;
                   });
        EXPECT_EQ(held, c.kept) << c.name;
    }
}

// A "1" is a lone stem with a flag: a word space before the figures after it ("1 049"), wider
// than a label's letter gaps, it opens their label on Greek and Cyrillic lines as on Latin ones.
// Further off, or on no such line, it stands apart.
TEST(TextRegionDetectorTest, ALoneStemAWordSpaceBeforeFiguresOpensTheirLabelOnGreekAndCyrillicLines) {
    struct Case {
        const char* name;
        int figuresAt;  // where the figures after the stem's right edge at x 31 start
        bool loneStems;
        bool joined;
    };
    const Case cases[] = {
        {"a word space off", 66, true, true},
        {"a word space off, not a Greek or Cyrillic line", 66, false, false},
        {"further than a word space", 75, true, false},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> ink{{26, 40, 5, 36}, {20, 40, 6, 5}};
        for (int x : {c.figuresAt, c.figuresAt + 26, c.figuresAt + 52}) {
            const auto figure = letterAt(x);
            ink.insert(ink.end(), figure.begin(), figure.end());
        }
        const auto gray = testing::inkBlocks(240, 110, ink);
        TextRegionDetector::Options options;
        options.wordGap = 1.0;
        options.loneStemWords = c.loneStems;
        const auto regions = TextRegionDetector(options).detect(gray.get());
        const bool joined = std::any_of(regions.begin(), regions.end(), [&](const TextRegion& r) {
            return r.box.x <= 21 && r.box.right() >= c.figuresAt + 70;
        });
        EXPECT_EQ(joined, c.joined) << c.name;
    }
}

// A final nun of heavy type ("כן") is a solid bar ending its word on the left, its top level with
// the kaf's and its foot under the line: a glyph on Hebrew lines. A bar that stands before the
// letter or hangs from lower down is no such stem, nor is such a bar on another script's line.
TEST(TextRegionDetectorTest, AHeavyFinalNunsStemHangingBelowTheLineIsAGlyphOnHebrewLines) {
    struct Case {
        const char* name;
        PixelRect stem;
        bool hebrew;
        bool kept;
    };
    const Case cases[] = {
        {"final nun", {62, 40, 12, 36}, true, true},
        {"not on a Hebrew line", {62, 40, 12, 36}, false, false},
        {"before the letter", {105, 40, 12, 36}, true, false},
        {"top under the letter's", {62, 48, 12, 28}, true, false},
    };
    for (const auto& c : cases) {
        // The kaf: a bar over a stem on the right and a bar on the line, open on the left.
        const std::vector<PixelRect> marks{c.stem, {78, 40, 23, 5}, {96, 40, 5, 28}, {78, 63, 23, 5}};
        const auto gray = testing::inkBlocks(180, 130, marks);
        TextRegionDetector::Options options;
        options.peelIcons = false;
        options.hebrewLetters = c.hebrew;
        const auto regions = TextRegionDetector(options).detect(gray.get());
        bool held = false;
        for (const auto& r : regions)
            held = held || std::any_of(r.glyphs.begin(), r.glyphs.end(), [&](const PixelRect& g) {
                       return g.x <= c.stem.x + 1 && g.right() >= c.stem.right() - 1 && g.height >= c.stem.height - 2;
                   });
        EXPECT_EQ(held, c.kept) << c.name;
    }
}

// Solid marks hanging from a Hebrew letter's top on its left: the geresh of a lone letter ("ש׳")
// and a closing double quote ("בוקר”"). On Hebrew lines they are found with the letter; a mark
// lower down, a geresh within a line (read apart from it) and other lines' marks are not.
TEST(TextRegionDetectorTest, HeavyMarksHangingFromAHebrewLettersTopAreFoundOnHebrewLines) {
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;    // the marks' strokes
        std::vector<PixelRect> marks;  // their boxes
        bool wordBefore;               // another letter of the line on the right
        bool hebrew;
        bool found;                    // the marks with the letter
    };
    const PixelRect geresh{60, 40, 12, 16};
    // The quote's nearer half curls open, so only its far half is solid.
    const std::vector<PixelRect> quoteInk{{50, 38, 10, 15}, {64, 38, 10, 7}, {70, 38, 4, 15}};
    const std::vector<PixelRect> quote{{50, 38, 10, 15}, {64, 38, 10, 15}};
    const Case cases[] = {
        {"geresh of a lone letter", {geresh}, {geresh}, false, true, true},
        {"not on a Hebrew line", {geresh}, {geresh}, false, false, false},
        {"at mid-height", {{60, 48, 12, 16}}, {{60, 48, 12, 16}}, false, true, false},
        {"geresh within a line", {geresh}, {geresh}, true, true, false},
        {"closing quote within a line", quoteInk, quote, true, true, true},
        {"closing quote, not on a Hebrew line", quoteInk, quote, true, false, false},
    };
    for (const auto& c : cases) {
        // A shin's open strokes: three arms on a base.
        std::vector<PixelRect> ink{{82, 40, 5, 31}, {96, 40, 5, 31}, {110, 40, 5, 31}, {82, 66, 33, 5}};
        if (c.wordBefore) ink.insert(ink.end(), {{124, 40, 5, 31}, {138, 40, 5, 31}, {152, 40, 5, 31}, {124, 66, 33, 5}});
        ink.insert(ink.end(), c.ink.begin(), c.ink.end());
        const auto gray = testing::inkBlocks(200, 130, ink);
        TextRegionDetector::Options options;
        options.peelIcons = false;
        options.hebrewLetters = c.hebrew;
        const auto regions = TextRegionDetector(options).detect(gray.get());
        auto held = [&](const PixelRect& mark) {
            return std::any_of(regions.begin(), regions.end(), [&](const TextRegion& r) {
                return r.box.x <= mark.x && r.box.right() >= 115 && std::any_of(r.glyphs.begin(), r.glyphs.end(), [&](const PixelRect& g) {
                    return g.x <= mark.x + 1 && g.right() >= mark.right() - 1 && g.y <= mark.y + 1 && g.bottom() >= mark.bottom() - 1;
                });
            });
        };
        EXPECT_EQ(std::all_of(c.marks.begin(), c.marks.end(), held), c.found) << c.name;
    }
}

// An 8-bit screenshot `width` x `height` of a light page with `layers` painted over it in order.
PixPtr painted(int width, int height, const std::vector<std::pair<PixelRect, int>>& layers) {
    PixPtr pix(pixCreate(width, height, 8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int value = 235;
            for (const auto& [box, gray] : layers)
                if (x >= box.x && x < box.right() && y >= box.y && y < box.bottom()) value = gray;
            pixSetPixel(pix.get(), x, y, static_cast<l_uint32>(value));
        }
    return pix;
}

// A hollow glyph's strokes in `box` painted over `layers` in `gray`.
void paintHollowGlyph(std::vector<std::pair<PixelRect, int>>& layers, const PixelRect& box, int gray) {
    std::vector<PixelRect> strokes;
    hollowGlyph(strokes, box);
    for (const auto& s : strokes) layers.push_back({s, gray});
}

// Two light digits on a coloured pill over a page as light as they are (a day of the month) are
// one label, the pill no glyph; a dark glyph with two counters side by side ("ф") stays whole.
TEST(TextRegionDetectorTest, TwoGlyphsOnAFilledPillAreALabelAndTwoCountersOfAGlyphAreNot) {
    struct Case {
        std::vector<std::pair<PixelRect, int>> layers;
        PixelRect label;
    };
    Case pill{{{{40, 20, 200, 150}, 110}}, {96, 71, 80, 48}};
    paintHollowGlyph(pill.layers, {96, 71, 36, 48}, 250);
    paintHollowGlyph(pill.layers, {140, 71, 36, 48}, 250);
    // Heavy strokes: the counters span two thirds of the glyph's width.
    Case ef{{{{110, 55, 48, 8}, 30}, {{110, 95, 48, 8}, 30}, {{110, 55, 8, 48}, 30}, {{150, 55, 8, 48}, 30},
             {{130, 30, 8, 100}, 30}},
            {110, 30, 48, 100}};
    for (const auto& c : {pill, ef}) {
        const auto gray = painted(280, 190, c.layers);
        const auto regions = TextRegionDetector().detect(gray.get());
        ASSERT_EQ(regions.size(), 1u) << c.label.x;
        EXPECT_LE(std::abs(regions[0].box.x - c.label.x), 2) << c.label.x;
        EXPECT_LE(std::abs(regions[0].box.right() - c.label.right()), 2) << c.label.x;
        EXPECT_LE(std::abs(regions[0].box.height - c.label.height), 3) << c.label.x;
    }
}

// Whether some glyph of the regions covers `box` (within 2 px).
bool glyphCovers(const std::vector<TextRegion>& regions, const PixelRect& box) {
    for (const auto& r : regions)
        for (const auto& g : r.glyphs)
            if (g.x <= box.x + 2 && g.right() >= box.right() - 2 && g.y <= box.y + 2 && g.bottom() >= box.bottom() - 2)
                return true;
    return false;
}

// A mark a word space before three lower-case glyphs 24 px tall, one dotted and one with a
// descender, reaching above their top and below their baseline: letters run together ("Try", a
// bar over a stem with a descender) stand twice their height, within the reach of the dot and
// the descender, run wider than tall and open the label; an icon at about the text's height,
// or a square checkbox as tall as those letters, is peeled off.
TEST(TextRegionDetectorTest, LettersRunTogetherBeforeLowerCaseStayAndAnIconBesideThemIsPeeled) {
    struct Case {
        const char* name;
        std::vector<PixelRect> mark;
        PixelRect box;
        bool kept;
    };
    std::vector<PixelRect> icon, checkbox;
    hollowGlyph(icon, {80, 47, 30, 30});
    hollowGlyph(checkbox, {54, 34, 56, 56});
    const Case cases[] = {
        {"letters run together", {{40, 34, 70, 6}, {62, 34, 6, 56}}, {40, 34, 70, 56}, true},
        {"an icon", icon, {80, 47, 30, 30}, false},
        {"a checkbox as tall", checkbox, {54, 34, 56, 56}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> marks = c.mark;
        for (int x : {140, 170, 200}) hollowGlyph(marks, {x, 50, 20, 24});
        // The rest's dot and descender ("ig").
        marks.push_back({177, 36, 6, 6});
        marks.push_back({214, 74, 6, 16});
        const auto gray = testing::inkBlocks(260, 120, marks);
        // Whether the mark opens the lower-case glyphs' label.
        bool opens = false;
        for (const auto& r : TextRegionDetector().detect(gray.get()))
            opens = opens || (r.box.x <= c.box.x + 2 && r.box.right() >= 218);
        EXPECT_EQ(opens, c.kept);
    }
}

// A heavy glyph whose counter holds a mark of its own (a looped Thai letter of display type)
// and a boxed Hangul part with a pinhole under a vowel's bar are glyphs of their line; the same
// shapes standing alone are a badge around a glyph and an icon.
TEST(TextRegionDetectorTest, GlyphPartsThatLookLikeBadgesOrIconsStayWhereTheirLineHoldsThem) {
    struct Case {
        const char* name;
        std::vector<std::pair<PixelRect, int>> layers;
        PixelRect glyph;
        bool kept;
        bool compound;
    };
    const int ink = 60, page = 235;
    // A block 60 x 61 with a counter 26 x 32 holding a dot 14 x 14.
    const std::vector<std::pair<PixelRect, int>> looped{
        {{120, 40, 60, 61}, ink}, {{137, 54, 26, 32}, page}, {{143, 63, 14, 14}, ink}};
    auto besideLetter = looped;
    for (const PixelRect& stroke : {PixelRect{189, 40, 12, 61}, PixelRect{233, 40, 12, 61}, PixelRect{189, 64, 56, 12}})
        besideLetter.push_back({stroke, ink});
    // A block 64 x 38 with a slot 34 x 10, under a bar 80 x 8.
    const std::vector<std::pair<PixelRect, int>> boxed{{{120, 60, 64, 38}, ink}, {{135, 74, 34, 10}, page}};
    auto underBar = boxed;
    underBar.push_back({{112, 49, 80, 8}, ink});
    const std::vector<Case> cases{
        {"a looped letter beside a letter of its word", besideLetter, {120, 40, 60, 61}, true, false},
        {"a disc around a glyph, alone", looped, {120, 40, 60, 61}, false, false},
        {"a boxed syllable part under its vowel's bar", underBar, {120, 60, 64, 38}, true, true},
        {"a box with a slot, alone", boxed, {120, 60, 64, 38}, false, true},
    };
    for (const auto& c : cases) {
        TextRegionDetector::Options options;
        options.compoundGlyphs = c.compound;
        options.markedGlyphs = !c.compound;
        const auto gray = painted(320, 160, c.layers);
        EXPECT_EQ(glyphCovers(TextRegionDetector(options).detect(gray.get()), c.glyph), c.kept) << c.name;
    }
}

// A heavy "Θ" of text size: its bar and its counter make one mark inside the ring, walled in by
// ink as a glyph on a badge is. Tight before a letter of its word, with the page showing in its
// counter, it is a glyph; a small disc whose fill lies all around the glyph on it stays a badge,
// beside a letter or not, and so does the "Θ" standing alone.
TEST(TextRegionDetectorTest, AHeavyThetaBeforeItsWordIsAGlyphAndASmallBadgeIsNot) {
    struct Case {
        const char* name;
        std::vector<std::pair<PixelRect, int>> layers;
        bool kept;
    };
    const int ink = 60;
    const PixelRect ring{100, 50, 28, 30};
    // The ring's strokes 6 px thick, its bar 2 px off the walls.
    const std::vector<std::pair<PixelRect, int>> theta{{ring, ink}, {{106, 56, 16, 18}, 235}, {{108, 61, 12, 8}, ink}};
    // A disc of a mid grey around a dark stem.
    const std::vector<std::pair<PixelRect, int>> badge{{ring, 150}, {{111, 57, 6, 16}, 30}};
    auto beforeLetter = [&](std::vector<std::pair<PixelRect, int>> layers) {
        for (const PixelRect& stroke : {PixelRect{131, 50, 5, 30}, PixelRect{147, 50, 5, 30}, PixelRect{131, 63, 21, 4}})
            layers.push_back({stroke, ink});
        return layers;
    };
    const std::vector<Case> cases{
        {"a heavy Theta before a letter of its word", beforeLetter(theta), true},
        {"a heavy Theta alone", theta, false},
        {"a small badge before a letter", beforeLetter(badge), false},
    };
    for (const auto& c : cases) {
        const auto gray = painted(240, 130, c.layers);
        EXPECT_EQ(glyphCovers(TextRegionDetector().detect(gray.get()), ring), c.kept) << c.name;
    }
}

// A light "Θ" whose bar stands free in its ring, as a key's ring holds its glyph: tight before
// a letter of its word, it is a glyph; a word space off the letter, the ring stays a key's.
TEST(TextRegionDetectorTest, ALightThetaWhoseBarStandsFreeIsAGlyphTightInItsWord) {
    const int ink = 60;
    const PixelRect ring{100, 50, 37, 44};
    // An oval ring drawn row by row, its strokes 4 px thick, its bar 5 px off the walls.
    std::vector<std::pair<PixelRect, int>> theta;
    auto oval = [&](double cx, double cy, double rx, double ry, int tone) {
        for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); ++y) {
            const double t = (y + 0.5 - cy) / ry;
            if (std::abs(t) >= 1) continue;
            const int half = static_cast<int>(std::lround(rx * std::sqrt(1 - t * t)));
            theta.push_back({{static_cast<int>(cx) - half, y, 2 * half, 1}, tone});
        }
    };
    oval(118.5, 72, 18.5, 22, ink);
    oval(118.5, 72, 14.5, 18, 235);
    theta.push_back({{109, 69, 19, 6}, ink});
    auto withLetterAt = [&](int x) {
        auto layers = theta;
        for (const PixelRect& stroke : {PixelRect{x, 50, 5, 44}, PixelRect{x + 18, 50, 5, 44}, PixelRect{x, 70, 23, 4}})
            layers.push_back({stroke, ink});
        return layers;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<PixelRect, int>> layers;
        bool kept;
    };
    const std::vector<Case> cases{
        {"tight before a letter of its word", withLetterAt(140), true},
        {"a word space before a letter", withLetterAt(160), false},
    };
    for (const auto& c : cases) {
        const auto gray = painted(240, 130, c.layers);
        EXPECT_EQ(glyphCovers(TextRegionDetector().detect(gray.get()), ring), c.kept) << c.name;
    }
}

// Two light glyphs of a Thai script's line on a button of dark theme, the button over three
// times as tall as they are ("ลบ"): the button is a frame and the glyphs are read. A heavy dark
// glyph whose two counters fill it side by side ("00" run together) stays one glyph.
TEST(TextRegionDetectorTest, AShortCaptionOnATallButtonIsReadAndAGlyphsTwoCountersAreNot) {
    struct Case {
        const char* name;
        std::vector<std::pair<PixelRect, int>> layers;
        std::vector<PixelRect> glyphs;
    };
    Case button{"a caption on a tall button", {{{0, 0, 240, 160}, 30}, {{40, 20, 130, 100}, 110}},
                {{80, 57, 22, 26}, {108, 57, 22, 26}}};
    for (const auto& g : button.glyphs) paintHollowGlyph(button.layers, g, 250);
    const Case counters{"a glyph with two counters",
                        {{{100, 30, 90, 52}, 30}, {{112, 42, 26, 28}, 235}, {{152, 42, 26, 28}, 235}},
                        {{100, 30, 90, 52}}};
    TextRegionDetector::Options options;
    options.markedGlyphs = true;
    for (const auto& c : {button, counters}) {
        const auto gray = painted(240, 160, c.layers);
        const auto regions = TextRegionDetector(options).detect(gray.get());
        for (const auto& g : c.glyphs) {
            bool found = false;
            for (const auto& r : regions)
                found = found || std::any_of(r.glyphs.begin(), r.glyphs.end(), [&](const PixelRect& m) {
                            return std::abs(m.x - g.x) <= 2 && std::abs(m.right() - g.right()) <= 2 &&
                                   std::abs(m.y - g.y) <= 2 && std::abs(m.bottom() - g.bottom()) <= 2;
                        });
            EXPECT_TRUE(found) << c.name << " " << g.x;
        }
    }
}

// The regions found on a drawn screen of one Arabic label, and where the label stands.
struct DrawnLabel {
    std::vector<TextRegion> regions;
    PixelRect label;
};

std::optional<DrawnLabel> detectDrawnLabel(const testing::LabelSpec& spec, const char* name, const char* theme,
                                           const TextRegionDetector::Options& options,
                                           const std::vector<std::string>& languages = {"ar-SA", "en-US"}) {
    const auto screen = testing::generateScreen({name, languages, theme, {spec}});
    if (screen.labels.size() != 1u) return std::nullopt;
    const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
    if (!image) return std::nullopt;
    const PixPtr gray(pixConvertRGBToLuminance(image->pix()));
    const auto& l = screen.labels.front().box;
    return DrawnLabel{TextRegionDetector(options).detect(gray.get()), {l.x, l.y, l.width, l.height}};
}

// Some region covers most of the drawn label and is less than twice as tall: the label is a line.
bool foundAsLine(const DrawnLabel& drawn) {
    return std::any_of(drawn.regions.begin(), drawn.regions.end(), [&](const TextRegion& r) {
        return r.box.intersected(drawn.label).area() * 2 > drawn.label.area() && r.box.height < 2 * drawn.label.height;
    });
}

// A short Arabic caption on a button far taller than it: one joined word and its dots ("تم",
// "حفظ") is found as a line, not taken for a glyph's part inside the button.
TEST(TextRegionDetectorTest, AJoinedArabicWordOnAButtonIsALine) {
    struct Case {
        const char* word;
        const char* face;
    };
    for (const Case& c : {Case{"\u062A\u0645", "noto-kufi-arabic"}, Case{"\u062A\u0645", "noto-naskh-arabic"},
                          Case{"\u062D\u0641\u0638", "noto-kufi-arabic"}})
        for (const char* theme : {"light", "dark"}) {
            TextRegionDetector::Options options;
            options.markedGlyphs = true;
            const auto drawn = detectDrawnLabel({c.word, "button", c.face, 400, 44, 12, true}, "button", theme, options);
            ASSERT_TRUE(drawn);
            EXPECT_TRUE(foundAsLine(*drawn)) << c.face << " " << theme << " " << c.word;
        }
}

// A short white Thai caption on a pill far taller than its letters ("ปิด" of a bold looped face):
// its low letter beside the one under a vowel stands on the fill as the caption does, and the
// caption is found as a line, not taken for a glyph inside a frame.
TEST(TextRegionDetectorTest, AThaiCaptionWithALowLetterOnAPillIsALine) {
    for (const int size : {40, 52})
        for (const char* theme : {"light", "coloured"}) {
            const auto drawn = detectDrawnLabel({"\u0E1B\u0E34\u0E14", "button", "noto-looped-thai", 700, size, 12, true}, "button",
                                                theme, thaiOptions(), {"th-TH", "en-US"});
            ASSERT_TRUE(drawn);
            EXPECT_TRUE(foundAsLine(*drawn)) << size << " " << theme;
        }
}

// A signed figure on a badge hardly wider than tall over a light page ("+1" on a coloured pill):
// the badge is a frame and the sign and the figure, the sign lower than the figure, are a line of
// two glyphs. A heavy title's wide letter around its counters ("Ф") or two letters run together
// around theirs ("ая") are glyphs of their word, not badges.
TEST(TextRegionDetectorTest, ASignedFigureOnASmallBadgeIsALineAndAHeavyLetterIsNoBadge) {
    struct Case {
        const char* text;
        const char* face;
        int weight;
        int size;
        double contrast;
        bool badge;
    };
    for (const Case& c : {Case{"+1", "noto-sans", 700, 35, 17.5, true}, Case{"+1", "noto-sans", 700, 44, 15.5, true},
                          Case{"+1", "noto-sans", 700, 69, 3.2, true}, Case{"\u22122", "noto-sans", 500, 92, 4.0, true},
                          Case{"\u22121", "noto-serif", 400, 58, 9.8, true},
                          Case{"\u0424\u043E\u0442\u043E", "dejavu-sans", 900, 111, 7.3, false},
                          Case{"\u0413\u043E\u0441\u0442\u0438\u043D\u0430\u044F", "liberation-sans", 900, 74, 4.6, false}}) {
        TextRegionDetector::Options options;
        options.wordGap = 1.0;
        const auto drawn = detectDrawnLabel({c.text, c.badge ? "short" : "display", c.face, c.weight, c.size, c.contrast, c.badge},
                                            c.badge ? "badge" : "title", "light", options, {"ru-RU", "en-US"});
        ASSERT_TRUE(drawn);
        const PixelRect& label = drawn->label;
        const bool found = std::any_of(drawn->regions.begin(), drawn->regions.end(), [&](const TextRegion& r) {
            return (!c.badge || r.glyphs.size() == 2u) && r.box.intersected(label).width >= 0.9 * label.width &&
                   r.box.height < 1.6 * label.height;
        });
        EXPECT_TRUE(found) << c.text << " " << c.face << " " << c.size;
    }
}

// A dialog card of dark theme, a shade lighter than the page, around two lines of Han-like
// glyphs and a button: its edge is a frame, whatever the glyphs' script, and the glyphs inside
// are read.
TEST(TextRegionDetectorTest, TheEdgeOfACardIsAFrameAroundItsLines) {
    const int page = 0, card = 44, ink = 240;
    std::vector<std::pair<PixelRect, int>> layers{{{0, 0, 640, 340}, page}, {{20, 20, 600, 300}, card}};
    for (int x : {60, 110, 160}) paintHollowGlyph(layers, {x, 60, 40, 40}, ink);
    for (int x : {60, 100}) paintHollowGlyph(layers, {x, 150, 30, 30}, ink);
    layers.push_back({{60, 230, 160, 60}, 110});  // the button, its caption lighter still
    for (int x : {110, 145}) paintHollowGlyph(layers, {x, 245, 30, 30}, 250);
    const auto gray = painted(640, 340, layers);
    for (const bool compound : {false, true}) {
        TextRegionDetector::Options options;
        options.compoundGlyphs = compound;
        const auto regions = TextRegionDetector(options).detect(gray.get());
        for (const PixelRect& box : {PixelRect{60, 60, 40, 40}, PixelRect{160, 60, 40, 40}, PixelRect{100, 150, 30, 30}})
            EXPECT_TRUE(glyphCovers(regions, box)) << (compound ? "compound " : "") << box.x << "," << box.y;
    }
}

// Han-like glyphs 40 px tall, a word space after a closing corner bracket ("」"): the bracket's
// ink sits in its em's lower left, so 44 px of page stand before the next word, more than the
// gap inside a label; the same gap after a glyph parts two labels.
TEST(TextRegionDetectorTest, AClosingCornerBracketKeepsTheWordAfterItInItsLabel) {
    for (const bool bracket : {true, false}) {
        std::vector<PixelRect> marks;
        for (int x : {20, 64}) hollowGlyph(marks, {x, 40, 40, 40});
        const int end = bracket ? 116 : 104;
        if (bracket) marks.insert(marks.end(), {{112, 56, 4, 24}, {108, 76, 8, 4}});
        for (int x : {end + 44, end + 88}) hollowGlyph(marks, {x, 40, 40, 40});
        const auto gray = testing::inkBlocks(320, 120, marks);
        TextRegionDetector::Options options;
        options.compoundGlyphs = true;
        EXPECT_EQ(TextRegionDetector(options).detect(gray.get()).size(), bracket ? 1u : 2u) << (bracket ? "bracket" : "glyph");
    }
}

TEST(TextRegionDetectorTest, AMarkStackedOnAMarkOverALetterStaysOnItsLineAndSmallPrintAboveDoesNot) {
    // A vowel over the middle letter, and over it a tone mark clear of it, too high to chain to
    // the letters; or a word of small print as close over that vowel.
    for (const bool toneMark : {true, false}) {
        std::vector<PixelRect> ink;
        for (int x : {60, 86, 112}) {
            const auto letter = letterAt(x);
            ink.insert(ink.end(), letter.begin(), letter.end());
        }
        ink.push_back({88, 28, 14, 7});
        if (toneMark) ink.push_back({96, 18, 4, 8});
        else
            for (int x : {70, 80, 90, 100}) ink.push_back({x, 16, 6, 10});
        const auto gray = testing::inkBlocks(200, 120, ink);
        const auto regions = TextRegionDetector(TextRegionDetector::Options{}).detect(gray.get());
        SCOPED_TRACE(toneMark ? "tone mark" : "small print");
        ASSERT_EQ(regions.size(), toneMark ? 1u : 2u);
        EXPECT_NEAR(regions.back().box.bottom(), 76, 1);
        if (toneMark) EXPECT_NEAR(regions.back().box.y, 18, 1);
        else EXPECT_GT(regions.back().box.y, 26);
    }
}

TEST(TextRegionDetectorTest, AnIconPeeledOffALabelIsKeptBesideIt) {
    // Three glyphs 20 x 36 and a ring taller than them, set apart at the end.
    std::vector<PixelRect> marks;
    for (int x : {60, 86, 112}) {
        const auto letter = letterAt(x);
        marks.insert(marks.end(), letter.begin(), letter.end());
    }
    marks.insert(marks.end(), {{150, 34, 44, 6}, {150, 78, 44, 6}, {150, 34, 6, 50}, {188, 34, 6, 50}});
    const auto gray = testing::inkBlocks(240, 120, marks);
    const auto regions = TextRegionDetector().detect(gray.get());
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_LT(regions[0].box.right(), 140);
    ASSERT_EQ(regions[0].peeledIcons.size(), 1u);
    EXPECT_NEAR(regions[0].peeledIcons[0].x, 150, 2);
}

TEST(TextRegionDetectorTest, AGlyphBesideAFlatStrokeIsNoIcon) {
    // "周一": a glyph 44 x 46 and, a little apart, one flat stroke across its middle; "−2": the
    // stroke first, the glyph after it.
    for (const bool compound : {true, false}) {
        SCOPED_TRACE(compound ? "Han" : "Latin");
        std::vector<PixelRect> marks;
        hollowGlyph(marks, {compound ? 60 : 116, 40, 44, 46});
        marks.push_back({compound ? 114 : 60, 60, 46, 5});
        const auto gray = testing::inkBlocks(220, 120, marks);
        TextRegionDetector::Options options;
        options.compoundGlyphs = compound;
        const auto regions = TextRegionDetector(options).detect(gray.get());
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_EQ(regions[0].glyphs.size(), 2u);
        EXPECT_TRUE(regions[0].peeledIcons.empty());
    }
}

// "周四" of heavy type: the second glyph's box walls in its strokes, which stand free of it, as
// a frame holds a label. Tight beside a glyph of its height it is a glyph; set a label's gap
// away, at icon size, it frames its marks still.
TEST(TextRegionDetectorTest, AGlyphWalledAroundItsStrokesBesideItsNeighbourIsNoFrame) {
    struct Case {
        int x;  // the boxed glyph's left edge, the first glyph ending at 120
        bool glyph;
    };
    for (const Case c : {Case{126, true}, Case{220, false}}) {
        SCOPED_TRACE(c.x);
        std::vector<PixelRect> marks;
        hollowGlyph(marks, {60, 40, 60, 62});
        hollowGlyph(marks, {c.x, 42, 60, 58}, 1);
        marks.insert(marks.end(), {{c.x + 20, 52, 1, 22}, {c.x + 38, 52, 1, 22}, {c.x + 12, 80, 36, 1}});
        const auto gray = testing::inkBlocks(320, 140, marks);
        TextRegionDetector::Options options;
        options.compoundGlyphs = true;
        const auto regions = TextRegionDetector(options).detect(gray.get());
        EXPECT_EQ(glyphCovers(regions, {c.x, 42, 60, 58}), c.glyph);
    }
}

// An outline 1 px thick around `box`, a stroke inside it.
void boxedPart(std::vector<PixelRect>& marks, const PixelRect& box) {
    hollowGlyph(marks, box, 1);
    marks.push_back({box.x + box.width / 3, box.y + 5, box.width / 3, box.height - 10});
}

// "溫", "温": a small box around a stroke ("囚", "皿") stacked nearly touching on another part of
// the glyph, as an icon with a pinhole would stand alone; stacked it is the glyph's, alone it is
// framed.
TEST(TextRegionDetectorTest, ABoxedPartStackedOnAnotherPartOfItsGlyphIsNoFrame) {
    struct Case {
        const char* name;
        PixelRect box;
        std::optional<PixelRect> part;  // a plain outline
        bool kept;
    };
    const Case cases[] = {
        {"over a flat part", {80, 50, 29, 24}, PixelRect{72, 79, 53, 25}, true},
        {"under a part", {80, 84, 41, 19}, PixelRect{82, 61, 35, 20}, true},
        {"alone", {80, 50, 29, 24}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> marks{{58, 52, 8, 6}, {58, 90, 8, 14}};  // the water radical's strokes
        boxedPart(marks, c.box);
        if (c.part) hollowGlyph(marks, *c.part, 1);
        for (int x : {130, 190}) hollowGlyph(marks, {x, 50, 54, 54});
        const auto gray = testing::inkBlocks(280, 140, marks);
        TextRegionDetector::Options options;
        options.compoundGlyphs = true;
        const auto regions = TextRegionDetector(options).detect(gray.get());
        EXPECT_EQ(glyphCovers(regions, c.box), c.kept);
    }
}

// "六": a flat lid over two legs that nearly touch it is one glyph, the line as tall as it; a
// flat glyph over a glyph of the next line, a few pixels apart, stays on its own line.
TEST(TextRegionDetectorTest, AFlatLidAndTheLegsUnderItAreOneGlyph) {
    TextRegionDetector::Options options;
    options.compoundGlyphs = true;
    // The lid and two legs, heavy strokes around their counters; a flat part over one part of
    // its glyph stays apart.
    for (const bool twoLegs : {true, false}) {
        SCOPED_TRACE(twoLegs ? "two legs" : "one part");
        std::vector<PixelRect> marks;
        hollowGlyph(marks, {60, 40, 53, 54});
        hollowGlyph(marks, {120, 40, 54, 22});
        hollowGlyph(marks, {121, 65, 22, 29});
        if (twoLegs) hollowGlyph(marks, {151, 65, 22, 29});
        const auto gray = testing::inkBlocks(240, 140, marks);
        const auto regions = TextRegionDetector(options).detect(gray.get());
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_EQ(glyphCovers(regions, {120, 40, 54, 54}), twoLegs);
        if (twoLegs) {
            EXPECT_NEAR(regions[0].glyphHeight, 54, 2);
        }
    }

    // Two lines: "工" over "口", 4 px between them.
    std::vector<PixelRect> marks;
    for (int x : {60, 110}) {
        marks.insert(marks.end(), {{x + 5, 40, 30, 6}, {x, 64, 40, 6}, {x + 18, 40, 4, 30}});
        hollowGlyph(marks, {x, 74, 40, 40});
    }
    const auto gray = testing::inkBlocks(240, 140, marks);
    const auto regions = TextRegionDetector(options).detect(gray.get());
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_LE(regions[0].box.bottom(), 71);
    EXPECT_GE(regions[1].box.y, 73);
}

// Words on drawn screens that were found in part: a bold "x" whose crossing strokes fill its
// middle, serif letters run together into one mark with a pinhole (wider than an icon), a word
// run together under the dot of its "i" on a filled button, and an amount and its unit a word
// space apart at display size. Each is one region over the whole label.
TEST(TextRegionDetectorTest, WordsWhoseLettersLookLikeShapesAreFoundWhole) {
    struct Case {
        const char* screen;
        const char* label;
    };
    const Case cases[] = {
        {"fifth-es-ES-2-noto-sans-display-light-card", "Pedir taxi"},
        {"fifth-it-IT-1-noto-serif-light-stack", "Nota \u00ABLista valigia\u00BB fissata"},
        {"fifth-pt-BR-5-noto-serif-coloured-stack", "Adiar"},
        {"fifth-pt-BR-3-dejavu-sans-light-rows", "5,8 km"},
    };
    const auto specs = testing::fifthWordingDevelopmentSpecs(testing::kFifthWordingSeed, 6);
    for (const Case& c : cases) {
        const auto spec = std::find_if(specs.begin(), specs.end(), [&](const auto& s) { return s.name == c.screen; });
        ASSERT_NE(spec, specs.end()) << c.screen;
        const auto screen = testing::generateScreen(*spec);
        const auto drawn = std::find_if(screen.labels.begin(), screen.labels.end(), [&](const auto& l) { return l.text == c.label; });
        ASSERT_NE(drawn, screen.labels.end()) << c.label;
        const PixelRect label{drawn->box.x, drawn->box.y, drawn->box.width, drawn->box.height};
        const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
        ASSERT_TRUE(image);
        const PixPtr gray(pixConvertRGBToLuminance(image->pix()));
        TextRegionDetector::Options options;
        options.wordGap = 1.0;  // as for every spaced script
        const auto regions = TextRegionDetector(options).detect(gray.get());
        const bool whole = std::any_of(regions.begin(), regions.end(), [&](const TextRegion& r) {
            return r.box.intersected(label).width >= 0.95 * label.width && r.box.height < 1.6 * label.height;
        });
        EXPECT_TRUE(whole) << c.label;
    }
}

// Kufi sets its word spaces wide beside its short letters: at some sizes a space comes to about
// a glyph height, past the gap a label is cut at ("وتحرير ٤٢٠ ميغابايت؟", "تم تثبيت «قائمة
// الأمتعة»"). With Arabic's word gap each line is one region.
TEST(TextRegionDetectorTest, ArabicWordsAWideKufiSpaceApartAreOneLabel) {
    const auto options = arabicOptions();
    const std::string question = "\u0648\u062A\u062D\u0631\u064A\u0631 \u0664\u0662\u0660 "
                                 "\u0645\u064A\u063A\u0627\u0628\u0627\u064A\u062A\u061F";
    const std::string quoted = "\u062A\u0645 \u062A\u062B\u0628\u064A\u062A \u00AB\u0642\u0627\u0626\u0645\u0629 "
                               "\u0627\u0644\u0623\u0645\u062A\u0639\u0629\u00BB";
    struct Case {
        const std::string& text;
        int weight;
        int size;
    };
    for (const Case& c : {Case{question, 700, 56}, Case{question, 600, 52}, Case{quoted, 400, 38}, Case{quoted, 600, 56},
                          Case{quoted, 400, 30}}) {
        const auto drawn = detectDrawnLabel({c.text, "punct", "noto-kufi-arabic", c.weight, c.size}, "line", "light", options);
        ASSERT_TRUE(drawn);
        const PixelRect& label = drawn->label;
        const bool whole = std::any_of(drawn->regions.begin(), drawn->regions.end(), [&](const TextRegion& r) {
            return r.box.intersected(label).width >= 0.9 * label.width && r.box.height < 1.6 * label.height;
        });
        EXPECT_TRUE(whole) << c.text << " " << c.weight << " " << c.size;
    }
}

// Two words of a tall and a short letter each, a wide word space apart (past the gap a label
// is cut at): one label where their ink is of one grey or nearly, two where the second is of
// another (a value in the next column).
TEST(TextRegionDetectorTest, WordsAWideSpaceApartJoinOnlyInOneInk) {
    const auto options = arabicOptions();
    for (const int second : {30, 45, 130}) {
        std::vector<std::pair<PixelRect, int>> layers;
        paintHollowGlyph(layers, {40, 40, 80, 40}, 30);
        paintHollowGlyph(layers, {124, 56, 26, 24}, 30);
        paintHollowGlyph(layers, {184, 40, 70, 40}, second);
        paintHollowGlyph(layers, {258, 56, 24, 24}, second);
        const auto gray = painted(320, 130, layers);
        const auto regions = TextRegionDetector(options).detect(gray.get());
        EXPECT_EQ(regions.size(), second == 130 ? 2u : 1u) << second;
    }
}

// A word of large, light Arabic type ("جمعة") is one mark around the counters of its letters,
// three or more of them: the letters' strokes cross the space between them, so it is no frame
// holding a line. A field's outline around a line of glyphs still is one.
TEST(TextRegionDetectorTest, ALightArabicWordAroundItsCountersIsNoFrame) {
    TextRegionDetector::Options options;
    options.markedGlyphs = true;
    for (const char* face : {"noto-sans-arabic", "noto-naskh-arabic", "noto-kufi-arabic"})
        for (const int weight : {300, 400}) {
            const auto drawn = detectDrawnLabel({"\u062C\u0645\u0639\u0629", "short", face, weight, 84, 4}, "word", "light", options);
            ASSERT_TRUE(drawn);
            const PixelRect& label = drawn->label;
            const bool whole = std::any_of(drawn->regions.begin(), drawn->regions.end(), [&](const TextRegion& r) {
                return r.box.intersected(label).width >= 0.9 * label.width;
            });
            EXPECT_TRUE(whole) << face << " " << weight;
        }
    // A field's hairline outline around three hollow glyphs: the glyphs are found, the outline is none.
    std::vector<PixelRect> ink;
    hollowGlyph(ink, {60, 50, 30, 36});
    hollowGlyph(ink, {100, 50, 30, 36});
    hollowGlyph(ink, {140, 50, 30, 36});
    for (const PixelRect& edge : {PixelRect{20, 20, 260, 2}, PixelRect{20, 114, 260, 2}, PixelRect{20, 20, 2, 96},
                                  PixelRect{278, 20, 2, 96}})
        ink.push_back(edge);
    const auto gray = testing::inkBlocks(300, 140, ink);
    const auto regions = TextRegionDetector(options).detect(gray.get());
    EXPECT_TRUE(glyphCovers(regions, {60, 50, 30, 36}));
    EXPECT_FALSE(glyphCovers(regions, {20, 20, 260, 96}));
}


// Heavy display type closes the loops of "ق", "ف" and "ة" into small counters far apart inside
// one joined mark: a letter's body, not a button around a caption, so the word is found whole.
TEST(TextRegionDetectorTest, AHeavyArabicWordAroundCountersFarApartIsNoButton) {
    TextRegionDetector::Options options;
    options.markedGlyphs = true;
    for (const char* word : {"\u0628\u0637\u0627\u0642\u0629 \u0627\u0644\u0635\u0639\u0648\u062F",
                             "\u063A\u0631\u0641\u0629 \u0627\u0644\u0645\u0639\u064A\u0634\u0629"})
        for (const char* face : {"noto-kufi-arabic", "noto-sans-arabic"})
            for (const char* theme : {"light", "dark"}) {
                const auto drawn = detectDrawnLabel({word, "display", face, 700, 84, 12}, "title", theme, options);
                ASSERT_TRUE(drawn);
                const PixelRect& label = drawn->label;
                const bool whole = std::any_of(drawn->regions.begin(), drawn->regions.end(), [&](const TextRegion& r) {
                    return r.box.intersected(label).width >= 0.9 * label.width;
                });
                EXPECT_TRUE(whole) << face << " " << theme << " " << word;
            }
}

// A heavy serif "I" a word space before lower-case letters: the stem fills the middle of its box, but its
// slab serifs run across its top and foot past the blank sides of the stem, as no filled icon's do.
TEST(TextRegionDetectorTest, AStemBetweenSlabSerifsIsAGlyph) {
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        bool kept;
    };
    const Case cases[] = {
        {"serif I", {{74, 30, 36, 6}, {84, 36, 16, 40}, {74, 76, 36, 6}}, true},
        // Ink from side to side at mid-height: a filled shape, serifs or not.
        {"filled block", {{74, 30, 36, 52}}, false},
        {"block under bars", {{74, 30, 36, 6}, {78, 36, 28, 40}, {74, 76, 36, 6}}, false},
    };
    for (const auto& c : cases) {
        // Letters of x-height after it, on its baseline.
        std::vector<PixelRect> marks = c.ink;
        hollowGlyph(marks, {140, 46, 36, 36});
        hollowGlyph(marks, {190, 46, 36, 36});
        const auto gray = testing::inkBlocks(320, 120, marks);
        EXPECT_EQ(glyphCovers(TextRegionDetector().detect(gray.get()), {74, 30, 36, 52}), c.kept) << c.name;
    }
}

// A heavy serif "l" set tight after an "i" ("il"): both stems fill their boxes as bars do, and the
// i's dot tells the pair for letters; a bar beside a stem with no dot over it is none.
TEST(TextRegionDetectorTest, AStemTightAfterADottedStemIsAGlyph) {
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        bool kept;
    };
    const PixelRect stem{140, 52, 16, 30}, ell{160, 39, 16, 43}, dot{143, 38, 10, 10};
    const Case cases[] = {
        {"after a dotted stem", {stem, dot, ell}, true},
        {"after a bare stem", {stem, ell}, false},
    };
    for (const auto& c : cases) {
        // Letters of x-height a word space before, on its baseline.
        std::vector<PixelRect> marks = c.ink;
        hollowGlyph(marks, {40, 52, 30, 30});
        hollowGlyph(marks, {74, 52, 30, 30});
        const auto gray = testing::inkBlocks(240, 120, marks);
        EXPECT_EQ(glyphCovers(TextRegionDetector().detect(gray.get()), ell), c.kept) << c.name;
    }
}

// The label drawn alone in either ink is one region over its whole width.
void expectFoundWhole(const testing::LabelSpec& spec, const char* name, const TextRegionDetector::Options& options,
                      const std::vector<std::string>& languages) {
    for (const char* theme : {"light", "dark"}) {
        const auto drawn = detectDrawnLabel(spec, name, theme, options, languages);
        ASSERT_TRUE(drawn);
        const PixelRect& label = drawn->label;
        const bool whole = std::any_of(drawn->regions.begin(), drawn->regions.end(), [&](const TextRegion& r) {
            return r.box.intersected(label).width >= 0.95 * label.width;
        });
        EXPECT_TRUE(whole) << spec.text << " " << spec.font << " " << theme;
    }
}

// Letters run into one mark around their counters stand tight in their word, each counter walled
// in by ink, and the word is found whole. Heavy serif letters of display size set close ("gg" of
// "Soggiorno") hold their four counters as a frame holds a line; a currency sign run into the
// letter before it ("R$" of a serif face) stands a word space off its amount and reaches past the
// line by its bar alone, neither a frame nor an icon beside the figures.
TEST(TextRegionDetectorTest, LettersRunTogetherAroundTheirCountersAreNoFrameNorIcon) {
    struct Case {
        testing::LabelSpec spec;
        const char* name;
        std::vector<std::string> languages;
    };
    const std::vector<std::string> arabic{"ar-SA", "en-US"}, portuguese{"pt-BR", "en-US"};
    const std::vector<Case> cases = {
        {{"Soggiorno", "display", "noto-serif", 900, 80, 12}, "title", arabic},
        {{"Viaggi", "display", "noto-serif", 900, 80, 12}, "title", arabic},
        {{"R$ 1,29/kWh", "number", "liberation-serif", 700, 80}, "amount", portuguese},
        {{"R$ 4,40", "number", "liberation-serif", 700, 80}, "amount", portuguese},
        {{"R$ 1.049,99", "number", "noto-serif", 400, 40}, "amount", portuguese},
    };
    TextRegionDetector::Options options;
    options.wordGap = 1.0;  // as for every spaced script
    for (const Case& c : cases) expectFoundWhole(c.spec, c.name, options, c.languages);
}

// A short item of heavy serif letters on a key ("B4"): the key is searched again inside, where
// the letters run into one mark around their three counters, which span most of its height. It is
// the item's glyph, not a frame around the counters, and the item is found whole, alone as it is.
TEST(TextRegionDetectorTest, LettersRunTogetherAloneOnAKeyAreNoFrame) {
    const char* const screens[] = {"sixth-es-ES-19-noto-serif-coloured-rows", "sixth-de-DE-14-liberation-serif-dark-rows"};
    const auto specs = testing::sixthWordingDevelopmentSpecs(testing::kSixthWordingSeed, 19);
    TextRegionDetector::Options options;
    options.latinLetters = true;
    options.wordGap = 1.0;
    for (const char* name : screens) {
        const auto spec = std::find_if(specs.begin(), specs.end(), [&](const auto& s) { return s.name == name; });
        ASSERT_NE(spec, specs.end()) << name;
        const auto screen = testing::generateScreen(*spec);
        const auto drawn = std::find_if(screen.labels.begin(), screen.labels.end(), [](const auto& l) { return l.text == "B4"; });
        ASSERT_NE(drawn, screen.labels.end()) << name;
        const PixelRect label{drawn->box.x, drawn->box.y, drawn->box.width, drawn->box.height};
        const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
        ASSERT_TRUE(image);
        const PixPtr gray(pixConvertRGBToLuminance(image->pix()));
        const auto regions =
            ScriptReading::withTextInsideFrames(gray.get(), TextRegionDetector(options).detect(gray.get()), options, true);
        const bool whole = std::any_of(regions.begin(), regions.end(), [&](const TextRegion& r) {
            return r.box.intersected(label).width >= 0.9 * label.width && r.box.height < 1.6 * label.height;
        });
        EXPECT_TRUE(whole) << name;
    }
}

// A joined piece of a Naskh title with a pinhole counter ("منز" of "منزلي", its mim closed)
// touches the taller piece beside it: a letter of the word, not an icon beside the label.
TEST(TextRegionDetectorTest, AJoinedArabicPieceWithAPinholeAgainstATallerOneIsNoIcon) {
    TextRegionDetector::Options options;
    options.markedGlyphs = true;
    for (const int size : {84, 108})
        for (const char* theme : {"light", "dark"}) {
            const auto drawn = detectDrawnLabel({"\u0645\u0646\u0632\u0644\u064A", "display", "noto-naskh-arabic", 600, size, 12},
                                                "title", theme, options);
            ASSERT_TRUE(drawn);
            const PixelRect& label = drawn->label;
            const bool whole = std::any_of(drawn->regions.begin(), drawn->regions.end(), [&](const TextRegion& r) {
                return r.box.intersected(label).width >= 0.9 * label.width;
            });
            EXPECT_TRUE(whole) << size << " " << theme;
        }
}

// A Hangul lead with a closed counter holds a pinhole at display size, as an icon does, but it is
// a part of its syllable: against its vowel's stem, taller than the lead ("ㅂ" of "배"), or run into
// its vowel over the tail that closes the syllable's cell ("ㅇ" and "ㅗ" of "온", faint on a card).
// The title is found whole.
TEST(TextRegionDetectorTest, AHangulLeadWithAPinholeInItsSyllableIsNoIcon) {
    auto onCard = [](testing::LabelSpec spec) {
        spec.card = true;
        return spec;
    };
    const testing::LabelSpec cases[] = {
        {"\uBC30\uB2EC", "display", "noto-serif-cjk-kr", 700, 98, 12},
        {"\uBC30\uB2EC", "display", "noto-serif-cjk-kr", 700, 104, 12},
        onCard({"\uC628\uB3C4", "text", "noto-sans-cjk-kr", 700, 66, 3.9}),
    };
    TextRegionDetector::Options options;
    options.compoundGlyphs = true;
    for (const auto& spec : cases) expectFoundWhole(spec, "title", options, {"ko-KR"});
}

// A two-letter Arabic word opening a line ("تم" of a light face) is one joined mark with a
// pinhole counter, reaching below the line a word space off the next word as an icon would: the
// dots over its first letter make it a word of the line, found with the rest.
TEST(TextRegionDetectorTest, ADottedArabicWordWithAPinholeBesideItsLineIsNoIcon) {
    const auto options = arabicOptions();
    const testing::LabelSpec cases[] = {
        {"\u062A\u0645 \u0627\u0644\u062D\u0641\u0638", "punct", "noto-sans-arabic", 400, 64},
        {"\u062A\u0645 \u0627\u0644\u0646\u0633\u062E", "punct", "noto-kufi-arabic", 300, 68},
        {"\u062A\u0645 \u0625\u0631\u0633\u0627\u0644 \u0627\u0644\u0631\u0633\u0627\u0644\u0629", "punct",
         "noto-kufi-arabic", 400, 76},
    };
    for (const auto& spec : cases) expectFoundWhole(spec, "row", options, {"ar-SA", "en-US"});
}

// An upper vowel of heavy display type ("ิ", "ึ" of a looped face) is a stroke so wide that its
// inside shows as a pinhole, as in an icon; set just over its letter it is a mark of the line, and
// the word is found whole. An icon with a pinhole well over a caption stays apart from it.
TEST(TextRegionDetectorTest, AHeavyUpperVowelOverItsLetterIsNoIcon) {
    const auto thai = thaiOptions(false);
    const testing::LabelSpec words[] = {
        {"\u0E01\u0E23\u0E30\u0E40\u0E1B\u0E4B\u0E32\u0E40\u0E07\u0E34\u0E19", "display", "noto-looped-thai", 800, 104},
        {"\u0E01\u0E32\u0E23\u0E40\u0E14\u0E34\u0E19\u0E17\u0E32\u0E07", "display", "noto-looped-thai", 800, 112},
        {"\u0E1A\u0E31\u0E15\u0E23\u0E02\u0E36\u0E49\u0E19\u0E40\u0E04\u0E23\u0E37\u0E48\u0E2D\u0E07", "display",
         "noto-looped-thai", 800, 120},
    };
    for (const auto& spec : words) expectFoundWhole(spec, "title", thai, {"th-TH", "en-US"});

    // Painted: a stroke around a flat pinhole over the middle of three letters, or over a button
    // far wider than tall (a badge).
    struct Case {
        const char* name;
        int bottom;
        bool button;
        bool kept;
    };
    for (const Case& c : {Case{"just over a letter", 54, false, true}, Case{"well over a letter", 24, false, false},
                          Case{"over a button", 54, true, false}}) {
        const PixelRect mark{100, c.bottom - 24, 44, 24};
        std::vector<std::pair<PixelRect, int>> layers{{mark, 40}, {{112, c.bottom - 15, 20, 6}, 235}};
        if (c.button) layers.push_back({{20, 60, 200, 60}, 40});
        else
            for (int x : {40, 100, 160}) paintHollowGlyph(layers, {x, 60, 44, 60}, 40);
        const auto regions = TextRegionDetector(thai).detect(painted(240, 150, layers).get());
        const bool whole = std::any_of(regions.begin(), regions.end(), [](const TextRegion& r) {
            return r.box.x <= 41 && r.box.right() >= 203;
        });
        EXPECT_TRUE(c.button || whole) << c.name;
        EXPECT_EQ(glyphCovers(regions, mark), c.kept) << c.name;
    }
}

// Latin words found in part: the "a" after a "J" reaching below the line stands a letter
// space off it with a pinhole counter, as an icon would; the heavy "x" closing "sex" fills its
// middle and touches the "e"; a heavy capital with a pinhole counter opens "Paketstatus", or
// carries an accent a word space before the next word ("À la une"). Each is a letter of its
// word, found whole in either ink.
TEST(TextRegionDetectorTest, ALatinLetterThatLooksLikeAnIconBesideItsWordIsFoundWithIt) {
    const testing::LabelSpec cases[] = {
        {"Ja", "short", "noto-sans", 500, 95, 6.7},
        {"Ja", "short", "dejavu-sans", 900, 89, 9.9},
        {"Ja", "short", "noto-serif", 900, 95, 18},
        {"sex", "short", "noto-sans-display", 700, 51, 7.9},
        {"sex", "short", "noto-sans", 700, 33, 10.5},
        {"Paketstatus", "text", "dejavu-sans", 700, 46, 6.6},
        {"Paketstatus", "text", "dejavu-sans", 700, 44, 4.75},
        {"Posto 14C", "text", "dejavu-sans", 700, 51, 3.7},
        {"À la une", "display", "dejavu-sans", 900, 80, 12.6},
    };
    TextRegionDetector::Options options;
    options.wordGap = 1.0;  // as for every spaced script
    options.latinLetters = true;
    for (const auto& spec : cases) expectFoundWhole(spec, "item", options, {"de-DE", "pt-BR"});

    // Painted: a tall stem reaching below the line and a shape with a pinhole after it, a letter
    // space off (a letter) or a word space off (an icon).
    for (const auto& [gap, kept] : {std::pair{8, true}, std::pair{24, false}}) {
        const int x = 76 + gap;
        const auto gray = painted(200, 140, {{{60, 25, 16, 90}, 60}, {{x, 46, 40, 54}, 60}, {{x + 12, 70, 12, 16}, 235}});
        EXPECT_EQ(glyphCovers(TextRegionDetector(options).detect(gray.get()), {x, 46, 40, 54}), kept) << gap;
    }
}

// A figure of heavy type after a decimal mark ("4" of "2,4 km") stands off the figure before it
// by the mark's advance and holds a small counter, as an icon with a pinhole does: the mark
// between them makes it a figure, and the amount is found whole in either ink.
TEST(TextRegionDetectorTest, AFigureAfterADecimalMarkIsNoIcon) {
    const testing::LabelSpec cases[] = {
        {"2,4 km", "number", "noto-sans-display", 800, 72, 3.5},
        {"7,4 kWh", "number", "noto-sans", 900, 72, 3.5},
        {"2.4 km", "number", "noto-sans-display", 800, 66, 3.5},
    };
    TextRegionDetector::Options options;
    options.wordGap = 1.0;  // as for every spaced script
    for (const auto& spec : cases) expectFoundWhole(spec, "amount", options, {"de-DE", "en-US"});

    // Painted: a figure, a point or a tall comma (of a face like Cantarell) and the figure with a
    // pinhole; the same shape as far off the figure with no mark between them is an icon.
    const int ink = 60;
    struct Painted {
        const char* name;
        std::optional<PixelRect> mark;
        bool kept;
    };
    const Painted paintedCases[] = {
        {"a point", PixelRect{102, 80, 12, 14}, true},
        {"a tall comma", PixelRect{102, 70, 12, 26}, true},
        {"no mark", std::nullopt, false},
    };
    for (const auto& c : paintedCases) {
        std::vector<std::pair<PixelRect, int>> layers{
            {{60, 40, 38, 54}, ink}, {{72, 52, 14, 30}, 235}, {{118, 40, 40, 54}, ink}, {{130, 56, 10, 16}, 235}};
        if (c.mark) layers.push_back({*c.mark, ink});
        const auto gray = painted(240, 140, layers);
        EXPECT_EQ(glyphCovers(TextRegionDetector(options).detect(gray.get()), {118, 40, 40, 54}), c.kept) << c.name;
    }
}

// A heavy capital with a pinhole counter opening a word looks like an icon with a hole: the small
// letters of its word a letter space after it on its baseline, or an accent over it a word space
// before the next word, make it a letter on Latin lines. Painted in a faint ink whose edges grey
// by a pixel, as antialiased type of low contrast: a block 30 x 36 around a pinhole in its upper
// half, or low in it, and the letters after it.
TEST(TextRegionDetectorTest, AHeavyCapitalOpeningAWordIsNoIcon) {
    std::vector<std::pair<PixelRect, int>> bowl, lowHole;
    auto soft = [](std::vector<std::pair<PixelRect, int>>& layers, const PixelRect& b, int inner) {
        layers.push_back({b, 208});
        layers.push_back({{b.x + 1, b.y + 1, b.width - 2, b.height - 2}, inner});
    };
    soft(bowl, {100, 40, 30, 36}, 180);
    soft(bowl, {109, 47, 12, 12}, 235);
    soft(lowHole, {100, 40, 30, 36}, 180);
    soft(lowHole, {109, 58, 12, 11}, 235);
    auto with = [&](std::vector<std::pair<PixelRect, int>> layers, const std::vector<PixelRect>& strokes) {
        for (const PixelRect& s : strokes) soft(layers, s, 180);
        return layers;
    };
    auto smallN = [](int x) { return std::vector<PixelRect>{{x, 48, 5, 28}, {x + 15, 48, 5, 28}, {x, 48, 20, 5}}; };
    const std::vector<PixelRect> capitalH{{150, 40, 5, 36}, {165, 40, 5, 36}, {150, 56, 20, 4}};
    const std::vector<PixelRect> accent{{111, 30, 8, 7}};
    struct Painted {
        const char* name;
        std::vector<std::pair<PixelRect, int>> layers;
        bool latin;
        bool kept;
    };
    const Painted paintedCases[] = {
        {"before its small letters", with(bowl, smallN(132)), true, true},
        {"before small letters on a line of another script", with(bowl, smallN(132)), false, false},
        {"a word space before small letters", with(bowl, smallN(146)), true, false},
        {"accented, a word space before a capital", with(lowHole, {capitalH[0], capitalH[1], capitalH[2], accent[0]}), true, true},
        {"unaccented, a word space before a capital", with(lowHole, capitalH), true, false},
    };
    for (const auto& c : paintedCases) {
        TextRegionDetector::Options o;
        o.wordGap = 1.0;
        o.latinLetters = c.latin;
        const auto gray = painted(240, 120, c.layers);
        EXPECT_EQ(glyphCovers(TextRegionDetector(o).detect(gray.get()), {100, 40, 30, 36}), c.kept) << c.name;
    }
}
} // namespace
} // namespace kelvora
