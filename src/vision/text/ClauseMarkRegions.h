#pragma once

#include <vector>

#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora {

// A comma or a dash parting a label's clauses ("−3°, сніг", "Подождите — это важно") is a small
// mark the region finder may shed, or keep as a region of its own, and the word spaces beside it
// then cut the label in two. Where two regions of one line, of one glyph size, have between them
// one lone mark of such a shape, they are one label again with the mark among its glyphs: a
// comma on the baseline reaching under it, set close after the left one and a word space or
// less off the right one; a dash, a long flat bar halfway up the small letters, a word space or
// less off both. Used on Greek and Cyrillic lines, whose wide faces set such marks apart.
class ClauseMarkRegions {
public:
    // `gray`: the screenshot (8 bits per pixel) the regions were found on.
    static std::vector<TextRegion> join(Pix* gray, std::vector<TextRegion> regions);
};

} // namespace kelvora
