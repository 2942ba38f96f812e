#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The engine may read a pair of brackets in a word of an Arabic or Hebrew line in the order
// drawn, left to right, where the line reads right to left: ")٨٦٪(" for "(٨٦٪)", ")86%(" for
// "(86%)". A word whose only two brackets close before they open takes them the other way round.
class ArabicBrackets {
public:
    static void unmirror(std::vector<RecognizedWord>& label);
};

} // namespace kelvora
