#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A temperature in a line of Han or kana ("−3°C") comes back cut after its degree sign: the line
// model holds the sign as a glyph of its own cell, and the words' boxes stand a space apart
// where the ink of the sign and its unit's letter all but touches.
class TemperatureUnits {
public:
    // A word "C" or "F" (or one opening with it) after a word that ends in a degree sign, their
    // ink closer than a tenth of the line's height, joins that word.
    static void joinToDegreeSigns(std::vector<RecognizedWord>& words);
};

} // namespace kelvora
