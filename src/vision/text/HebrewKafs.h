#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A serif kaf (כ) opening a word is read as a bet ("כן" as "בן"): both are a roof, a right side
// and a base. A bet's base runs on past its right side; a kaf's base curves into it, so the
// letter's bottom rows end short of the rightmost ink of its middle rows.
class HebrewKafs {
public:
    // The first letter of each word of two letters or more, read as a bet, becomes a kaf where
    // its bottom rows in `gray` (8 bits per pixel) end left of its middle rows' right edge by a
    // thirtieth of its height, a pixel at least.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
