#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The stop after a letter of a Thai abbreviation inside a line ("ก.ย. · 7:15", "อ. 14") is a
// small dot on the line that the engine often leaves out, or reads over the ink of the sign
// after it (".·"). A dot on the line that no symbol stands over, just after a Thai letter, is
// that letter's stop.
class ThaiLetterStops {
public:
    // `label`'s words on the line of `glyphs` (the line's ink): each such dot goes after the
    // letter it follows, and a stop read over the middle dot after it is dropped.
    static void restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
