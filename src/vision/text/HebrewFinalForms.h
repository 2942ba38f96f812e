#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Final nun (ן) and final kaf (ך) are a vav (ו) and a resh (ר) carried on below the line, and
// the line model takes a serif vav for a final nun, and a serif resh ending a word for a final
// kaf. A final form ends its word: one read inside a word whose ink stops at the line is the
// letter without the tail, and so is a final kaf ending one.
class HebrewFinalForms {
public:
    // `label`: one line's words; `gray`: the screenshot, 8 bits per pixel.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
