#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The stop after a letter of a Thai abbreviation ("ก.ย.") stands on the line at the letter's
// foot, where sara u hangs under it; the line model reads it as that vowel ("กุย."), or as both
// ("ก.ุย."). A vowel under a letter whose ink shows nothing below the line is no vowel: it is
// the stop the ink shows after the letter, or nothing where that stop was read.
class ThaiStopMarks {
public:
    // `pieces`: the connected pieces of the line's ink, `letters` those of them standing on the
    // line, left to right, one for each letter of `label` read on the line.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& pieces,
                     const std::vector<PixelRect>& letters);
    // The same, the pieces found in `gray` (8 bits per pixel, the screenshot) around the label.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
