#pragma once

#include <vector>

#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora {

// A large amount's thousands separator and zeros are small marks low on the line ("١٬٠٤٩"),
// which the region finder sheds: the gap they leave cuts the label after its first digit, and
// each part is then read as a label of its own ("١٬٠٤٩ ر.س" and "١٬٠٤٩٫٩٩"). Where the
// digits read from the ink of two neighbouring regions of one line, of one glyph size, run as
// one number from one region into the other, the two are one label again.
class ArabicSplitNumbers {
public:
    // `gray`: the screenshot (8 bits per pixel) the regions were found on.
    static std::vector<TextRegion> join(Pix* gray, std::vector<TextRegion> regions);
};

} // namespace kelvora
