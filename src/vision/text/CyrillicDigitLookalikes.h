#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Cyrillic line model reads a small "б" after a capital as a six ("Сб" as "C6") and a six
// after a capital as "б" ("A6" as "Аб"): both hang a round bowl at their foot off a stroke up
// to the capitals' height. Where the stroke ends tells them, in every face: a "б" ends it in a
// flag at its top right, the highest ink of the letter, a six curls it over and down to its
// end. A short word of a capital and such a glyph is given back as the ink tells: a Cyrillic
// capital and "б", or a Latin capital and a six.
class CyrillicDigitLookalikes {
public:
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
