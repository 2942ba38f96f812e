#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The engine may read the comma ending an Arabic word as a closing guillemet ("الاثنين»" for
// "الاثنين،"), most where the comma's tail hangs a little under the baseline. Where a word ends
// in a "»" read over one small stroke whose foot stands within 0.3 of the letters' height of the
// baseline, taller than wide with its head at the foot, and no twin stroke beside it (a
// guillemet draws two chevrons), in a line that opens no quote, it is the comma. So is a "«"
// opening a word of Latin capitals and figures over such a stroke ("«F" for "F،": the comma after
// a code stands on its left), read after the code.
// `glyphHeight`: the line's letters' height; `gray`: 8 bits per pixel.
class ArabicGuillemetCommas {
public:
    static void restore(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray);
};

} // namespace kelvora
