#pragma once

#include <vector>

#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora {

// A colon or a middle dot set a word space from the words on either side ("Livraison : 14 h",
// "8. Sept. · 7:15") stands further from its line's glyphs than the region finder chains a small
// mark, and is left a region of its own that cuts its label in two. Where such a lone mark stands
// between two regions of one line and one glyph size, about a word space from each, at a colon's
// or a middle dot's height, the three are one label; a colon after a word only (small letters
// beside taller glyphs), not between a time picker's figures. A dash so spaced ("Espere — antes") is too
// thin to be a region: the lone flat mark halfway up the gap between two such regions joins them.
class SpacedPunctuationRegions {
public:
    // `gray`: the screenshot (8 bits per pixel) the regions were found on; without it, no dashes.
    static std::vector<TextRegion> join(Pix* gray, std::vector<TextRegion> regions);
};

} // namespace kelvora
