#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Han and Hangul glyphs fill square cells, while Latin letters stand narrower than tall: a word
// the engine read as Latin letters whose box gives each letter a cell about as wide as the word
// is tall is more likely glyphs of those scripts ("사용을" read as "AZS" beside "Bluetooth").
class SquareCellWords {
public:
    // The words of two or more Latin letters (no digit; punctuation allowed) set in such cells.
    static std::vector<std::size_t> latinInSquareCells(const std::vector<RecognizedWord>& words);

    // The pitch of such cells in a line's ink (`glyphs`): the usual step between the left edges
    // of neighbouring columns about a glyph's height apart. Glyphs set tight run into one
    // column; the steps of those that stand apart still tell it. 0 where none do.
    static int pitch(const std::vector<PixelRect>& glyphs);

    // The line's ink cut into those cells, left to right: the cells are laid a pitch apart from
    // the line's first column, and each holds the columns whose middle lies in it. None where
    // the ink shows no pitch.
    static std::vector<std::vector<PixelRect>> cells(const std::vector<PixelRect>& glyphs);

    // How many cells a pitch apart the ink's columns (`InkGaps::columns`, at least one) span,
    // from the first one's left edge to the last one's; `pitch` above 0.
    static long cellsFromLefts(const std::vector<std::pair<int, int>>& columns, int pitch);

    // The box of one cell's glyphs; empty where it holds none.
    static PixelRect cellBox(const std::vector<PixelRect>& cell);

    // The engine now and then boxes a glyph of such cells on a dot after it (a middle dot, an
    // ellipsis) and the glyph before it over both their cells ("人份 ·" as "人" over two cells,
    // "份" on the dot). Such a pair shares the wide box again, a cell each, and the dot is left
    // to the punctuation's own mends. The words whose boxes move lose their known ink.
    static void placeGlyphsOffDots(std::vector<RecognizedWord>& words);
};

}  // namespace kelvora
