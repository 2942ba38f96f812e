#pragma once

#include "vision/text/PixPtr.h"

struct Pix;

namespace kelvora {

// Heavy display type (a black weight at title size) fills most of its glyphs' cells: scaled to
// the line model's size, the counters between its strokes close up and the engine reads the
// glyphs as nothing or as Latin letters. Its strokes thinned to a regular weight read again.
class StrokeWeight {
public:
    // The mean width of the dark strokes of `pix` (8 bits per pixel, dark ink on white), in its
    // pixels: twice its dark area over the length of the edges between dark and light, which run
    // along both sides of each stroke. 0 where it holds no ink.
    static double strokeWidth(Pix* pix);

    // `pix` with each dark stroke narrowed by a pixel on either side; null where that fails.
    static PixPtr thinned(Pix* pix);
};

}  // namespace kelvora
