#pragma once

#include <vector>

#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// A colon or a middle dot set a word space from the words on either side ("Livraison : 14 h",
// "8. Sept. · 7:15") stands further from its line's glyphs than the region finder chains a small
// mark, and is left a region of its own that cuts its label in two. Where such a lone mark stands
// between two regions of one line and one glyph size, about a word space from each, at a colon's
// or a middle dot's height, the three are one label.
class SpacedPunctuationRegions {
public:
    static std::vector<TextRegion> join(std::vector<TextRegion> regions);
};

} // namespace kelvora
