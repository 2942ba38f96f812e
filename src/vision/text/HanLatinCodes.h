#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Latin codes in lines of Han or kana: flight, seat and parcel codes set in capitals ("班機 CI
// 1172"). The line models of these scripts read a capital I as a small l, whose ink in a sans
// face is the same bar.
class HanLatinCodes {
public:
    // A word of capitals and figures but for a small "l" among them ("Cl", "Cl1172") takes a
    // capital I there, where the line holds Han or kana.
    static void restoreCapitalI(std::vector<RecognizedWord>& words);
};

} // namespace kelvora
