#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The engine's symbol boxes now and then slip a glyph along a Latin line ("episodios" with the
// box of the last "o" on the "i" before it, a final letter's box stretched over the next
// word), which misleads every mend that measures a letter by the ink under its box and hides
// word spaces. Where the line's ink falls into as many columns as the symbols read, and each
// letter's ink then stands where its shape reaches (ascenders and capitals above the x-height,
// descenders below the baseline), the symbols take those columns in reading order. A double
// quote whose two strokes stand apart ("„", "“") takes both its columns where the line has one
// more column for each such quote.
class GlyphPlaces {
public:
    // `label`: one line's words, left to right; `glyphs`: its ink marks. The whole line is
    // placed where its columns and symbols agree, else each word over the columns of its box.
    static void placeSymbols(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
