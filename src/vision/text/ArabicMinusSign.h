#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A minus sign beside a number of Arabic-Indic digits, which the Arabic line model reads as a
// letter of its own ("−٢" as "٢ ا"): a word of one glyph whose ink is a single flat bar at the
// digits' middle height, a narrow space off the number, becomes the number's sign. A bar read
// as nothing counts too where the ink shows it tight on the number's right, as a right-to-left
// line sets the sign, and nothing follows it.
// `gray`: 8 bits per pixel.
void restoreMinusBeforeArabicDigits(std::vector<RecognizedWord>& label, Pix* gray);

} // namespace kelvora
