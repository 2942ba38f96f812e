#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Cyrillic line model reads a small "б" after a capital as a six ("Сб" as "C6"): both hang
// a round bowl at their foot off a stroke up to the capitals' height. Where the stroke ends
// tells a "б" surely in most faces: it ends in a flag at its top right, the highest ink of the
// letter, where a six curls its stroke over from its middle. A short word of a capital and
// such a glyph is given back as a Cyrillic capital and "б".
class CyrillicDigitLookalikes {
public:
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
