#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiGlyphShapes.h"

namespace kelvora {
namespace {

// Letters 30 px tall from y = 40: tho thahan with sara ii over it, then no nu.
const PixelRect thoInk{20, 40, 20, 30}, iiInk{22, 30, 16, 8}, noInk{50, 40, 20, 30};

RecognizedWord thaiWord(const std::vector<std::pair<std::string, PixelRect>>& symbols) {
    RecognizedWord w;
    for (const auto& [text, box] : symbols) w.symbols.push_back({text, box, 0.95f}), w.box = w.box.united(box);
    w.rejoinText();
    return w;
}

TEST(ThaiGlyphShapesTest, FindsMarksStackedAboveTheLetters) {
    const auto above = ThaiGlyphShapes::marksAbove({thoInk, iiInk, {34, 20, 3, 8}, noInk, {52, 60, 4, 4}});
    EXPECT_DOUBLE_EQ(above.letterHeight, 30);
    EXPECT_DOUBLE_EQ(above.topLine, 40);
    // The vowel and the tone mark are above the line; a speck inside a letter is not.
    ASSERT_EQ(above.marks.size(), 2u);
    ASSERT_EQ(above.stacked.size(), 1u);
    EXPECT_EQ(above.stacked[0].first, iiInk);
    EXPECT_EQ(above.stacked[0].second, (PixelRect{34, 20, 3, 8}));
    EXPECT_TRUE(ThaiGlyphShapes::marksAbove({}).marks.empty());
}

} // namespace
} // namespace kelvora

