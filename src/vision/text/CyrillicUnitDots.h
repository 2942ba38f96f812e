#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A compound unit after figures joins its parts with a middle dot ("3,2 кВт·год", "7,4 кВт·ч"),
// which the Cyrillic line models leave out as a speck between two letters ("кВтгод"), or read
// with a space after it as if it parted two words ("кВт· год"). The dot's ink is one small
// filled mark between two letters of the word, well above the baseline and below the
// x-height; where the screenshot (`gray`, 8 bits per pixel) shows one, it is put back, and
// the unit's parts are one word.
class CyrillicUnitDots {
public:
    static void restore(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
