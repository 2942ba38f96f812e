#pragma once

#include "vision/text/PixPtr.h"

struct Pix;

namespace kelvora {

// Heavy display type (a black weight at title size) fills most of its glyphs' cells: scaled to
// the line model's size, the counters between its strokes close up and the engine reads the
// glyphs as nothing or as Latin letters. Its strokes thinned to a regular weight read again.
class StrokeWeight {
public:
    // The usual width of the dark strokes of `pix` (8 bits per pixel, dark ink on white), in its
    // pixels: the median length of the dark runs across its rows and columns, most of which
    // cross a stroke. 0 where it holds no ink.
    static double strokeWidth(Pix* pix);

    // `pix` with each dark stroke narrowed by a pixel on either side; null where that fails.
    static PixPtr thinned(Pix* pix);
};

}  // namespace kelvora
