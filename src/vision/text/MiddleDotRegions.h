#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"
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
    // `gray`: the screenshot (8 bits per pixel) the regions were found on. With `hebrew`, a
    // letter's geresh the region finder left out of the region after the dot may stand beside it.
    static std::vector<TextRegion> join(Pix* gray, std::vector<TextRegion> regions, bool hebrew = false);

    // A label wrapped after its separator ends its line with the dot ("seg., 8 de set. ·"), a
    // word space or so after the last glyph, which the region finder sheds too: the one round
    // mark halfway up a region's glyphs just after it, with no more ink on the line for two
    // glyph heights after it, is taken among its glyphs.
    static std::vector<TextRegion> takeTrailingDots(Pix* gray, std::vector<TextRegion> regions);

    // The line model leaves such a dot out, or reads it as a hyphen the junk filter drops: a
    // round raised mark ending `region`, a word space or so after the last symbol of `label`
    // (one label of the region's reading), that no symbol covers, closes the label as a word "·".
    static void readTrailingDot(std::vector<RecognizedWord>& label, const TextRegion& region);
};

} // namespace kelvora
