#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/MiddleDots.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora::middle_dots_test {
namespace {

// A word of one symbol per code point, each with its box.
RecognizedWord word(const std::string& text, const std::vector<PixelRect>& symbols) {
    RecognizedWord w;
    w.confidence = 0.9f;
    for (std::size_t i = 0, at = 0, n = 0; i < text.size(); i = at, ++n) {
        at = i + 1;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        w.symbols.push_back({text.substr(i, at - i), symbols[n], 0.9f});
    }
    w.fitToSymbols();
    return w;
}

using testing::operator+;

// Words as read, the ink drawn, and the label mended.
struct DotCase {
    const char* name;
    std::vector<RecognizedWord> words;
    std::vector<PixelRect> ink;
    const char* expected;
};

void expectMended(const std::vector<DotCase>& cases, int width,
                  void (*mendWith)(std::vector<RecognizedWord>&, Pix*) = MiddleDots::mend) {
    for (const auto& c : cases) {
        auto words = c.words;
        const PixPtr gray = testing::inkBlocks(width, 60, c.ink);
        mendWith(words, gray.get());
        EXPECT_EQ(testing::labelText(words, "|"), c.expected) << c.name;
    }
}

// Two figures "14" and "83" read as two words, their digits 30 px tall (rows 10 to 40) and 18
// wide, 2 px apart, from `first` and `second`: the digits' ink and the words.
struct TwoFigures {
    std::vector<PixelRect> digits;
    std::vector<RecognizedWord> read;
};

TwoFigures twoFigures(int first, int second) {
    const PixelRect d1{first, 10, 18, 30}, d2{first + 20, 10, 18, 30}, d3{second, 10, 18, 30}, d4{second + 20, 10, 18, 30};
    return {{d1, d2, d3, d4}, {word("14", {d1, d2}), word("83", {d3, d4})}};
}

// Digits and capitals 30 px tall (rows 10 to 40), 18 wide, drawn as solid blocks; a middle dot
// is a 6 px square halfway up.
TEST(MiddleDotsTest, TellsAMiddleDotFromWhatWasReadOverIt) {
    const PixelRect d1{0, 10, 18, 30}, d2{20, 10, 18, 30}, d3{70, 10, 18, 30}, d4{90, 10, 18, 30};
    const std::vector<PixelRect> digits = {d1, d2, d3, d4};
    const PixelRect dot{50, 22, 6, 6};
    // A degree sign: a hollow ring at the top of the digits.
    const std::vector<PixelRect> ring = {{44, 10, 8, 2}, {44, 16, 8, 2}, {44, 10, 2, 8}, {50, 10, 2, 8}};
    const std::vector<DotCase> cases = {
        {"degree sign read on a spaced dot", {word("14\u00B0", {d1, d2, {50, 23, 5, 5}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{dot}, "14|\u00B7|83"},
        {"plus read on a dot", {word("14", {d1, d2}), word("+", {{47, 20, 12, 12}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{dot}, "14|\u00B7|83"},
        {"dot read twice, as a colon beside it", {word("14:", {d1, d2, {42, 20, 5, 10}}), word("\u00B7", {dot}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{dot}, "14|\u00B7|83"},
        {"Han stop read on a dot", {word("14\u3002", {d1, d2, {46, 18, 14, 14}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{dot}, "14|\u00B7|83"},
        {"dot set tight between letters stays in the word",
         {word("AB;C", {d1, d2, {39, 22, 5, 9}, {46, 10, 18, 30}})}, {d1, d2, {40, 22, 5, 5}, {46, 10, 18, 30}}, "AB\u00B7C"},
        {"dot read as one keeps its word", {word("AB\u00B7C", {d1, d2, {46, 22, 6, 6}, {60, 10, 18, 30}})},
         {d1, d2, {46, 22, 6, 6}, {60, 10, 18, 30}}, "AB\u00B7C"},
        {"dot read as one, spaced on one side only", {word("14\u00B7", {d1, d2, dot}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{dot}, "14|\u00B7|83"},
        {"dot read as one, spaced before only", {word("14", {d1, d2}), word("\u00B783", {dot, d3, d4})},
         digits + std::vector<PixelRect>{dot}, "14|\u00B7|83"},
        {"dot read as one, tight on its unspaced side", {word("14\u00B7", {d1, d2, {40, 22, 6, 6}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{{40, 22, 6, 6}}, "14\u00B7|83"},
        {"hyphen read on a spaced dot", {word("14", {d1, d2}), word("-", {{46, 23, 12, 4}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{dot}, "14|\u00B7|83"},
        {"guillemet read on a spaced dot", {word("14", {d1, d2}), word("\u00BB", {{46, 20, 12, 12}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{dot}, "14|\u00B7|83"},
        {"opening guillemet read on a spaced dot", {word("14", {d1, d2}), word("\u00AB", {{46, 20, 12, 12}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{dot}, "14|\u00B7|83"},
        {"guillemet's two strokes stay", {word("14", {d1, d2}), word("\u00AB", {{46, 20, 12, 12}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{{46, 20, 4, 12}, {53, 20, 4, 12}}, "14|\u00AB|83"},
        // A light face's dot keeps a few pixels past the threshold, a pixel off round.
        {"hyphen read on a faint dot", {word("14", {d1, d2}), word("-", {{48, 23, 8, 4}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{{52, 23, 2, 4}}, "14|\u00B7|83"},
        {"hyphen of a light face stays", {word("14", {d1, d2}), word("-", {{48, 23, 8, 4}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{{48, 24, 8, 2}}, "14|-|83"},
        {"spaced hyphen stays", {word("14", {d1, d2}), word("-", {{46, 23, 14, 4}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{{46, 23, 14, 4}}, "14|-|83"},
        {"hyphen opening the label stays", {word("-", {{0, 23, 12, 4}}), word("83", {d3, d4})},
         std::vector<PixelRect>{{3, 22, 6, 6}, d3, d4}, "-|83"},
        {"degree sign stays", {word("14\u00B0", {d1, d2, {44, 10, 8, 8}}), word("83", {d3, d4})}, digits + ring,
         "14\u00B0|83"},
        {"colon stays", {word("14:83", {d1, d2, {50, 14, 6, 22}, d3, d4})},
         digits + std::vector<PixelRect>{{50, 14, 6, 6}, {50, 30, 6, 6}}, "14:83"},
        {"plus stays", {word("14", {d1, d2}), word("+", {{45, 16, 16, 16}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{{45, 22, 16, 4}, {51, 16, 4, 16}}, "14|+|83"},
        {"full stop on the baseline stays", {word("14.", {d1, d2, {44, 34, 6, 6}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{{44, 34, 6, 6}}, "14.|83"},
    };
    expectMended(cases, 140);
}

// A dot the engine left out at the label's end, where the line breaks after it; one that parts
// this label from the next is no part of it.
TEST(MiddleDotsTest, RestoresADotLeftOutAtTheLabelsEnd) {
    const auto [digits, read] = twoFigures(50, 120);
    const std::vector<DotCase> cases = {
        {"after the last glyph", read, digits + std::vector<PixelRect>{{168, 22, 6, 6}}, "14|83|\u00B7"},
        {"before the first glyph", read, digits + std::vector<PixelRect>{{34, 22, 6, 6}}, "\u00B7|14|83"},
        {"between this label and the next", read, digits + std::vector<PixelRect>{{168, 22, 6, 6}, {184, 10, 18, 30}}, "14|83"},
        {"full stop after the last glyph", read, digits + std::vector<PixelRect>{{168, 34, 6, 6}}, "14|83"},
    };
    expectMended(cases, 240);
}

// A dot the engine read nothing for between two words; the engine's box of the glyph before it
// may reach over it. A condensed face sets its word space narrower: a dot that far off both words
// stands between them on a Greek or Cyrillic line ("4 порції · 35"), and on a Latin line it is not told.
TEST(MiddleDotsTest, RestoresADotLeftOutBetweenWords) {
    const auto [digits, read] = twoFigures(0, 76);
    const PixelRect d1 = digits[0], d2 = digits[1], d3 = digits[2], d4 = digits[3];
    // "4" and a small letter, a narrow word space holding a dot, then "35".
    const PixelRect letter{20, 20, 16, 20}, narrow3{63, 10, 18, 30}, narrow4{83, 10, 18, 30}, narrowDot{47, 22, 5, 5};
    const std::vector<PixelRect> narrow = {d1, letter, narrow3, narrow4, narrowDot};
    const auto readNarrow = [&](const char* letterRead) {
        return std::vector<RecognizedWord>{word(std::string("4") + letterRead, {d1, letter}), word("35", {narrow3, narrow4})};
    };
    const std::vector<DotCase> cases = {
        {"dot halfway between", read, digits + std::vector<PixelRect>{{52, 22, 6, 6}}, "14|\u00B7|83"},
        {"box of the glyph before over the dot", {word("14", {d1, {20, 10, 36, 30}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{{52, 22, 6, 6}}, "14|\u00B7|83"},
        {"stroke of the glyph before apart under its box", read,
         {d1, {20, 10, 12, 30}, {34, 12, 4, 10}, d3, d4, {52, 22, 6, 6}}, "14|\u00B7|83"},
        {"sign read beside the gap, where the dot may be", {word("14\uFF0C", {d1, d2, {38, 30, 2, 8}}), word("83", {d3, d4})},
         digits + std::vector<PixelRect>{{52, 22, 6, 6}}, "14\uFF0C|83"},
        {"speck in a glyph's margin", read, digits + std::vector<PixelRect>{{52, 24, 3, 3}}, "14|83"},
        {"dot set tight after a glyph", read, digits + std::vector<PixelRect>{{41, 22, 6, 6}}, "14|83"},
        {"colon", read, digits + std::vector<PixelRect>{{52, 14, 6, 6}, {52, 30, 6, 6}}, "14|83"},
        {"full stop on the baseline", read, digits + std::vector<PixelRect>{{52, 34, 6, 6}}, "14|83"},
        {"nothing between", read, digits, "14|83"},
        {"narrow word space of a Cyrillic line", readNarrow("\u043F"), narrow, "4\u043F|\u00B7|35"},
        {"narrow word space of a Latin line", readNarrow("x"), narrow, "4x|35"},
    };
    expectMended(cases, 140, MiddleDots::restoreBetweenWords);
}

// An Arabic line with one Arabic-Indic figure (rows 10 to 40) and a word whose letters join on the
// baseline, read right to left: the figure, the word, then what stands at the left end.
TEST(MiddleDotsTest, TellsADotOnAnArabicLineByItsOwnFigures) {
    const PixelRect eight{120, 10, 18, 30}, letters{50, 26, 50, 14};
    const std::vector<PixelRect> line = {eight, letters};
    const RecognizedWord joined = word("بر", {{76, 26, 24, 14}, {50, 26, 24, 14}});
    const std::vector<DotCase> cases = {
        {"dot read as a zero at the end", {word("٨", {eight}), joined, word("٠", {{20, 22, 6, 6}})},
         line + std::vector<PixelRect>{{20, 22, 6, 6}}, "٨|بر|·"},
        {"zero lower down stays", {word("٨", {eight}), joined, word("٠", {{20, 26, 6, 6}})},
         line + std::vector<PixelRect>{{20, 26, 6, 6}}, "٨|بر|٠"},
        {"zero of a figure stays", {joined, word("٨٠", {{20, 10, 18, 30}, {6, 22, 6, 6}})},
         {letters, {20, 10, 18, 30}, {6, 22, 6, 6}}, "بر|٨٠"},
        {"dot left out before the first glyph", {word("٨", {eight}), joined},
         line + std::vector<PixelRect>{{150, 22, 6, 6}}, "·|٨|بر"},
    };
    expectMended(cases, 180);
}

// A Cyrillic line's dot after a letter with marks of its own ("4 порції · 35"), read as a capital
// I or a backtick; on a Latin line those readings are left as they are.
TEST(MiddleDotsTest, TellsADotOnACyrillicLineFromAnIReadOverIt) {
    const PixelRect d1{0, 10, 18, 30}, letter{22, 10, 12, 30}, d3{70, 10, 18, 30}, d4{90, 10, 18, 30};
    const PixelRect dot{50, 22, 6, 6}, over{48, 12, 10, 28};
    // The "ї": a stem under two dots, the right one inside the window from the letter's middle.
    const std::vector<PixelRect> yi = {d1, {28, 18, 4, 22}, {23, 12, 3, 3}, {30, 12, 3, 3}, d3, d4};
    auto read = [&](const char* before, const char* middle) {
        return std::vector<RecognizedWord>{word(std::string("4") + before, {d1, letter}), word(middle, {over}), word("35", {d3, d4})};
    };
    const std::vector<DotCase> cases = {
        {"a Latin I", read("\u0457", "I"), yi + std::vector<PixelRect>{dot}, "4\u0457|\u00B7|35"},
        {"a Cyrillic I", read("\u0457", "\u0406"), yi + std::vector<PixelRect>{dot}, "4\u0457|\u00B7|35"},
        {"a backtick", read("\u0457", "`"), yi + std::vector<PixelRect>{dot}, "4\u0457|\u00B7|35"},
        {"a capital's stem stays", read("\u0457", "I"), yi + std::vector<PixelRect>{{50, 10, 5, 30}}, "4\u0457|I|35"},
        {"on a Latin line", read("x", "I"), yi + std::vector<PixelRect>{dot}, "4x|I|35"},
        // A figure's box over a colon's upper dot leaves the colon its two dots.
        {"a colon between figures stays",
         {word("\u0457", {letter}), word("6:45", {{40, 10, 26, 30}, {60, 12, 8, 26}, {72, 10, 18, 30}, {92, 10, 18, 30}})},
         {{28, 18, 4, 22}, {23, 12, 3, 3}, {30, 12, 3, 3}, {40, 10, 18, 30}, {62, 14, 4, 4}, {62, 26, 5, 5}, {72, 10, 18, 30}, {92, 10, 18, 30}},
         "\u0457|6:45"},
    };
    expectMended(cases, 140);
}

// A Latin letter before the dot whose box the engine set off its ink ("parts · 35"): its ink
// right of its box's middle, or its box stretched past the dot, is the letter's, not a second mark.
TEST(MiddleDotsTest, TellsADotBesideALetterBoxedOffItsInk) {
    const PixelRect d1{0, 10, 18, 30}, d3{70, 10, 18, 30}, d4{90, 10, 18, 30}, dot{50, 22, 6, 6};
    auto read = [&](const PixelRect& letterBox, const PixelRect& dashBox) {
        return std::vector<RecognizedWord>{word("4s", {d1, letterBox}), word("-", {dashBox}), word("35", {d3, d4})};
    };
    const std::vector<PixelRect> figures = {d1, d3, d4};
    const std::vector<DotCase> cases = {
        {"ink right of the box's middle", read({22, 20, 20, 20}, {48, 23, 8, 4}), figures + std::vector<PixelRect>{{33, 22, 8, 18}, dot},
         "4s|\u00B7|35"},
        {"box stretched past the dot", read({22, 20, 62, 20}, {44, 23, 5, 4}),
         figures + std::vector<PixelRect>{{22, 22, 12, 18}, {44, 22, 6, 6}}, "4s|\u00B7|35"},
        // A colon read in a word keeps its dots, however far the letter's box stretches over them.
        {"a colon in a letter's stretched box stays",
         {word("4s:", {d1, {22, 20, 30, 20}, {46, 22, 5, 18}}), word("35", {d3, d4})},
         figures + std::vector<PixelRect>{{22, 22, 12, 18}, {46, 22, 5, 5}, {46, 35, 5, 5}}, "4s:|35"},
        {"a flat hyphen stays", read({22, 20, 20, 20}, {46, 23, 10, 4}), figures + std::vector<PixelRect>{{33, 22, 8, 18}, {46, 24, 10, 3}},
         "4s|-|35"},
    };
    expectMended(cases, 140);
}

// A Han glyph before the dot is made of marks apart: the one right of its box's middle ("份",
// the right stroke of its "八") is the glyph's, not a second mark beside the dot.
TEST(MiddleDotsTest, TellsADotBesideAHanGlyphOfMarksApart) {
    const PixelRect d1{0, 10, 18, 30}, han{22, 10, 24, 30}, over{54, 20, 8, 20}, d3{70, 10, 18, 30}, d4{90, 10, 18, 30};
    const std::vector<PixelRect> glyphs = {d1, {22, 10, 4, 30}, {34, 22, 10, 18}, {40, 10, 4, 8}, d3, d4};
    const std::vector<RecognizedWord> read = {word("4", {d1}), word("\u4EFD\uFF0C35", {han, over, d3, d4})};
    const std::vector<DotCase> cases = {
        {"a comma read on the dot", read, glyphs + std::vector<PixelRect>{{56, 22, 6, 6}}, "4|\u4EFD|\u00B7|35"},
        {"a comma on the baseline stays", read, glyphs + std::vector<PixelRect>{{56, 34, 6, 6}}, "4|\u4EFD\uFF0C35"},
    };
    expectMended(cases, 140);
}

// The traditional Chinese line model reads the dot as a hyphenation point, a sign of its own
// only beside Han.
TEST(MiddleDotsTest, TellsADotAHanLineReadAsAHyphenationPoint) {
    const PixelRect d1{0, 10, 18, 30}, glyph{22, 10, 24, 30}, d3{70, 10, 18, 30}, d4{90, 10, 18, 30}, dot{56, 22, 6, 6};
    const std::vector<PixelRect> ink = {d1, glyph, dot, d3, d4};
    auto read = [&](const char* before) {
        return std::vector<RecognizedWord>{word("4", {d1}), word(std::string(before) + "\u2027", {glyph, {55, 21, 8, 8}}), word("35", {d3, d4})};
    };
    const std::vector<DotCase> cases = {
        {"after a Han glyph", read("\u4EFD"), ink, "4|\u4EFD|\u00B7|35"},
        {"after a Latin letter", read("A"), ink, "4|A\u2027|35"},
    };
    expectMended(cases, 140);
}

TEST(MiddleDotsTest, LeavesALabelWithoutTheScreenshotOrDigitsAsItIs) {
    const PixelRect d1{0, 10, 18, 30}, d2{20, 10, 18, 30}, d3{70, 10, 18, 30}, d4{90, 10, 18, 30};
    const std::vector<RecognizedWord> read = {word("14\u00B0", {d1, d2, {50, 23, 5, 5}}), word("83", {d3, d4})};
    auto words = read;
    MiddleDots::mend(words, nullptr);
    EXPECT_EQ(testing::labelText(words, "|"), "14\u00B0|83");
    // Lower-case letters only: no band to tell halfway up by.
    std::vector<RecognizedWord> letters = {word("ab\u00B0", {{0, 20, 18, 20}, {20, 20, 18, 20}, {50, 23, 5, 5}}),
                                           word("cd", {{70, 20, 18, 20}, {90, 20, 18, 20}})};
    const PixPtr gray = testing::inkBlocks(140, 60, {{0, 20, 18, 20}, {20, 20, 18, 20}, {50, 22, 6, 6}, {70, 20, 18, 20}, {90, 20, 18, 20}});
    MiddleDots::mend(letters, gray.get());
    EXPECT_EQ(testing::labelText(letters, "|"), "ab\u00B0|cd");
}

} // namespace
} // namespace kelvora::middle_dots_test
