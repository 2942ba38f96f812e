#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Hebrew amounts write their decimals after a stop ("−₪4.75"); the line model now and then
// reads a serif face's round stop as a comma ("−₪4,75"). A comma's tail hangs under the
// digits' baseline; a stop is a dot sitting on it.
class HebrewDecimalStops {
public:
    // A comma between two digits, ending the amount's last group of one or two digits, becomes
    // a stop where the one mark of the line's ink (`glyphs`) under it is no taller than wide by
    // more than a fifth and reaches under the digits' baseline by less than a tenth of their height.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
