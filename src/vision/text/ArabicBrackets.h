#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The engine may read a pair of brackets in a word of an Arabic line in the order drawn, left
// to right, where the line reads right to left: ")٨٦٪(" for "(٨٦٪)". A word whose only two
// brackets close before they open takes them the other way round.
class ArabicBrackets {
public:
    static void unmirror(std::vector<RecognizedWord>& label);
};

} // namespace kelvora
