#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A minus sign beside a number of Arabic-Indic digits, which the Arabic line model reads as a
// letter of its own ("−٢" as "٢ ا"): a word of one glyph whose ink is a single flat bar at the
// digits' middle height, a narrow space off the number, becomes the number's sign.
// `gray`: 8 bits per pixel.
void restoreMinusBeforeArabicDigits(std::vector<RecognizedWord>& label, Pix* gray);

} // namespace kelvora
