#pragma once

#include <functional>
#include <vector>

#include "vision/text/PixelRect.h"

namespace kelvora {

// In a right-to-left line a temperature's degree sign stands left of its figures ("°31"), and the
// line model, thrown by the ring there, may read the figure beside it as a comma (",1"), whether
// the glyph finder ran the ring into the figure's glyph or not. The figures' ink without the ring
// reads again.
class DegreeRings {
public:
    // The connected pieces of a glyph's ink.
    using Pieces = std::function<std::vector<PixelRect>(const PixelRect& glyph)>;

    // `glyphs`: a number's ink, left to right or not. Those glyphs without a ring that leads a
    // figure: a piece about as wide as tall, a third to half the figures' height, in their upper
    // half with no ink under it (a colon's dot has its twin), with a figure's ink next on its right (in its glyph, the rest of the ink wholly right
    // of it; else the next glyph, a word space off at most). A glyph of the ring alone is left out,
    // a glyph it leads is cut past it (two pixels more, which a crop grows a glyph's box by).
    // Empty where no ring leads a figure.
    static std::vector<PixelRect> withoutRings(const std::vector<PixelRect>& glyphs, const Pieces& piecesOf);
};

} // namespace kelvora