namespace kelvora {
namespace {

TEST(ThaiGlyphShapesTest, CountsTheLettersThatStandOnTheLine) {
    struct Case {
        const char* text;
        int letters;
    };
    const Case cases[] = {
        // เ ป ด ต ำ แ(two strokes) ห น ง; the marks above count none.
        {"\u0E40\u0E1B\u0E34\u0E14\u0E15\u0E33\u0E41\u0E2B\u0E19\u0E48\u0E07", 10},
        {"\u0E02\u0E13\u0E30", 2},                                                      // sara a's dots count none
        {"\u201CNotes\u201D \u0E15\u0E49\u0E2D\u0E07", 8},                              // Latin letters count, quotes none
        {"\u0E2D\u0E31\u0E1B\u0E40\u0E14\u0E15 5", 6},
        {"", 0},
    };
    for (const auto& c : cases) {
        RecognizedWord w;
        w.text = c.text;
        EXPECT_EQ(ThaiGlyphShapes::lettersOnTheLine({w}), c.letters) << c.text;
    }
}

TEST(ThaiGlyphShapesTest, MarksTheInkOfTheWordsEitherSideOfAPhraseSpace) {
    // Letters 30 px tall, 4 px apart inside a phrase and 16 px apart between "ตัว" and "และ".
    const std::vector<PixelRect> glyphs = {{0, 20, 20, 30}, {24, 20, 20, 30}, {60, 20, 20, 30}, {84, 20, 20, 30}};
    auto word = [](const std::string& text, const PixelRect& box, int inkLeft = 0, int inkRight = 0) {
        RecognizedWord w;
        w.text = text;
        w.box = box;
        w.inkLeft = inkLeft, w.inkRight = inkRight;
        return w;
    };
    const std::string tua = "\u0E15\u0E31\u0E27", lae = "\u0E41\u0E25\u0E30";
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<std::pair<int, int>> ink;  // each word's ink after, left to right
    };
    const std::vector<Case> cases = {
        // The engine's boxes stray a letter off; the gap still parts the words either side of it.
        {"phrase space", {word(tua, {0, 20, 50, 30}), word(lae, {52, 20, 52, 30})}, {{0, 44}, {60, 104}}},
        // Ink the boxes missed closes up where the line shows no space.
        {"letters of a word", {word(tua, {0, 20, 20, 30}, 0, 16), word(tua, {24, 20, 20, 30}, 24, 44)}, {{0, 24}, {24, 44}}},
        // A Latin word before keeps its own spacing; a number, or a code after, stands a phrase space off.
        {"Latin beside", {word("Notes", {0, 20, 50, 30}), word(lae, {52, 20, 52, 30})}, {{0, 0}, {0, 0}}},
        {"number after", {word(tua, {0, 20, 50, 30}), word("14C", {52, 20, 52, 30})}, {{0, 44}, {60, 104}}},
        {"number before", {word("14", {0, 20, 50, 30}), word(lae, {52, 20, 52, 30})}, {{0, 44}, {60, 104}}},
        {"Latin code after", {word(tua, {0, 20, 50, 30}), word("TG", {52, 20, 52, 30})}, {{0, 44}, {60, 104}}},
        // A letter boxed inside the space, over no ink, ends the phrase before it.
        {"letter in the space",
         {word(tua, {0, 20, 44, 30}, 0, 44), word("\u0E07", {46, 20, 12, 30}), word("14C", {60, 20, 44, 30}, 60, 104)},
         {{0, 44}, {43, 44}, {60, 104}}},
        // A letter boxed onto the figure after it goes back to end at the space before the figure.
        {"letter boxed over the figure",
         {word(tua, {0, 20, 20, 30}, 0, 20), word("\u0E2D", {46, 20, 20, 30}, 60, 104), word("14C", {60, 20, 44, 30}, 60, 104)},
         {{0, 24}, {24, 44}, {60, 104}}},
    };
    for (auto c : cases) {
        ThaiGlyphShapes::markPhraseSpaces(c.words, glyphs, 30);
        for (std::size_t k = 0; k < c.words.size(); ++k) {
            EXPECT_EQ(c.words[k].inkLeft, c.ink[k].first) << c.name << " " << k;
            EXPECT_EQ(c.words[k].inkRight, c.ink[k].second) << c.name << " " << k;
        }
    }
}

TEST(ThaiGlyphShapesTest, CountsThePiecesOfInkOnTheLineNotTheMarksAboveOrBelow) {
    const std::vector<PixelRect> pieces = {
        {0, 20, 20, 24},   // a letter
        {24, 12, 20, 32},  // a letter whose stroke rises above the others (ป)
        {30, 8, 10, 8},    // a tone mark
        {48, 20, 20, 24},  // a letter
        {50, 46, 12, 8},   // a vowel under it
        {80, 20, 20, 24},  // a letter past the span
    };
    EXPECT_EQ(ThaiGlyphShapes::piecesOnTheLine(pieces, {0, 10, 72, 40}), 3);
    EXPECT_EQ(ThaiGlyphShapes::piecesOnTheLine({}, {0, 10, 72, 40}), 0);
}

TEST(ThaiGlyphShapesTest, EndsALabelWithTheStopTheInkShowsAfterIt) {
    // Letters 30 px tall standing on y = 50: ko kai and mo ma.
    const PixelRect ko{0, 20, 20, 30}, mo{24, 20, 20, 30};
    const std::string komo = "\u0E01\u0E21";
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        std::vector<std::pair<std::string, PixelRect>> read;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"dot on the line", {ko, mo, {48, 44, 6, 6}}, {{"\u0E01", ko}, {"\u0E21", mo}}, komo + "."},
        {"stop read already", {ko, mo, {48, 44, 6, 6}}, {{"\u0E01", ko}, {"\u0E21", mo}, {".", {48, 44, 6, 6}}}, komo + "."},
        {"mark above the line", {ko, mo, {48, 20, 6, 6}}, {{"\u0E01", ko}, {"\u0E21", mo}}, komo},
        {"dot a word space off", {ko, mo, {70, 44, 6, 6}}, {{"\u0E01", ko}, {"\u0E21", mo}}, komo},
        {"after a Latin word", {{0, 20, 20, 30}, {24, 20, 20, 30}, {48, 44, 6, 6}}, {{"a", ko}, {"b", mo}}, "ab"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{thaiWord(c.read)};
        ThaiGlyphShapes::restoreFinalStop(label, c.glyphs);
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora

namespace kelvora {
namespace {

// Digits 30 px tall from y = 40, the sign's box before them; boxes measured from read screens.
TEST(ThaiGlyphShapesTest, TellsTheBahtSignFromAnEightOrALatinBByItsStroke) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, PixelRect>> symbols;
        bool expected;
    };
    const PixelRect two{30, 40, 20, 30}, zero{52, 40, 20, 30};
    // An 8 is the sign where its stroke shows.
    const Case eights[] = {
        {"reaching over the digits", {{"8", {5, 36, 20, 34}}, {"2", two}, {"0", zero}}, true},
        {"through both, a little", {{"8", {5, 39, 20, 33}}, {"2", two}}, true},
        {"a real 8", {{"8", {5, 40, 20, 30}}, {"2", two}}, false},
        {"reaching only below", {{"8", {5, 40, 20, 33}}, {"2", two}}, false},
        {"small type, a pixel over the top", {{"8", {5, 39, 11, 17}}, {"0", {17, 40, 12, 16}}}, false},
        {"no digits after it", {{"8", {5, 36, 20, 34}}}, false},
    };
    for (const auto& c : eights) EXPECT_EQ(ThaiGlyphShapes::bahtStrokeShows(thaiWord(c.symbols).symbols, 0), c.expected) << c.name;
    // A B is a Latin letter where its box keeps within the digits' band.
    const Case bs[] = {
        {"as tall as the digits", {{"B", {5, 40, 20, 30}}, {"2", two}}, true},
        {"a pixel short at the top", {{"B", {5, 41, 20, 29}}, {"2", two}}, true},
        {"the sign, over the digits", {{"B", {5, 33, 20, 36}}, {"2", two}, {".", {52, 66, 4, 4}}, {"0", zero}}, false},
        {"the sign, below them in a serif face", {{"B", {5, 40, 20, 34}}, {"2", two}}, false},
        {"the sign, through both a little", {{"B", {5, 38, 20, 34}}, {"2", two}}, false},
        {"the sign, its zeros read as O", {{"B", {5, 36, 20, 34}}, {"O", two}}, false},
        {"no digits after it", {{"B", {5, 40, 20, 30}}}, false},
    };
    for (const auto& c : bs) EXPECT_EQ(ThaiGlyphShapes::standsInDigitsBand(thaiWord(c.symbols).symbols, 0), c.expected) << c.name;
}

} // namespace
} // namespace kelvora

