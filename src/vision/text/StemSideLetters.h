#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Chinese line models read a Latin "b" as "p" ("142 bpm" as "142 ppm") and a "d" as "q", or
// the other way round: each pair shares a bowl and a stem, but the stem of "b" and "d" rises from
// the baseline to the ascenders, that of "p" and "q" drops from the x-height below the baseline.
// The letter's own ink tells which.
class StemSideLetters {
public:
    // Each "b", "d", "p" or "q" in a word that holds a letter of the x-height alone ("m", "o")
    // takes the form its mark of the line's ink (`glyphs`) shows against those letters' tops and
    // feet: rising plainly above their tops and standing on their feet, or dropping plainly below
    // their feet from their tops.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
