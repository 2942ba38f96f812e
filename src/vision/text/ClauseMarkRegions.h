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
// less off both; a middle dot kept as a region of its own, raised off the line, a word space or
// less off both. So are two regions with the stop of an abbreviation and a middle dot between
// them ("8 вер. · 7:15"), both shed: the stop on the baseline close after the left one, the dot
// a word space or so off it and off the right one. Used on Greek and Cyrillic lines, whose wide
// faces set such marks apart.
class ClauseMarkRegions {
public:
    // `gray`: the screenshot (8 bits per pixel) the regions were found on.
    static std::vector<TextRegion> join(Pix* gray, std::vector<TextRegion> regions);
};

} // namespace kelvora
