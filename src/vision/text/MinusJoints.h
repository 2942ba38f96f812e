#pragma once

#include <optional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora {

// A minus set tight before a currency sign ("−₩4,750" in bold type) runs into the sign's bar, and
// the region finder gives the two one mark. The line model then reads the pair as a hyphen and
// the sign, or as one syllable ("개4,750"), and no stage that measures a minus sees its bar alone.
class MinusJoints {
public:
    // Where the first mark of a region holds such a bar: the column the bar ends at. The mark's
    // leftmost columns hold ink only in one thin band across the middle of its height, for at
    // least a third of that height, and the column after them reaches well above and below it;
    // past that stroke the band does not go on alone (a plus run into a digit).
    static std::optional<int> barEnd(Pix* gray, const PixelRect& mark);
    // `regions` (of `gray`, 8 bits per pixel) with each such first mark, as tall as the region's
    // glyphs and followed by two more, cut in two: the bar and the rest.
    static std::vector<TextRegion> cutLeadingBars(Pix* gray, std::vector<TextRegion> regions);
};

}  // namespace kelvora
