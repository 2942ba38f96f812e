#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A minus sign beside a number of Arabic-Indic digits, which the Arabic line model reads as a
// letter of its own ("−٢" as "٢ ا", "٢ اسم") or as Latin figures ("٢ 03"): a word of up to three
// glyphs whose ink is a single flat bar at the digits' middle height, a narrow space off the number, becomes the number's sign. Among
// Arabic words the line runs right to left and a bar on the number's left is a dash after it
// ("الدرس ٤ – الفعل"). A bar read as nothing counts too where the ink shows it tight on the
// number's right, as a right-to-left line sets the sign, or on the left of a number standing
// alone, which runs left to right, and nothing follows it. A large number alone with one short
// word the engine boxed off the bar (on a sliver of it, or on the number's other side) takes the
// bar the ink shows beside it. The sign is boxed on its ink.
// `gray`: 8 bits per pixel.
void restoreMinusBeforeArabicDigits(std::vector<RecognizedWord>& label, Pix* gray);

} // namespace kelvora
