#pragma once

#include <cstdint>
#include <vector>

#include "vision/text/PixelRect.h"

struct Pix;

namespace kelvora {

// Small digits of a light weight, whose ink cut at half the contrast loses what tells them: a
// three's middle tooth, lighter than the others, runs into a neighbour and leaves a two's shape;
// a stroke drawn thinner than a pixel breaks in two. On the grey pixels, cut at a quarter of
// the contrast, the teeth stand apart and the stroke is whole again.
class ArabicFaintDigits {
public:
    // The teeth along the top of the digit whose ink is `box` of an 8-bit grey image: the most
    // ink runs one row of its upper part crosses. 0 without contrast.
    static int teeth(Pix* gray, const PixelRect& box);

    // The glyph a mark read as `glyph` is: a two with three teeth is a three; any other glyph
    // is left as read.
    static char32_t told(Pix* gray, const PixelRect& box, char32_t glyph);

    // Whether ink of several pieces (`ink`: box.width * box.height, row by row, 1 for ink, over
    // `box` of the grey image) is one stroke: ink at a quarter of the contrast joins its pieces
    // inside the box.
    static bool joined(Pix* gray, const PixelRect& box, const std::vector<std::uint8_t>& ink);
};

} // namespace kelvora
