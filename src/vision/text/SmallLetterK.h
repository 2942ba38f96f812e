#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A small "k" reaches as high as a capital "K", and the line model often takes it for one
// ("KWh" for "kWh"). Their arms tell them apart in every face: a capital's upper arm reaches the
// stem's top, a small letter's starts at the x-height. A Latin "K" whose ink right of its stem
// starts a fifth or so of the stem's height below its top, while its stem stands full height
// and its leg reaches the foot, is the small letter.
class SmallLetterK {
public:
    // `label`: one line's words; `gray`: the screenshot (8 bits per pixel).
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
