#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Korean line model, in light serif type, sets a word space after the group comma of an
// amount ("₩23, 100" for "₩23,100"): a word that reads as the start of an amount (a sign or
// not, one to three figures, whole groups of three, then a comma), followed on its line by a
// word opening with a group of exactly three figures, is that amount run on.
class HangulAmountCommas {
public:
    // `label`: one line's words, left to right.
    static void join(std::vector<RecognizedWord>& label);
};

}  // namespace kelvora
