#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// He (ה) and het (ח) are both a roof on two legs, and the line model takes a serif he for a het.
// Every face draws het's legs joined to its roof and sets he's left leg free of it: a letter read
// as het whose ink is a roof with a short leg standing apart under its left end, from halfway
// down to the line, is a he. Qof's free leg hangs below the line: a letter read as he whose
// free leg reaches well below the roof's foot is a qof.
class HebrewLetterInk {
public:
    // `label`: one line's words; `gray`: the screenshot, 8 bits per pixel.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
