#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A code of figures and capitals ("4K HDR") in a line of any script stands at letter spacing,
// yet line models part it where a face sets a wide figure beside a capital ("4 K HDR"), and run
// two codes into one where a serif face sets their space narrow ("4KHDR"). The line's ink tells
// both: its word spaces, and the gaps between the code's own glyphs.
class LatinCodeSpaces {
public:
    // Joins a word of figures to a lone capital (Latin, Cyrillic or Greek) of their height after
    // it on its line where their ink stands closer than three fifths of the line's other word
    // spaces and a third of their height. Outside Han lines (whose stages space Latin words of
    // their own), parts a word of Latin capitals and figures where its ink (`glyphs`, the line's)
    // parts as a Han line's Latin words do.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, bool hanLine);
};

} // namespace kelvora
