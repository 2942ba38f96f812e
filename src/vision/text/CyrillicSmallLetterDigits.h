#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Cyrillic line model reads a small "з" or "о" beside a figure as the digit it resembles,
// and runs it into the figure ("3 з 12" as "33 12"). Figures stand as tall as capitals; these
// letters stand a small letter's height on the same line. A "3" or "0" whose ink in `gray`
// (8 bits per pixel, the screenshot) stands on the line's figures' foot but well short of
// their height is given back as the letter; the word space after the figure parts them later.
class CyrillicSmallLetterDigits {
public:
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
