#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// What the ink of a Thai line shows beside its reading: the marks stacked over its letters and
// the letters standing on the line.
class ThaiGlyphShapes {
public:
    // Thai sets no space between words but one between phrases, wider than any gap between the
    // letters of a word. Where the ink of `glyphs` (a line's marks, `glyphHeight` tall) leaves
    // such a gap between two Thai words, or a Thai word and a number, their ink is marked to end
    // and start at it, so that the space is kept (a Thai word boxed from inside that gap onto the
    // number's figure is moved back before it); elsewhere a gap between the ink of two Thai
    // words that the line does not show is closed.
    static void markPhraseSpaces(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, int glyphHeight);

    // The line model leaves out a stop closing a Thai label ("2.4 กม."): where the last of the
    // line's marks `glyphs` is a dot on the line after the ink the label's last word read, it
    // ends the word.
    static void restoreFinalStop(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);

    // Whether `symbols[sign]`, an "8" before an amount's digits, is the baht sign: its stroke
    // crosses the figure, so its box reaches above the digits that follow it (and as low), which
    // a real 8 does not. In some faces the stroke stands out only a little, but then on both
    // sides, more than an 8's curves do.
    static bool bahtStrokeShows(const std::vector<RecognizedSymbol>& symbols, std::size_t sign);
    // Whether the box of `symbols[sign]` stands within the band of the digits after it, as a
    // Latin "B" does ("โซน B2", a code) and the baht sign read as one, its stroke past them, does not.
    static bool standsInDigitsBand(const std::vector<RecognizedSymbol>& symbols, std::size_t sign);

    // What stands above a line's letters, from `pieces` (the connected pieces of its ink).
    struct MarksAbove {
        double letterHeight = 0;  // the median height of the full-size pieces
        double topLine = 0;       // where those start
        std::vector<PixelRect> marks;                             // small pieces above the top line
        std::vector<std::pair<PixelRect, PixelRect>> stacked;     // (lower, upper) marks one on another
    };
    static MarksAbove marksAbove(const std::vector<PixelRect>& pieces);
    // The area around `words` that takes in the marks above and below their letters whole, so
    // that none is cut into a piece of its own at its edge; empty for no words.
    static PixelRect lineArea(const std::vector<RecognizedWord>& words);
    // The middle of a line's letters: the median middle of the `pieces` about `letterHeight`
    // tall, or none.
    static std::optional<double> lettersMiddle(const std::vector<PixelRect>& pieces, double letterHeight);
    // The ink of the line of `words` in `gray` (8 bits per pixel, the screenshot): what stands
    // above its letters, and the letters, the pieces about as tall as the line's letters crossing
    // their middle inside the words, left to right. None where it cannot be measured.
    struct LineInk {
        MarksAbove above;
        std::vector<PixelRect> letters;
    };
    static std::optional<LineInk> lineInk(const std::vector<RecognizedWord>& words, Pix* gray);
    // The same from the line's connected marks, each boxed whole: `marks` every one, `letters`
    // those standing on the line inside the words, left to right.
    struct LineMarks {
        std::vector<PixelRect> marks;
        std::vector<PixelRect> letters;
    };
    static std::optional<LineMarks> lineMarks(const std::vector<RecognizedWord>& words, Pix* gray);
    // The height and baseline of a line's `letters`: their upper median height, and the upper
    // median bottom of those within a quarter of it. None for letters under 8 pixels tall.
    struct LetterLine {
        double height = 0;
        int baseline = 0;
    };
    static std::optional<LetterLine> letterLine(const std::vector<PixelRect>& letters);

    // Thai letters stand on the line one piece of ink each, apart from the marks above and
    // below them. The letters of `words` that stand on the line: Thai consonants and the vowels
    // set beside them (sara ae's two strokes count two, sara a's small dots none), and every
    // other letter or digit.
    static int lettersOnTheLine(const std::vector<RecognizedWord>& words);
    static int lettersOnTheLine(const std::string& text);  // the same, for one text
    // The pieces of `glyphs` (a line's marks) whose middle lies across `span` and that stand on
    // the line: about as tall as its letters, crossing their middle.
    static int piecesOnTheLine(const std::vector<PixelRect>& glyphs, const PixelRect& span);
    // Whether the ink of `gray` (8 bits per pixel, the screenshot) under the words shows a
    // piece on the line for each letter they read: then no letter was read out of another's ink.
    static bool inkHoldsEveryLetter(const std::vector<RecognizedWord>& words, Pix* gray);

    // Glyphs the engine takes for one another in every face, told apart by the ink of `gray`
    // (8 bits per pixel, the screenshot) under them: mai han-akat is a hook whose stroke ends
    // rising at its right (a loopless face's, a level stroke with a head standing up at its
    // left), sara i and its kin an arc whose right end comes down again; ป ฝ ฟ
    // draw their right stem up past the letters' tops, บ ผ พ end it there (a tall one read is
    // told by the piece its place in the line gives, against the other Thai letters' tops, not
    // the taller figures beside them). A vowel boxed off
    // its ink is found over the letter it follows, where the letters read and the pieces on the
    // line agree in number. Sara i read over an arc with a stroke up its right end, as tall as
    // the arc, is sara ii; mai han-akat read over ป ฝ ฟ where the letter's own piece carries a
    // level bar run into its stem's top, and no vowel's ink of its own, is sara i.
    static void readFromInk(std::vector<RecognizedWord>& words, Pix* gray);
    // The same for the vowels over the line alone, after the dictionary stage, which swaps one
    // for a look-alike that spells a word ("สตัท" as "สติท"): those of `words` whose box held
    // another text in `before`, the words as the engine read them. The ink shows which it is.
    static void readVowelsFromInk(std::vector<RecognizedWord>& words, Pix* gray, const std::vector<RecognizedWord>& before);

    // The cells of `box`, row by row, for the ink `piece` (its points) boxed by it: 1 ink, 2
    // background the box's rim reaches, 0 background the ink closes in (a loop).
    static std::vector<std::uint8_t> loopCells(const std::vector<std::pair<int, int>>& piece, const PixelRect& box);

private:
    // `swappedFrom`: for the vowels alone, the words as the engine read them; none for all.
    static void readShapesFromInk(std::vector<RecognizedWord>& words, Pix* gray, const std::vector<RecognizedWord>* swappedFrom);
};

} // namespace kelvora
