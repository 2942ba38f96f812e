#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The small "р" and "у" hang below the baseline where their capitals stand on it, and the
// Cyrillic line model, which reads shapes, takes a word's capital "Р" or "У" for the small letter
// ("ряд 6" for "Ряд 6"). A word's first letter read so whose own ink ends on the label's baseline
// (the foot of its other letters and figures) and reaches well above its x-height is the capital.
// `glyphs`: the line's marks; where serifs join a letter to its neighbours, the screenshot
// (`gray`, 8 bits per pixel) down its box's middle.
class CyrillicDescenderCapitals {
public:
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, Pix* gray);
};

} // namespace kelvora
