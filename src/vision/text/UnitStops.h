#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A unit abbreviated after figures ends in a full stop ("5,8 χλμ.", "350 γρ.", "5 хв."), which
// the line model leaves out as a speck beside the word. The stop's ink is one small filled mark
// on the figures' baseline, last in the label and close after its last letter; where the
// screenshot (`gray`, 8 bits per pixel) shows one, it is put back.
class UnitStops {
public:
    static void restore(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
