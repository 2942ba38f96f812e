#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A Latin letter closing a number ("14C", "5G") on a line of another script comes back from
// that script's model as the round digit it resembles ("140", "146"). A digit of those shapes
// always encloses a counter; the letters do not, and a "G" has a spur on the right below its
// middle that a "C" leaves open.
class LettersAfterDigits {
public:
    // Each word of digits whose last glyph was read as "0", "6" or "9" but whose ink in `gray`
    // (8 bits per pixel, the screenshot) is one open stroke takes the letter instead.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