namespace kelvora {
namespace {

// A mark ('#' ink) drawn from column `left` and row `top` on.
void drawMark(Pix* pix, const std::vector<std::string>& mark, int left, int top = 27) {
    for (std::size_t r = 0; r < mark.size(); ++r)
        for (std::size_t c = 0; c < mark[r].size(); ++c)
            if (mark[r][c] == '#') pixSetPixel(pix, left + static_cast<int>(c), top + static_cast<int>(r), 30);
}

// Three letters 30 px tall from y = 40 ('#' blocks of ink), the first maybe with its right stem
// drawn up past the others' tops, and a mark 10 rows tall above it ('#' ink, 22 columns).
PixPtr thaiLine(const std::vector<std::string>& mark, int stemRise) {
    std::vector<PixelRect> ink = {{10, 40, 20, 30}, {34, 40, 20, 30}, {58, 40, 20, 30}};
    if (stemRise > 0) ink.push_back({26, 40 - stemRise, 4, stemRise});
    PixPtr pix = testing::inkBlocks(100, 90, ink);
    drawMark(pix.get(), mark, 9);
    return pix;
}

// Mai han-akat: a loop at its left, the stroke rising to its right end.
const std::vector<std::string> hook = {
    "..................####", "................######", "..............######..", ".............#####....",
    "####.......#####......", "#..##....#####........", "#..###..#####.........", "##..########..........",
    ".##########...........", "..#######.............",
};
// Sara i: an arc whose right end comes down again.
const std::vector<std::string> arc = {
    "......##########......", "...################...", "..#####........#####..", ".####............####.",
    "####..............####", "###................###", "###................###", "###................###",
    "###................###", "###................###",
};
// The same two at a caption's size, six rows tall.
const std::vector<std::string> smallHook = {
    ".###............", "##.##.......###.", "#...#......####.", "##.##....#####..", ".#############..", "..##########....",
};
const std::vector<std::string> smallArc = {
    "...########.....", ".############...", "###........###..", "###.........###.", "################", "################",
};
// The hook at seven rows, in a looped face: its head closed at the left.
const std::vector<std::string> smallLoopedHook = {
    ".####...........", "######.......##.", "##..##......###.", "##..##.....####.", "##############..",
    ".############...", "..#########.....",
};
// Sara ue: the arc with a circle closing at its right, the stroke under it ending short.
const std::vector<std::string> circled = {
    "................#####.", "...............#.....#", ".......#######.#.....#", "....###########.#####.",
    "..####.........###....", ".###.............##...", "###...............#...", "##................#...",
    "##................#...", "##................#...",
};

// Sara ii: the arc with a stroke up its right end, its top apart from the arc's crown.
const std::vector<std::string> stroked = [] {
    auto rows = arc;
    for (auto& row : rows) row.replace(row.size() - 3, 3, "###");
    return rows;
}();
// A loopless face's sara i, a level bar as tall as its ends.
const std::vector<std::string> levelBar = {
    "......################", "...###################", "######################", "######################",
    "######################", "######################",
};
// A loopless face's mai han-akat: a level stroke with a head standing up at its left end.
const std::vector<std::string> headedBar = {
    ".###..................", "####..................", "####..................", "#####.................",
    "######################", "######################", "..####################",
};

// A hook as tall as a tone mark, not twice as wide as tall: no mai han-akat.
const std::vector<std::string> uprightHook = {
    "...........####", "..........#####", ".........####..", "........####...", "####...####....",
    "#..##.####.....", "#..######......", "##..####.......", ".######........", "..####.........",
};

TEST(ThaiGlyphShapesTest, ReadsTheVowelsOverTheLineAndTheTallStemsFromTheirInk) {
    const std::string bo = "\u0E1A", po = "\u0E1B", pho = "\u0E1E", fo = "\u0E1F", no = "\u0E19";
    const std::string hanAkat = "\u0E31", sarai = "\u0E34", saraii = "\u0E35", saraue = "\u0E36", maiTri = "\u0E4A";
    struct Case {
        const char* name;
        std::vector<std::string> mark;
        int stemRise;
        std::string consonant, vowel;  // as read; no consonant: the vowel read with its letter
        std::string expected;
        int vowelX = 12;  // where the engine boxed the vowel
    };
    const std::vector<Case> cases = {
        {"a hook read as sara i", hook, 0, no, sarai, no + hanAkat + no},
        {"a hook read as sara ue", hook, 0, no, saraue + "\u0E49", no + hanAkat + "\u0E49" + no},
        // No mark's ink under the box: the vowel over the letter it follows is its own.
        {"a hook boxed over the next letter", hook, 0, no, sarai, no + hanAkat + no, 40},
        {"an arc boxed over the next letter", arc, 0, no, sarai, no + sarai + no, 40},
        {"an arc", arc, 0, no, sarai, no + sarai + no},
        {"a small hook read as sara i", smallHook, 0, no, sarai, no + hanAkat + no},
        {"a small arc", smallArc, 0, no, sarai, no + sarai + no},
        // Sara ue's circle, too small to close, rises at the right as the hook does.
        {"a small hook read as sara ue", smallHook, 0, no, saraue, no + saraue + no},
        {"a looped hook of seven rows read as sara ue", smallLoopedHook, 0, no, saraue, no + hanAkat + no},
        {"a circle closing at the right", circled, 0, no, saraue, no + saraue + no},
        {"a hook read as mai tri", hook, 0, no, maiTri, no + hanAkat + no},
        {"a hook read as mai tri with its letter", hook, 0, "", no + maiTri, no + hanAkat + no},
        {"an arc read as mai tri", arc, 0, no, maiTri, no + maiTri + no},
        {"an upright hook read as mai tri", uprightHook, 0, no, maiTri, no + maiTri + no},
        {"a stroke up the arc's right read as sara i", stroked, 0, no, sarai, no + saraii + no},
        {"a level bar", levelBar, 0, no, sarai, no + sarai + no},
        {"a level stroke headed at its left read as sara i", headedBar, 0, no, sarai, no + hanAkat + no},
        {"a stem rising past the tops", arc, 12, bo, sarai, po + sarai + no},
        {"a stem rising, under no mark", {}, 12, pho, "", fo + no},
        {"a stem level with the tops", {}, 0, bo, "", bo + no},
        {"a tall stem read stays", {}, 0, po, "", po + no},
    };
    for (const auto& c : cases) {
        const PixPtr gray = thaiLine(c.mark, c.stemRise);
        std::vector<std::pair<std::string, PixelRect>> symbols;
        if (!c.consonant.empty()) symbols.push_back({c.consonant, {10, 40, 20, 30}});
        if (!c.vowel.empty()) symbols.push_back({c.vowel, c.consonant.empty() ? PixelRect{10, 27, 20, 43} : PixelRect{c.vowelX, 27, 20, 10}});
        symbols.push_back({no, {34, 40, 20, 30}});
        std::vector<RecognizedWord> words{thaiWord(symbols)};
        ThaiGlyphShapes::readFromInk(words, gray.get());
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
    // The hook drawn alike over the third letter too, read there as mai tho: a tone's ink, and
    // mai tri stays for the tone stage to weigh against it.
    {
        const PixPtr gray = thaiLine(hook, 0);
        drawMark(gray.get(), hook, 57);
        std::vector<RecognizedWord> copied{thaiWord({{no, {10, 40, 20, 30}}, {maiTri, {12, 27, 20, 10}}, {no, {34, 40, 20, 30}},
                                                     {no, {58, 40, 20, 30}}, {"\u0E49", {60, 27, 20, 10}}})};
        ThaiGlyphShapes::readFromInk(copied, gray.get());
        EXPECT_EQ(copied[0].text, no + maiTri + no + no + "\u0E49");
    }
    // No screenshot, nothing to read from.
    std::vector<RecognizedWord> words{thaiWord({{no, {10, 40, 20, 30}}, {sarai, {12, 27, 20, 10}}})};
    ThaiGlyphShapes::readFromInk(words, nullptr);
    EXPECT_EQ(words[0].text, no + sarai);
}

// The line model now and then leaves mai han-akat out ("รับ" as "รบ"), or a light face's thin
// sara i: a consonant read bare under such a mark of its own takes it, where the ink holds more
// marks over the line than were read.
TEST(ThaiGlyphShapesTest, PutsBackTheVowelTheLineLeftOutOverABareConsonant) {
    const std::string no = "\u0E19", hanAkat = "\u0E31", sarai = "\u0E34";
    struct Case {
        const char* name;
        std::vector<std::string> mark;
        std::vector<std::pair<std::string, PixelRect>> read;
        std::string expected;
    };
    const PixelRect first{10, 40, 20, 30}, second{34, 40, 20, 30}, third{58, 40, 20, 30};
    const std::vector<Case> cases = {
        {"a hook", hook, {{no, first}, {no, second}, {no, third}}, no + hanAkat + no + no},
        {"a hook at a caption's size", smallHook, {{no, first}, {no, second}, {no, third}}, no + hanAkat + no + no},
        {"a level stroke headed at its left", headedBar, {{no, first}, {no, second}, {no, third}}, no + hanAkat + no + no},
        {"an arc", arc, {{no, first}, {no, second}, {no, third}}, no + no + no},
        {"a level bar", levelBar, {{no, first}, {no, second}, {no, third}}, no + no + no},
        // A light face's small sara i: a bar too thin to show a head or a stroke up its end.
        {"a thin level bar", {"", "", "", "", "", "", "", "....##################", "######################", "##################...."},
         {{no, first}, {no, second}, {no, third}}, no + sarai + no + no},
        {"a short thin stroke", {"", "", "", "", "", "", "", "", "######", "######"}, {{no, first}, {no, second}, {no, third}}, no + no + no},
        {"an upright hook", uprightHook, {{no, first}, {no, second}, {no, third}}, no + no + no},
        // Its mark read over another letter: every mark the ink holds is read.
        {"a hook read elsewhere", hook, {{no, first}, {no, second}, {sarai, {36, 27, 20, 10}}, {no, third}}, no + no + sarai + no},
        // A letter short: which piece is whose cannot be told.
        {"a letter unread", hook, {{no, first}, {no, third}}, no + no},
    };
    for (const auto& c : cases) {
        const PixPtr gray = thaiLine(c.mark, 0);
        std::vector<RecognizedWord> words{thaiWord(c.read)};
        ThaiGlyphShapes::readFromInk(words, gray.get());
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
    // A hook of the line above, far over the tops, in the words' tall boxes: no mark of these letters.
    const PixPtr gray = thaiLine({}, 0);
    drawMark(gray.get(), hook, 9, 8);
    std::vector<RecognizedWord> words{thaiWord({{no, {10, 10, 20, 60}}, {no, {34, 10, 20, 60}}, {no, {58, 10, 20, 60}}})};
    ThaiGlyphShapes::readFromInk(words, gray.get());
    EXPECT_EQ(words[0].text, no + no + no);
}

// After the dictionary stage the vowels over the line it no longer reads as the engine did are
// read from their ink again, and nothing else: the stems it weighed stay as it left them, and so
// does a vowel it put back as the engine read it.
TEST(ThaiGlyphShapesTest, ReadsTheVowelsTheDictionarySwappedFromTheirInkAgain) {
    const std::string bo = "\u0E1A", po = "\u0E1B", no = "\u0E19", hanAkat = "\u0E31", sarai = "\u0E34";
    // The hook over the first letter, the second's stem drawn up past the tops.
    const PixPtr gray = testing::inkBlocks(100, 90, {{10, 40, 20, 30}, {34, 40, 20, 30}, {58, 40, 20, 30}, {50, 28, 4, 12}});
    drawMark(gray.get(), hook, 9);
    const auto line = [&](const std::string& vowel) {
        return std::vector<RecognizedWord>{
            thaiWord({{no, {10, 40, 20, 30}}, {vowel, {12, 27, 20, 10}}, {bo, {34, 40, 20, 30}}, {no, {58, 40, 20, 30}}})};
    };
    struct Case {
        const char* name;
        std::string engineRead;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the hook swapped for sara i", hanAkat, no + hanAkat + bo + no},
        {"sara i as the engine read it", sarai, no + sarai + bo + no},
    };
    for (const auto& c : cases) {
        auto words = line(sarai);
        ThaiGlyphShapes::readVowelsFromInk(words, gray.get(), line(c.engineRead));
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
    // Read from the ink whole, the stem rises past the tops too.
    auto all = line(sarai);
    ThaiGlyphShapes::readFromInk(all, gray.get());
    EXPECT_EQ(all[0].text, no + hanAkat + po + no);
}

// A loopless face runs sara i into the top of po pla's stem, and the line model reads mai
// han-akat there, or a rare tone mark: the letter's piece carries the vowel's level bar.
TEST(ThaiGlyphShapesTest, ReadsSaraIRunIntoATallStemFromItsLevelBar) {
    const std::string po = "\u0E1B", no = "\u0E19", hanAkat = "\u0E31", sarai = "\u0E34", maiChattawa = "\u0E4B";
    // A level bar over the letter from column 12, four rows from row 27, into the stem's top.
    const std::vector<std::string> bar(4, "...############################");
    // Mai han-akat's head standing up at the bar's left end.
    const std::vector<std::string> headed = {"...####", "...####", "...####", "...####", "...############################",
                                             "...############################", "...############################"};
    // A looped face's hook, its head curled into a loop at the bar's left.
    const std::vector<std::string> looped = {"...############################", "...#..#########################",
                                             "...#..#########################", "...############################"};
    // The bar short of the stem: a mark of its own.
    const std::vector<std::string> apart(4, "#########################");
    struct Case {
        const char* name;
        std::vector<std::string> mark;
        std::string read, expected;
    };
    const std::vector<Case> cases = {
        {"a level bar read as mai han-akat", bar, hanAkat, po + sarai + no},
        {"a level bar read as mai chattawa", bar, maiChattawa, po + sarai + no},
        {"a head standing up at its left", headed, hanAkat, po + hanAkat + no},
        {"a loop at its left", looped, hanAkat, po + hanAkat + no},
        {"a mark of its own", apart, hanAkat, po + hanAkat + no},
    };
    for (const auto& c : cases) {
        // Po pla: two stems and a foot, the right stem drawn up past the next letter's top.
        const PixPtr gray = testing::inkBlocks(100, 90, {{10, 40, 4, 30}, {36, 26, 4, 44}, {10, 66, 30, 4}, {44, 40, 20, 30}});
        drawMark(gray.get(), c.mark, 9);
        std::vector<RecognizedWord> words{thaiWord({{po, {10, 26, 30, 44}}, {c.read, {12, 27, 28, 10}}, {no, {44, 40, 20, 30}}})};
        ThaiGlyphShapes::readFromInk(words, gray.get());
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

// Bo baimai read as po pla: the letter's own piece, placed by the letters before it, tells by
// its stem whether it rises past the other Thai letters' tops (not the taller figures beside them).
TEST(ThaiGlyphShapesTest, ReadsATallStemAsShortWhereItsInkEndsLevelWithTheLetters) {
    const std::string bo = "\u0E1A", po = "\u0E1B", no = "\u0E19", sarai = "\u0E34";
    struct Case {
        const char* name;
        std::vector<PixelRect> extraInk;  // beside three letters 30 px tall from y = 40
        bool vowel, figures;              // sara i read and drawn over the first; figures read after
        std::string expected;
    };
    const PixelRect tallStem{26, 28, 4, 12}, stemTip{26, 38, 4, 1};
    const std::vector<PixelRect> figureInk = {{100, 28, 20, 42}, {124, 28, 20, 42}};
    const std::vector<Case> cases = {
        {"level with the tops", {}, false, false, bo + no + no},
        {"level, under a vowel", {}, true, false, bo + sarai + no + no},
        {"rising past the tops", {tallStem}, false, false, po + no + no},
        {"rising, beside figures as tall", {tallStem, figureInk[0], figureInk[1]}, false, true, po + no + no + " 12"},
        {"level, its tip a scrap apart", {stemTip}, false, false, po + no + no},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> ink = {{10, 40, 20, 30}, {34, 40, 20, 30}, {58, 40, 20, 30}};
        ink.insert(ink.end(), c.extraInk.begin(), c.extraInk.end());
        const PixPtr gray = testing::inkBlocks(160, 90, ink);
        std::vector<std::pair<std::string, PixelRect>> symbols{{po, {10, 40, 20, 30}}};
        if (c.vowel) {
            drawMark(gray.get(), arc, 9);
            symbols.push_back({sarai, {12, 27, 20, 10}});
        }
        symbols.push_back({no, {34, 40, 20, 30}});
        symbols.push_back({no, {58, 40, 20, 30}});
        std::vector<RecognizedWord> words{thaiWord(symbols)};
        if (c.figures) words.push_back(thaiWord({{"1", figureInk[0]}, {"2", figureInk[1]}}));
        ThaiGlyphShapes::readFromInk(words, gray.get());
        EXPECT_EQ(words[0].text + (c.figures ? " " + words[1].text : ""), c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
