#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The line model now and then reads one figure twice ("711 %" for "71 %", "4220 MB", "(866%)"),
// most where figures set tight run their ink together: the two readings stand side by side with
// boxes that overlap, and the glyph under them holds more symbols than it has room for figures.
class FiguresReadTwice {
public:
    // Each digit read again right after the same digit, their boxes overlapping, is dropped where
    // the line's `glyphs` (the region's marks) under either of them are too narrow for the figures
    // read there, or its middle stands between them.
    static void drop(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);

    // A figure boxed on a sliver (a fifth of its height wide at most) right before the same figure
    // on a box of its own, in its word or opening the next, is that figure read twice ("2,5 5화"
    // for "2, 5화", the sliver at the comma's end): it is dropped.
    static void dropSlivers(std::vector<RecognizedWord>& label);
};

} // namespace kelvora
