#pragma once

#include <vector>

#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora {

// A middle dot between two items of one label ("Mo., 8. Sept. · 7:15") is a small mark the
// region finder may shed, and the gap it leaves, two word spaces and the dot, then cuts the label
// in two. Where two regions of one line, of one glyph size, stand a word space or so either side
// of one lone round mark halfway up their glyphs, and nothing else lies between them, they are
// one label again with the dot among its glyphs.
class MiddleDotRegions {
public:
    // `gray`: the screenshot (8 bits per pixel) the regions were found on.
    static std::vector<TextRegion> join(Pix* gray, std::vector<TextRegion> regions);
};

} // namespace kelvora
