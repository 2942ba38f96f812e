/*
 * Checks how `CyrillicLetterInk` corrects Cyrillic letters by the ink around them: descenders,
 * ascenders, dots, breves and a stem's place. `line` turns symbols with a height class into words
 * and glyph marks, a call under test changes the words, and `textOf` joins them for comparison.
 * Tests about detail inside or above a letter also draw a gray image from the marks plus extra
 * blocks; the others work from the marks alone. Where both are used, the marks handed over and the
 * ink drawn can differ on purpose, as with dots present in the image but absent from the marks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/CyrillicLetterInk.h"

namespace kelvora {
namespace {
namespace cyrillicLetterInkTest {

// A line on the baseline y = 40: small letters 20 px tall, capitals, digits and ascenders 28,
// descenders 8 px below the baseline.
constexpr int baseline = 40;

// With the baseline at 40, `small` spans rows 20 to 40, `tall` 12 to 40, `descending` 20 to 48 and
// `tallDescending` 12 to 48.
enum class Height { small, tall, descending, tallDescending };
constexpr Height S = Height::small, T = Height::tall, D = Height::descending, TD = Height::tallDescending;

struct Drawn {
    const char* text;  // one symbol as read
    Height height;
};

// Words of the symbols standing on the baseline, each with its mark.
testing::InkedLine line(const std::vector<std::vector<Drawn>>& words) {
    std::vector<std::vector<testing::InkedLetter>> inked;
    for (const auto& drawn : words) {
        // The word is opened before its letters are added, because the inner loop appends to
        // `inked.back()`.
        inked.emplace_back();
        for (const auto& d : drawn)
            inked.back().push_back({d.text, d.height == T || d.height == TD ? baseline - 28 : baseline - 20,
                                    d.height == D || d.height == TD ? baseline + 8 : baseline});
    }
    return testing::inkedLine(inked);
}

// Joins the words with single spaces, so a test sees word breaks as well as letters: "Сб" and "10"
// give "Сб 10".
std::string textOf(const std::vector<RecognizedWord>& words) {
    std::string read;
    for (const auto& w : words) read += (read.empty() ? "" : " ") + w.text;
    return read;
}

TEST(CyrillicLetterInkTest, ALettersDescenderOrAscenderTellsItFromItsLookAlike) {
    struct Case {
        const char* name;
        std::vector<std::vector<Drawn>> drawn;
        const char* expected;
    };
    // Most corrections are paired with the same reading at another height, so a rule that fires
    // too widely fails as well. After "Н", an "а" spanning 20 to 48 becomes "д", while one ending
    // at 40 stays "а". Latin look-alikes turn Cyrillic along with the corrected letter, so "HA"
    // with a descending "A" gives "Нд", but without the descender it remains Latin.
    const Case cases[] = {
        {"a de read as a, beside a capital", {{{"\u041D", T}, {"\u0430", D}}}, "\u041D\u0434"},
        {"an a on the line stays", {{{"\u041D", T}, {"\u0430", S}}}, "\u041D\u0430"},
        {"a de read as a capital A", {{{"\u041D", T}, {"\u0410", D}}}, "\u041D\u0434"},
        {"a capital A stays", {{{"\u041D", T}, {"\u0410", T}}}, "\u041D\u0410"},
        {"read in Latin look-alikes", {{{"H", T}, {"A", D}}}, "\u041D\u0434"},
        {"a Latin capital A stays", {{{"H", T}, {"A", T}}}, "HA"},
        {"a shcha read as sha inside a word",
         {{{"\u041F", T}, {"\u043B", S}, {"\u043E", S}, {"\u0448", D}, {"\u0430", S}, {"\u0434", D}, {"\u044C", S}}},
         "\u041F\u043B\u043E\u0449\u0430\u0434\u044C"},
        {"a tse read as i", {{{"\u0443", D}, {"\u043B", S}, {"\u0438", S}, {"\u0438", D}, {"\u0430", S}}},
         "\u0443\u043B\u0438\u0446\u0430"},
        {"a be read as o, beside digits", {{{"\u0421", T}, {"\u043E", T}}, {{"1", T}, {"0", T}}}, "\u0421\u0431 10"},
        {"an o at the x-height stays", {{{"\u0421", T}, {"\u043E", S}}, {{"1", T}, {"0", T}}}, "\u0421\u043E 10"},
        {"a be among small letters", {{{"\u043E", T}, {"\u0443", D}, {"\u0442", S}, {"\u044C", S}}},
         "\u0431\u0443\u0442\u044C"},
        {"a word read in Latin look-alikes", {{{"C", T}, {"o", T}}}, "\u0421\u0431"},
        {"a Latin code keeps its o", {{{"V", T}, {"o", T}, {"L", T}, {"T", T}, {"E", T}}}, "VoLTE"},
        {"a letter with nothing to measure it by stays", {{{"\u0430", D}}}, "\u0430"},
        {"a de read as el", {{{"\u0413", T}, {"\u043B", D}, {"\u0435", S}}}, "\u0413\u0434\u0435"},
        {"an el on the line stays", {{{"\u0413", T}, {"\u043B", S}, {"\u0435", S}}}, "\u0413\u043B\u0435"},
        {"a capital De read as Pe", {{{"\u041F", TD}, {"\u043E", S}, {"\u0441", S}}, {{"1", T}, {"4", T}}},
         "\u0414\u043E\u0441 14"},
        {"a capital Pe on the line stays", {{{"\u041F", T}, {"\u043E", S}, {"\u0441", S}}, {{"1", T}, {"4", T}}},
         "\u041F\u043E\u0441 14"},
        // The ink below may be the foot of the descender beside it ("да").
        {"an a beside a descender stays", {{{"\u041D", T}, {"\u043E", S}, {"\u0434", D}, {"\u0430", D}}},
         "\u041D\u043E\u0434\u0430"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = line(c.drawn);
        // `mend` edits `l.words` in place, so each case builds its own line. With a null image,
        // the marks must be enough to decide.
        CyrillicLetterInk::mend(l.words, l.glyphs, nullptr);
        EXPECT_EQ(textOf(l.words), c.expected);
    }
}

TEST(CyrillicLetterInkTest, TwoDotsSideBySideOverAnEMakeItAYo) {
    struct Case {
        const char* name;
        std::vector<PixelRect> dots;  // over the "е" standing at x = 40 to 56, its top at y = 20
        const char* expected;
    };
    // The dots fill rows 12 to 14, which leaves five blank rows above the letter's top at 20. The
    // single dot and the 12 px bar show that ink over the letter is not enough by itself: it has
    // to be two separate marks side by side.
    const Case cases[] = {
        {"two dots", {{43, 12, 3, 3}, {50, 12, 3, 3}}, "\u0415\u0449\u0451"},
        {"one dot", {{46, 12, 3, 3}}, "\u0415\u0449\u0435"},
        {"a bar over it", {{42, 13, 12, 2}}, "\u0415\u0449\u0435"},
        {"no ink over it", {}, "\u0415\u0449\u0435"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = line({{{"\u0415", T}, {"\u0449", D}, {"\u0435", S}}});
        // The dots go into a copy used for drawing. `l.glyphs` stays without them, so they can be
        // found only in the image.
        std::vector<PixelRect> marks = l.glyphs;
        marks.insert(marks.end(), c.dots.begin(), c.dots.end());
        const PixPtr gray = testing::inkBlocks(100, 60, marks);
        CyrillicLetterInk::mend(l.words, l.glyphs, gray.get());
        EXPECT_EQ(textOf(l.words), c.expected);
    }
}

// `l.words` holds the full reading and `kept` what is left of it after filtering. A dropped word
// comes back, spelled with "ё", when two dots stand over its "е" and the dictionary knows either
// spelling: "Все" or "Всё" each lead to "Всё 10".
TEST(CyrillicLetterInkTest, AWordDroppedForTheDotsOfAYoIsKeptWithThem) {
    struct Case {
        const char* name;
        std::vector<PixelRect> dots;  // over the "е" standing at x = 40 to 56, its top at y = 20
        std::vector<std::string> known;
        bool keptAlready;  // the junk filter kept the word as read
        const char* expected;
    };
    const std::vector<PixelRect> twoDots = {{43, 12, 3, 3}, {50, 12, 3, 3}};
    // The last case has both the dots and a known word, yet expects "Все 10": a word already in
    // `kept` is neither doubled nor respelled by this call.
    const Case cases[] = {
        {"two dots, the word known as read", twoDots, {"\u0412\u0441\u0435"}, false, "\u0412\u0441\u0451 10"},
        {"two dots, the word known with its yo", twoDots, {"\u0412\u0441\u0451"}, false, "\u0412\u0441\u0451 10"},
        {"two dots, a word the dictionary does not know", twoDots, {}, false, "10"},
        {"one dot", {{46, 12, 3, 3}}, {"\u0412\u0441\u0435"}, false, "10"},
        {"no ink over it", {}, {"\u0412\u0441\u0435"}, false, "10"},
        {"a word kept already is not added twice", twoDots, {"\u0412\u0441\u0435"}, true, "\u0412\u0441\u0435 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto l = line({{{"\u0412", T}, {"\u0441", S}, {"\u0435", S}}, {{"1", T}, {"0", T}}});
        // Starts with just the number kept, so the restored word has to be placed before it to
        // give the expected order.
        std::vector<RecognizedWord> kept = {l.words[1]};
        if (c.keptAlready) kept.insert(kept.begin(), l.words[0]);
        std::vector<PixelRect> marks = l.glyphs;
        marks.insert(marks.end(), c.dots.begin(), c.dots.end());
        const PixPtr gray = testing::inkBlocks(160, 60, marks);
        // The lookup is an exact match, so a case that lists one spelling does not vouch for the
        // other.
        const auto isWord = [&](const std::string& w) { return std::find(c.known.begin(), c.known.end(), w) != c.known.end(); };
        CyrillicLetterInk::keepDoubtedYoWords(l.words, kept, l.glyphs, gray.get(), isWord);
        EXPECT_EQ(textOf(kept), c.expected);
    }
}

TEST(CyrillicLetterInkTest, ABreveOverAnIMakesItAShortI) {
    struct Case {
        const char* name;
        bool breve, dot;
        bool joined;  // the detector's mark of the letter takes in the ink over it
        const char* expected;
    };
    const Case cases[] = {
        {"a breve", true, false, false, "\u041C\u0439"},
        {"a breve the detector joined to the letter", true, false, true, "\u041C\u0439"},
        {"a dot", false, true, false, "\u041C\u0438"},
        {"no ink over it", false, false, false, "\u041C\u0438"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = line({{{"\u041C", T}, {"\u0438", S}}});
        // Taken by value before the mark may be widened below, so the breve and the dot are placed
        // from the letter's own top.
        const PixelRect i = l.glyphs.back();
        std::vector<PixelRect> marks = l.glyphs;
        // With the letter's top at row 20, the breve covers rows 13 to 15 and leaves four blank
        // rows under it. It is inset 3 px on both sides.
        const PixelRect breve{i.x + 3, i.y - 7, i.width - 6, 3};
        if (c.breve) marks.push_back(breve);
        if (c.dot) marks.push_back({i.x + i.width / 2 - 1, i.y - 7, 3, 3});
        // Widens the detector's mark to rows 13 to 40 while the drawn ink stays the same. The
        // breve must then be found inside the letter's mark instead of above it.
        if (c.joined) l.glyphs.back() = i.united(breve);
        const PixPtr gray = testing::inkBlocks(100, 60, marks);
        CyrillicLetterInk::mend(l.words, l.glyphs, gray.get());
        EXPECT_EQ(textOf(l.words), c.expected);
    }
}

TEST(CyrillicLetterInkTest, ATeWhoseStemStandsAtItsLeftIsAGhe) {
    // "350 т" as read; the letter drawn 18 px wide, its bar on top, its stem 4 px wide at `stem`
    // px from its left and a foot serif under the stem.
    struct Case {
        const char* name;
        int stem;
        const char* expected;
    };
    // In the 18 px letter, a 4 px stem at 7 leaves 7 px of bar on either side, which is a "т". At
    // 2 it leaves 2 px on the left and 12 on the right, which is a "г".
    const Case cases[] = {
        {"a stem at the left", 2, "350 \u0433"},
        {"a stem under the bar's middle", 7, "350 \u0442"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = line({{{"3", T}, {"5", T}, {"0", T}}, {{"\u0442", S}}});
        const PixelRect te = l.glyphs.back();
        // Leaves out the last mark, since drawing it as a solid block would hide the bar and stem
        // added next.
        std::vector<PixelRect> marks(l.glyphs.begin(), l.glyphs.end() - 1);
        marks.push_back({te.x, te.y, 18, 4});
        marks.push_back({te.x + c.stem, te.y, 4, te.height});
        // The serif reaches 3 px past the stem on both sides. For the stem at 2 it therefore
        // starts 1 px left of the letter's box.
        marks.push_back({te.x + c.stem - 3, te.bottom() - 3, 10, 3});
        l.glyphs.back() = {te.x, te.y, 18, te.height};
        // The symbol's box has to follow the new 18 px mark, and the word is then refitted so that
        // it agrees with its symbols.
        l.words.back().symbols.back().box = l.glyphs.back();
        l.words.back().fitToSymbols();
        const PixPtr gray = testing::inkBlocks(200, 60, marks);
        CyrillicLetterInk::mend(l.words, l.glyphs, gray.get());
        EXPECT_EQ(textOf(l.words), c.expected);
    }
}

TEST(CyrillicLetterInkTest, ALetterWithoutAMarkOfItsOwnIsLeftAsRead) {
    // "Нд" with the detector's marks of both letters joined: no ink tells the second alone.
    auto l = line({{{"\u041D", T}, {"\u0430", D}}});
    // One mark now covers both letters. The "а" was drawn with a descender, which in a mark of its
    // own beside "Н" would make it "д", but here the depth cannot be assigned to either letter.
    l.glyphs = {l.glyphs[0].united(l.glyphs[1])};
    CyrillicLetterInk::mend(l.words, l.glyphs, nullptr);
    EXPECT_EQ(textOf(l.words), "\u041D\u0430");
}

TEST(CyrillicLetterInkTest, DotsOverStemsReadAsAnEllipsisAreTheLettersDots) {
    struct Case {
        const char* name;
        int dotsTop;      // the three dots, 4 px tall, after "ці" (letters 20 px tall on the baseline)
        bool stemsUnder;  // the dotted letters' stems under the dots
        const char* expected;
    };
    // Dots at rows 14 to 18 lie clear above stems that start at 20, so the "ї" of the first
    // reading returns. At 36 to 40 they sit within the stems' rows, and without stems nothing
    // stands below them, so in both cases the ellipsis stays.
    const Case cases[] = {
        {"high over stems", 14, true, "\u043E\u0446\u0456\u0457"},
        {"on the baseline", 36, true, "\u043E\u0446\u0456\u2026"},
        {"high with no ink under them", 14, false, "\u043E\u0446\u0456\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "оції" as read, then with its last letter taken for an ellipsis over the dots.
        auto read = line({{{"\u043E", S}, {"\u0446", S}, {"\u0456", S}, {"\u0457", S}}});
        // `read.words` keeps the first reading as the source of the lost letter, while this copy
        // receives the ellipsis and is the one corrected.
        auto label = read.words;
        const PixelRect dots{60, c.dotsTop, 16, 4};
        label[0].symbols.back() = {"\u2026", dots, 0.9f};
        label[0].fitToSymbols();
        // Drops the separate marks of the last two letters, "і" and "ї". The dots and, where the
        // case asks for it, one joined block of stems take their place.
        std::vector<PixelRect> glyphs(read.glyphs.begin(), read.glyphs.end() - 2);
        glyphs.push_back(dots);
        // The block spans x = 40 to 76 and so reaches under the full width of the dots, which run
        // from 60 to 76.
        if (c.stemsUnder) glyphs.push_back({40, baseline - 20, 36, 20});
        CyrillicLetterInk::keepDottedLetters(read.words, label, glyphs);
        EXPECT_EQ(textOf(label), c.expected);
    }
}

} // namespace cyrillicLetterInkTest
} // namespace
} // namespace kelvora
