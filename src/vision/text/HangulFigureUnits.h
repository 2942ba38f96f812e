#pragma once

#include <functional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A unit syllable closing a grouped figure ("39,800원") stands a cell wide after narrow digits,
// and the Korean line model, set on figures, reads it as a digit and a sign ("39,8002!").
class HangulFigureUnits {
public:
    // Where a word of `words` is digits and group separators but for the symbols read over its
    // last column of ink (`glyphs`, the line's marks), and that column is a square cell as tall
    // as the digits and much wider than any: the word, its first symbol on the cell and the
    // cell's ink.
    struct Cell {
        std::size_t word = 0;
        std::size_t firstSymbol = 0;
        PixelRect ink;
    };
    static std::vector<Cell> unitCells(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // Each such cell takes the one syllable `readCell` (its ink read alone, Latin barred) reads
    // surely, in place of the symbols read on it.
    static void mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                     const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell);
};

}  // namespace kelvora
