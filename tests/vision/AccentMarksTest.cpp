/*
 * Feeds AccentMarks hand-made words whose letters, boxes and ink are laid out to the pixel, and
 * checks the text that comes back. Small builders set letters on a common baseline and give both
 * the engine's view, words made of symbols, and the detector's, a list of glyph boxes; another
 * makes slanted strokes out of small blocks. Tests that turn on a mark's shape also draw the ink
 * into a gray image, apart from the boxes, so that boxes can be joined, widened or left out while
 * the pixels stay as drawn. The mending calls change the label in place, so each case builds a
 * fresh one.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vision/text/AccentMarks.h"
#include "vision/InkBlocks.h"
#include "EngineWords.h"

namespace kelvora {
namespace {

// Glyph boxes of one line, 36 px letters with a 26 px x-height.
TEST(AccentMarksTest, CountsTheLettersWithAMarkCentredOverThem) {
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        std::size_t expected;
    };
    // Boxes are x, y, width, height. In the first case the mark spans x 6 to 16, so its middle,
    // 11, is also the e's, and it ends at y 8, above the letter's top at 10. Letters are counted,
    // not marks: an umlaut's two dots make 1. In the "ti" case the dot's middle is 30 against 18
    // for the joined glyph, so it does not count.
    const Case cases[] = {
        {"acute over e", {{0, 10, 22, 26}, {6, 0, 10, 8}, {24, 10, 22, 26}}, 1},
        {"umlaut dots over a", {{0, 10, 22, 26}, {3, 2, 6, 6}, {13, 2, 6, 6}}, 1},
        {"dot of a narrow i", {{0, 10, 8, 26}, {0, 2, 8, 7}, {10, 10, 22, 26}}, 0},
        {"dot off the middle of ti run together", {{0, 4, 36, 32}, {26, 0, 8, 8}}, 0},
        {"tall neighbour beside, not over", {{0, 0, 10, 36}, {12, 10, 22, 26}}, 0},
        {"two accented letters", {{0, 10, 22, 26}, {6, 0, 10, 8}, {24, 10, 22, 26}, {30, 0, 10, 8}}, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(AccentMarks::markedGlyphs(c.glyphs), c.expected) << c.name;
}

// One word of letters 16 px wide, 20 px apart, on the baseline y = 40: small letters 20 px
// tall, capitals 28; `extra` marks besides the letters' bodies; `cedilla`: the "c" body reaches
// 6 px below the baseline.
struct MarkedWord {
    std::vector<RecognizedWord> label;
    // The letters' bodies come first, in reading order, and the extra marks after them, so a test
    // can reach the second letter's glyph as glyphs[1].
    std::vector<PixelRect> glyphs;
};

// Takes each letter as a string, so that a Greek letter of two bytes is still one symbol with one
// box.
MarkedWord markedLetters(const std::vector<std::string>& letters, const std::vector<PixelRect>& extra, bool cedilla = false) {
    MarkedWord m;
    RecognizedWord w;
    int x = 0;
    for (const auto& c : letters) {
        // Only a single-byte A to Z gets a capital's height; a Greek letter is drawn as a small
        // one.
        const bool capital = c.size() == 1 && c[0] >= 'A' && c[0] <= 'Z';
        const int top = capital ? 12 : 20;
        // The height runs from the top to the baseline: 40 - 12 = 28 for a capital, 40 - 20 = 20
        // for a small letter, and 26 for a "c" with its cedilla, which then ends at y 46.
        const PixelRect body{x, top, 16, 40 - top + (c == "c" && cedilla ? 6 : 0)};
        w.symbols.push_back({c, body, 0.9f});
        m.glyphs.push_back(body);
        x += 20;
    }
    m.glyphs.insert(m.glyphs.end(), extra.begin(), extra.end());
    // Only the symbols are filled in by hand, so the word has to be fitted to them once the last
    // one is in.
    w.fitToSymbols();
    m.label.push_back(std::move(w));
    return m;
}

// Makes a symbol of each char. The tonos tests, whose letters take several bytes, hand theirs to
// markedLetters as strings.
MarkedWord markedWord(const std::string& letters, const std::vector<PixelRect>& extra, bool cedilla = false) {
    std::vector<std::string> each;
    for (char c : letters) each.emplace_back(1, c);
    return markedLetters(each, extra, cedilla);
}

TEST(AccentMarksTest, PutsBackMarksTheInkShowsOnLatinLetters) {
    struct Case {
        const char* name;
        const char* read;
        std::vector<PixelRect> extra;
        bool cedilla;
        const char* expected;
    };
    // The "a" of "Marz" spans x 20 to 36 and the dots 22 to 26 and 30 to 34, even about its
    // middle, 28, and 4 px clear of its top. The "c" of "Lecon" spans 40 to 56: the cedilla's
    // middle, 47, is close to the letter's, 48, while the comma's, 54.5, lies near the edge and
    // its top is above the baseline.
    const Case cases[] = {
        {"two dots over an a", "Marz", {{22, 12, 4, 4}, {30, 12, 4, 4}}, false, "M\u00E4rz"},
        {"a cedilla of its own under a c", "Lecon", {{44, 41, 6, 5}}, false, "Le\u00E7on"},
        {"a cedilla joined to its c", "Lecon", {}, true, "Le\u00E7on"},
        {"one dot over an a", "Marz", {{26, 12, 4, 4}}, false, "Marz"},
        {"two dots over a letter that takes none", "Merz", {{22, 12, 4, 4}, {30, 12, 4, 4}}, false, "Merz"},
        {"a c on the baseline", "Lecon", {}, false, "Lecon"},
        {"a comma tucked under the c's edge", "Lecon", {{52, 38, 5, 8}}, false, "Lecon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = markedWord(c.read, c.extra, c.cedilla);
        // No image is passed here: dots and cedillas have to be told from the positions and sizes
        // of the boxes alone.
        AccentMarks::restoreFromInk(m.label, m.glyphs);
        EXPECT_EQ(m.label.front().text, c.expected);
    }
}

TEST(AccentMarksTest, PutsBackAnUmlautOverASmallLetterRunIntoTheNext) {
    // "Marzen" with the "a" and the "r" one glyph, as a serif face joins them: its middle, x = 38,
    // falls outside the a's box (x 20 to 36).
    struct Case {
        const char* name;
        std::vector<PixelRect> dots;
        const char* expected;
    };
    // The "r" spans x 40 to 56, so the third case's dots stand evenly over it though the joined
    // glyph begins under the "a"; an "r" takes no umlaut. The last case's dots end at y 4, 16 px
    // over the letters' tops instead of 4.
    const Case cases[] = {
        {"two dots over the a", {{22, 12, 4, 4}, {30, 12, 4, 4}}, "M\u00E4rzen"},
        {"one dot over the a", {{26, 12, 4, 4}}, "Marzen"},
        {"two dots over the r", {{42, 12, 4, 4}, {50, 12, 4, 4}}, "Marzen"},
        {"two dots high over the line", {{22, 0, 4, 4}, {30, 0, 4, 4}}, "Marzen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = markedWord("Marzen", c.dots);
        // Join first, then erase: the "a" glyph grows to x 20 to 56 before the "r" glyph goes. The
        // label keeps its two symbols, so only the detector's side is run together.
        m.glyphs[1] = m.glyphs[1].united(m.glyphs[2]);
        m.glyphs.erase(m.glyphs.begin() + 2);
        AccentMarks::restoreFromInk(m.label, m.glyphs);
        EXPECT_EQ(m.label.front().text, c.expected);
    }
}

// A straight stroke of 2 px steps from (x, y) at its top left, `steps` steps down: rising to the
// right (an acute) or to the left (a grave).
std::vector<PixelRect> stroke(int x, int y, int steps, bool acute) {
    std::vector<PixelRect> blocks;
    // Neighbouring blocks overlap by 1 px across and meet edge to edge in height, so the stroke is
    // one connected mark. With 4 steps it is 9 px wide and 8 high: an acute's first block lies 6
    // px below y and its last at y, a grave's the other way round.
    for (int k = 0; k < steps; ++k) blocks.push_back({x + 2 * k, y + 2 * (acute ? steps - 1 - k : k), 3, 2});
    return blocks;
}

TEST(AccentMarksTest, PutsBackAnAcuteOrAGraveItsStrokeSlantShows) {
    auto join = [](std::vector<PixelRect> a, const std::vector<PixelRect>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Both span x 23 to 32 and y 8 to 16: the same box, with its middle at 27.5 over a letter
    // whose middle is 28. Only the slant of the ink tells them apart.
    const auto acute = stroke(23, 8, 4, true), grave = stroke(23, 8, 4, false);
    // A wave 14 x 5: up from its left tail to a hump, down, and up into its right tail.
    const std::vector<PixelRect> tilde{{22, 10, 2, 3}, {23, 9, 3, 3}, {26, 10, 2, 3}, {28, 11, 2, 3}, {30, 12, 4, 2}, {34, 11, 2, 2}};
    struct Case {
        const char* name;
        const char* read;
        std::vector<PixelRect> marks;  // drawn over the letters, each a glyph of its own
        bool boxedWithLetter;          // the detector's box of the second letter holds its accent
        const char* expected;
    };
    // The wide straight stroke has a box of 13 x 5, nearly the tilde's 14 x 5, but it falls all
    // the way and never rises again, so the box alone would not tell them apart. The stroke off
    // the middle spans x 13 to 22, across the gap between "s" and "a". A circumflex over an "a" is
    // left unread by this call, unlike one over an "i" stem.
    const Case cases[] = {
        {"acute over an a", "sab", acute, false, "s\u00e1b"},
        {"grave over an a", "sab", grave, false, "s\u00e0b"},
        {"acute boxed with its letter", "sab", acute, true, "s\u00e1b"},
        {"grave over a capital", "Are", stroke(3, 2, 4, false), false, "\u00c0re"},
        {"circumflex: two legs", "sab", join(stroke(21, 8, 3, true), stroke(27, 8, 3, false)), false, "sab"},
        {"upright dot", "sab", {{26, 10, 5, 5}}, false, "sab"},
        {"two dots", "sab", {{22, 10, 4, 4}, {30, 10, 4, 4}}, false, "sab"},
        {"acute off the letter's middle", "sab", stroke(13, 8, 4, true), false, "sab"},
        {"acute over a letter that takes none", "sbe", acute, false, "sbe"},
        {"tilde over an a", "sab", tilde, false, "s\u00e3b"},
        {"tilde over an n", "sna", tilde, false, "s\u00f1a"},
        {"tilde over a letter that takes none", "seb", tilde, false, "seb"},
        {"tilde in a word that holds one", "\u00e3ab", tilde, false, "\u00e3ab"},
        {"level bar over an a", "sab", {{22, 11, 14, 3}}, false, "sab"},
        {"a wide straight stroke over an a", "sab", {{22, 9, 4, 2}, {25, 10, 4, 2}, {28, 11, 4, 2}, {31, 12, 4, 2}}, false, "sab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = markedWord(c.read, {});
        // Copied before the accent's box joins the glyphs: the image must hold the separate
        // blocks, as a solid box would have no slant to read.
        std::vector<PixelRect> ink = m.glyphs;
        ink.insert(ink.end(), c.marks.begin(), c.marks.end());
        PixelRect accent;
        for (const auto& r : c.marks) accent = accent.united(r);
        // The "a" box grows from y 20 up to y 8 and no glyph is added for the mark, so the accent
        // has to be found inside the letter's own box. Otherwise the blocks become one glyph, even
        // two separate dots.
        if (c.boxedWithLetter) m.glyphs[1] = m.glyphs[1].united(accent);
        else m.glyphs.push_back(accent);
        // Holds the image for as long as the raw pointer passed below is in use.
        const auto gray = testing::inkBlocks(80, 48, ink);
        AccentMarks::restoreSlantedAccents(m.label, m.glyphs, gray.get());
        EXPECT_EQ(m.label.front().text, c.expected);
    }
}

// Two waves over "ao", each a mark of its own: the word takes one tilde, on the first letter
// that shows one ("são", not "sãõ").
TEST(AccentMarksTest, PutsBackOneTildeInAWord) {
    const std::vector<PixelRect> tilde{{22, 10, 2, 3}, {23, 9, 3, 3}, {26, 10, 2, 3}, {28, 11, 2, 3}, {30, 12, 4, 2}, {34, 11, 2, 2}};
    auto m = markedWord("sao", {});
    std::vector<PixelRect> ink = m.glyphs;
    // Letters stand 20 px apart, so the shift of 20 sets the same wave over the "o" exactly as the
    // first stands over the "a". Both could take a tilde, which leaves the limit of one per word
    // to decide.
    for (const int shift : {0, 20}) {
        PixelRect wave;
        for (const auto& r : tilde) {
            const PixelRect moved{r.x + shift, r.y, r.width, r.height};
            ink.push_back(moved);
            wave = wave.united(moved);
        }
        m.glyphs.push_back(wave);
    }
    const auto gray = testing::inkBlocks(80, 48, ink);
    AccentMarks::restoreSlantedAccents(m.label, m.glyphs, gray.get());
    EXPECT_EQ(m.label.front().text, "s\u00e3o");
}

TEST(AccentMarksTest, PutsTheSlantedStrokeOverAnIStemInPlaceOfItsDot) {
    // "Si", a short item: a capital, then the stem of an "i" 6 px wide at the x-height; the
    // engine's box of the "i" takes in the ground over it.
    struct Case {
        const char* name;
        std::vector<PixelRect> marks;  // drawn over the stem
        const char* expected;
    };
    // The legs span x 21 to 28 and 27 to 34 and overlap at the top, which puts the peak over the
    // stem's middle, 28.
    auto caret = stroke(21, 10, 3, true);
    for (const auto& b : stroke(27, 10, 3, false)) caret.push_back(b);
    // The stem spans x 25 to 31. The legs run together are a solid 12 x 5 block with no ground
    // between them, so no peak shows and the "i" stays. The stroke beside the dot, x 33 to 36,
    // still falls inside the engine's box, so being in the box is not enough to make it an accent.
    const Case cases[] = {
        {"acute", stroke(24, 10, 4, true), "S\u00ed"},
        {"grave", stroke(24, 10, 4, false), "S\u00ec"},
        {"circumflex: a peak over two legs", caret, "S\u00ee"},
        {"a caret's legs run together", {{22, 12, 12, 5}}, "Si"},
        {"round dot", {{25, 12, 6, 6}}, "Si"},
        {"dot and a stroke beside", {{25, 12, 6, 6}, {33, 10, 3, 8}}, "Si"},
        {"nothing", {}, "Si"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecognizedWord w;
        w.symbols.push_back({"S", {0, 12, 16, 28}, 0.9f});
        w.symbols.push_back({"i", {20, 8, 16, 32}, 0.9f});
        w.fitToSymbols();
        std::vector<RecognizedWord> label = {w};
        std::vector<PixelRect> ink = {{0, 12, 16, 28}, {25, 20, 6, 20}};
        ink.insert(ink.end(), c.marks.begin(), c.marks.end());
        const auto gray = testing::inkBlocks(80, 48, ink);
        // The glyphs are only the two letters' boxes. The mark has none of its own, so it can be
        // found only in the pixels between the top of the "i" box, y 8, and the stem's top, y 20.
        AccentMarks::restoreSlantedAccents(label, {{0, 12, 16, 28}, {20, 8, 16, 32}}, gray.get());
        EXPECT_EQ(label.front().text, c.expected);
    }
}

TEST(AccentMarksTest, PutsBackATonosOverAGreekVowel) {
    const auto tonos = stroke(23, 8, 4, true);
    struct Case {
        const char* name;
        std::vector<std::string> read;
        std::vector<PixelRect> marks;
        const char* expected;
        bool lastBoxWide = false;  // the engine's box of the last letter takes in the one before
    };
    // Where the last box is wide it spans x 20 to 56 and covers both the "ε" and the "ι". The
    // stroke at 43 to 52 belongs to the "ι" and the one at 23 to 32 to the "ε", so the engine's
    // box cannot settle which vowel takes the tonos. A word that holds one already gets no second.
    const Case cases[] = {
        {"over an omega", {"ζ", "ω", "ν"}, tonos, "ζών"},
        {"over a last letter whose box takes in the one before", {"ζ", "ε", "ι"}, stroke(43, 8, 4, true), "ζεί", true},
        {"over the letter a wide last box takes in", {"ζ", "ε", "ι"}, tonos, "ζέι", true},
        {"over a consonant", {"ζ", "ν", "ν"}, tonos, "ζνν"},
        {"a word with its tonos", {"ά", "ω", "ν"}, tonos, "άων"},
        {"leaning left", {"ζ", "ω", "ν"}, stroke(23, 8, 4, false), "ζων"},
        {"two dots", {"ζ", "ω", "ν"}, {{22, 10, 4, 4}, {30, 10, 4, 4}}, "ζων"},
        {"no mark", {"ζ", "ω", "ν"}, {}, "ζων"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An alpha and an omicron after the word give the line's x-height.
        auto m = markedLetters({"α", "ο"}, {});
        auto word = markedLetters(c.read, {});
        if (c.lastBoxWide) {
            auto& symbols = word.label.front().symbols;
            // Needs at least two letters in the word. Only the engine's symbol is widened; the
            // glyphs keep the letters apart.
            symbols.back().box = symbols.back().box.united(symbols[symbols.size() - 2].box);
        }
        // Taken before the accent's box is added, so that the image keeps the stepped stroke.
        std::vector<PixelRect> ink = word.glyphs;
        ink.insert(ink.end(), c.marks.begin(), c.marks.end());
        PixelRect accent;
        for (const auto& r : c.marks) accent = accent.united(r);
        // A case without marks leaves the box empty, and an empty box must not go in as a glyph.
        if (!accent.empty()) word.glyphs.push_back(accent);
        // Moves the second word to x 70, 14 px past the end of the first at 56, where letters
        // within a word are 4 px apart.
        for (auto& s : m.label.front().symbols) s.box.x += 70;
        // The glyph is moved first and then copied, so the box list and the ink both get its new
        // place.
        for (auto& g : m.glyphs) g.x += 70, word.glyphs.push_back(g), ink.push_back(g);
        // The word was fitted before its symbols moved, so it has to be fitted again.
        m.label.front().fitToSymbols();
        word.label.push_back(m.label.front());
        const auto gray = testing::inkBlocks(130, 48, ink);
        AccentMarks::restoreTonos(word.label, word.glyphs, gray.get());
        EXPECT_EQ(word.label.front().text, c.expected);
    }
}

TEST(AccentMarksTest, ReadsAStressedIotaTakenForABracketEndingAWord) {
    struct Case {
        const char* name;
        const char* bracket;
        std::vector<PixelRect> marks;   // over the third letter's stem
        bool tall;                      // the stem reaches above the letters and below the line
        bool closedLater;               // a later word closes a bracket
        const char* expected;
    };
    // The usual stem is 20 px high, like the letters, with the stroke ending 2 px over it. The
    // tall one runs from y 12 to 46, past the letters at both ends, and stays a bracket even with
    // an acute above it.
    const Case cases[] = {
        {"a round bracket", "(", stroke(45, 10, 4, true), false, false, "ζεί…"},
        {"a square bracket", "[", stroke(45, 10, 4, true), false, false, "ζεί…"},
        {"no tonos", "(", {}, false, false, "ζε(…"},
        {"a stroke leaning left", "(", stroke(45, 10, 4, false), false, false, "ζε(…"},
        {"a bracket's height", "(", stroke(45, 2, 3, true), true, false, "ζε(…"},
        {"closed later", "(", stroke(45, 10, 4, true), false, true, "ζε(…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto word = markedLetters({"ζ", "ε", c.bracket, "\u2026"}, {});
        auto& symbols = word.label.front().symbols;
        // A narrow stem, then the ellipsis's three dots on the baseline.
        symbols[2].box = word.glyphs[2] = c.tall ? PixelRect{44, 12, 6, 34} : PixelRect{44, 20, 6, 20};
        symbols[3].box = word.glyphs[3] = {58, 34, 5, 6};
        word.glyphs.push_back({66, 34, 5, 6}), word.glyphs.push_back({74, 34, 5, 6});
        // Widened only in the symbol, to x 79, so that the one "…" covers the three dots; its
        // glyph stays the first dot alone, as the detector boxes each dot.
        symbols[3].box.width = 21;
        word.label.front().fitToSymbols();
        std::vector<PixelRect> ink = word.glyphs;
        ink.insert(ink.end(), c.marks.begin(), c.marks.end());
        PixelRect accent;
        for (const auto& r : c.marks) accent = accent.united(r);
        if (!accent.empty()) word.glyphs.push_back(accent);
        // An alpha and an omicron after the word give the line's x-height.
        auto m = markedLetters({"\u03B1", "\u03BF"}, {});
        for (auto& s : m.label.front().symbols) s.box.x += 100;
        for (auto& g : m.glyphs) g.x += 100, word.glyphs.push_back(g), ink.push_back(g);
        // Comes after the shift, so its x of 140 is already final, just past the "ο", which ends
        // at 136. It is added to the label alone, with no glyph or ink, so only the text can show
        // that the bracket is closed.
        if (c.closedLater) m.label.front().symbols.push_back({")", {140, 12, 6, 34}, 0.9f});
        m.label.front().fitToSymbols();
        word.label.push_back(m.label.front());
        const auto gray = testing::inkBlocks(160, 48, ink);
        AccentMarks::restoreTonos(word.label, word.glyphs, gray.get());
        EXPECT_EQ(word.label.front().text, c.expected);
    }
}

TEST(AccentMarksTest, TellsAccentedLettersAndTheSameLettersWithout) {
    EXPECT_EQ(AccentMarks::accentedLetters("Param\u00e8tres"), 1u);
    EXPECT_EQ(AccentMarks::accentedLetters("Parame\u0300tres"), 1u);  // decomposed
    // Two accented letters in two words, "ώ" and "ή": the count runs over the whole text, and the
    // final "ς" adds nothing.
    EXPECT_EQ(AccentMarks::accentedLetters("\u039a\u03b1\u03bb\u03ce\u03c2 \u03ae\u03c1\u03b8\u03b1\u03c4\u03b5"), 2u);
    EXPECT_EQ(AccentMarks::accentedLetters("Settings"), 0u);
    // Letters are compared with their accents set aside, but the number of letters and each base
    // letter must still agree: a missing "s" or an "o" for an "e" makes the texts differ.
    EXPECT_TRUE(AccentMarks::sameLetters("Parametres", "Param\u00e8tres"));
    EXPECT_FALSE(AccentMarks::sameLetters("Parametres", "Param\u00e8tre"));
    EXPECT_FALSE(AccentMarks::sameLetters("Parametres", "Parametros"));
}

// A capital drawn as blocks of ink at x 10..30, y 10..40 (a 30 px cap height), read with a tonos,
// then a plain "α" after it; the detector's boxes join touching blocks.
TEST(AccentMarksTest, DropsATonosWhereNoMarkStandsAtTheCapitalsUpperLeft) {
    const std::vector<PixelRect> sansEta = {{10, 10, 5, 30}, {25, 10, 5, 30}, {10, 23, 20, 4}};
    // The top left serif juts out 4 px left of the stem, towards where a tonos would stand, but
    // starts no higher than the capital itself at y 10.
    const std::vector<PixelRect> serifEta = {{12, 10, 5, 30}, {25, 10, 5, 30}, {12, 23, 18, 4}, {8, 10, 12, 3},
                                             {22, 10, 11, 3}, {8, 37, 12, 3},  {22, 37, 11, 3}};
    const std::vector<PixelRect> epsilon = {{12, 10, 5, 30}, {12, 10, 18, 4}, {12, 23, 14, 4}, {12, 36, 18, 4}};
    auto with = [](std::vector<PixelRect> marks, const std::vector<PixelRect>& more) {
        marks.insert(marks.end(), more.begin(), more.end());
        return marks;
    };
    struct Case {
        const char* name;
        const char* read;
        std::vector<PixelRect> ink;
        std::vector<PixelRect> glyphs;
        const char* expected;
    };
    const PixelRect alpha{40, 18, 16, 22};
    // The tonos apart spans x 2 to 7 and y 6 to 15, leaving 3 px of ground before the eta at 10.
    // Over the epsilon it reaches x 12, where the stem begins, so the two are one piece of ink in
    // one box, and the tonos shows only as ink up and left of the letter.
    const Case cases[] = {
        {"no tonos over a sans eta", "\u0389", sansEta, {{10, 10, 20, 30}, alpha}, "\u0397"},
        {"no tonos over a serif eta", "\u0389", serifEta, {{8, 10, 25, 30}, alpha}, "\u0397"},
        {"tonos apart", "\u0389", with(sansEta, {{2, 6, 5, 9}}), {{2, 6, 5, 9}, {10, 10, 20, 30}, alpha}, "\u0389"},
        {"tonos apart, the detector's box over both", "\u0389", with(sansEta, {{2, 6, 5, 9}}), {{2, 6, 28, 34}, alpha},
         "\u0389"},
        {"tonos run into the top bar", "\u0388", with(epsilon, {{3, 6, 9, 8}}), {{3, 6, 27, 34}, alpha}, "\u0388"},
        {"no tonos over an epsilon", "\u0388", epsilon, {{12, 10, 18, 30}, alpha}, "\u0395"},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> ink = c.ink;
        ink.push_back(alpha);
        const auto gray = testing::inkBlocks(64, 48, ink);
        RecognizedWord w;
        // The engine's box is the same in all the cases, tonos or not, so it gives no hint; the
        // answer has to come from the glyphs and the ink.
        w.symbols = {{c.read, {8, 8, 24, 33}, 0.9f}, {"\u03b1", alpha, 0.9f}};
        w.fitToSymbols();
        std::vector<RecognizedWord> label{w};
        AccentMarks::dropUnseenTonos(label, c.glyphs, gray.get());
        EXPECT_EQ(label[0].text, std::string(c.expected) + "\u03b1") << c.name;
    }
}

TEST(AccentMarksTest, DropsTheTonosOfAnOpeningCapitalWhereALaterLetterHoldsOneAndTheWordIsKnownSo) {
    // "Υγεία", known in small letters, and an enclitic's stress on "Όνομά", known as read.
    const std::set<std::string> known = {"\u03c5\u03b3\u03b5\u03af\u03b1", "\u038c\u03bd\u03bf\u03bc\u03ac",
                                         "\u039f\u03bd\u03bf\u03bc\u03ac"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    struct Case {
        const char* name;
        const char* read;
        const char* expected;
    };
    // "Ύγεία" is not known as read, but without its first tonos it is "Υγεία", known as "υγεία".
    // In the last case neither form is known, so the reading is kept.
    const Case cases[] = {
        {"a second tonos", "\u038e\u03b3\u03b5\u03af\u03b1", "\u03a5\u03b3\u03b5\u03af\u03b1"},
        {"a word known with both", "\u038c\u03bd\u03bf\u03bc\u03ac", "\u038c\u03bd\u03bf\u03bc\u03ac"},
        {"unknown either way", "\u038e\u03b3\u03b5\u03ad\u03b1", "\u038e\u03b3\u03b5\u03ad\u03b1"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{testing::spelledWord(c.read, 10)};
        // Gets no glyphs or image: the choice rests on the letters and the dictionary alone.
        AccentMarks::dropSecondTonos(label, isWord);
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
