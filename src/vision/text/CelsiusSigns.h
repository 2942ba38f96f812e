#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The unit after a degree sign ("−3 °C") is its letter C, which the line models of several
// scripts read as a round look-alike ("° c", "°0", "°6", "°G", "° О") and set apart as a word of
// its own. No other reading follows the sign in a temperature.
class CelsiusSigns {
public:
    // In a left-to-right label, a round look-alike of C closing the word of a degree sign, or a
    // word of its own right after it, is the C of the sign's unit (one word with the sign) where
    // it stands close beside the ring (or is boxed over it and well past it) and half again as
    // tall or more.
    static void restore(std::vector<RecognizedWord>& label);
};

} // namespace kelvora
