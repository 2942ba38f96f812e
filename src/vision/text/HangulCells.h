#pragma once

#include <functional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A Hangul syllable the line model reads as a Latin letter or a digit ("팀" as "8", the "를" of
// "420MB를" as "S") keeps a syllable's size: as tall as the line's other syllables and about as
// wide, where Latin capitals and figures stand a fifth lower. The ink tells those symbols apart.
class HangulCells {
public:
    // The symbols of `words` (word, symbol) read as one Latin letter or digit whose ink among
    // `glyphs` (the line's marks) stands as tall as the line's Hangul syllables and a syllable's
    // width, or as wide as two or more such marks; or read as an ASCII sign on a whole mark of
    // that size ("문" as "="). On a line of one syllable, only one whose ink stands a tenth
    // taller than the line's other Latin and figures, or the letter below. With `gray` (the
    // screenshot), a letter read on a mark it shares with a bold capital it touches stands on its
    // part of that mark ("F열 7–8번" read as "FS 7-8번"), which one syllable of a single cell
    // measures too. Small letters set after a syllable that stand on one syllable's marks
    // together ("하" of "삭제하고" read as "St") are found by the first of them.
    struct At {
        std::size_t word, symbol;
        PixelRect ink;
        std::vector<PixelRect> cells;  // one per syllable: `ink`, or the marks of a letter two syllables wide
        bool sign = false;             // an ASCII sign, not a letter or figure: never read alone
    };
    static std::vector<At> latinOfSyllableSize(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                               Pix* gray = nullptr);

    // The marks among `glyphs` of a syllable's size under no symbol of `words`, between the line's
    // first symbol and its last: the line model now and then skips the syllables set tight after
    // a quote ("‘현관문’" read as "‘현’"). First among them, the unread marks close before the
    // line's first symbol where together they make one such cell: it drops a first syllable
    // whose lead and vowel stand apart too ("저장한" read as "장한"). None on a line of fewer
    // than two syllables.
    static std::vector<PixelRect> unreadCells(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // The words of `words` the line model read as Latin letters ("운송장" as "ESSA") over marks
    // among `glyphs` that each stand a syllable's cell: a tenth taller than the line's other Latin
    // and figures at the least, and about as wide as tall. None on a line with fewer than two
    // other such symbols to measure by.
    static std::vector<std::size_t> latinOverSyllableCells(const std::vector<RecognizedWord>& words,
                                                           const std::vector<PixelRect>& glyphs);

    // Whether `read`, a word of `words` read again on its own ink, reads as Hangul surely where
    // its word's confidence does not: set tight in quotes, a word of syllables the line took for
    // Latin ("‘현관문’" as "‘Ae’") reads again as its syllables, each sure, but with its quotes as
    // look-alike signs ("“현관문:") that take the word's confidence down. Every syllable is read
    // at 0.9 or more and stands on ink (among `glyphs`) about as tall as the line's other
    // syllables (a flat "문" a little lower), where a code's capitals stand a fifth lower ("HD"
    // read barred as "너"); only signs come before the first or after the last, none between.
    static bool readsSurelyAsSyllables(const RecognizedWord& read, const std::vector<RecognizedWord>& words,
                                       const std::vector<PixelRect>& glyphs);

    // The engine now and then boxes a syllable on its vowel alone ("개" of "3개" on "ㅐ", or on
    // "ㅐ" and the next syllable), and the ink before that box read again takes the lead for a
    // figure ("37개"). The left edge of the ink of `word`'s first symbol among `glyphs`: where the
    // marks between its box's left edge and the next symbol's are a syllable's sliver (under half
    // of `glyphHeight`, the line's glyphs' height), that of the mark set tight before them when
    // the two make a cell no wider than that height; else the box's.
    static int inkLeftOfFirstSyllable(const RecognizedWord& word, const std::vector<PixelRect>& glyphs, int glyphHeight);

    // Each such symbol takes the one syllable that `readBarred` (the line read again with Latin
    // letters and digits barred, asked only where there is such a symbol) reads surely on its ink.
    // Where that reading does not, `readCell` (the same on the symbol's ink alone, when given)
    // may: barred from a code's letters and figures, the line model reads them as signs that
    // draw the syllable beside them in ("420MB를" as "\/를", the syllable doubted). Either way the
    // symbol takes the letters and signs read on the rest of its ink with it ("에" read "0|",
    // "약" read "OF"); a sign is never read alone. A letter over two or more cells takes a syllable on each where the line
    // read barred reads each surely, split where that reading spaces them. Each unread cell takes
    // the syllable read surely on it, in the word before it where no space parts them; the
    // first cell, in the word after it. A syllable read for a symbol stands a word apart from a
    // figure after it whose ink keeps a fifth of the cell's height off.
    static void rereadAsSyllables(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                  const std::function<std::vector<RecognizedWord>()>& readBarred,
                                  const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell = {},
                                  Pix* gray = nullptr);

    // The symbols of `words` whose middle lies across `mark`'s columns: how many, and whether a
    // syllable is among them. A mark under two ("F열" touching in a bold face) tells neither's size.
    struct Over {
        std::size_t symbols = 0;
        bool syllable = false;
    };
    static Over symbolsOver(const PixelRect& mark, const std::vector<RecognizedWord>& words);
};

} // namespace kelvora
