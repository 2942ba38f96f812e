#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Beside a sign on a Thai line (a middle dot or a dash between phrases, an opening quote, a
// number after an abbreviation's stop) the engine's boxes stray over the sign's ink or the
// letter's, so the space the screen leaves there is lost ("4 ที่· 35", "ลบอัลบั้ม“ฤดู", "อ.14").
// The line's glyphs show where the ink parts.
class ThaiSignSpaces {
public:
    // `label`'s words on the line of `glyphs` (the line's ink, left to right), `glyphHeight` its
    // letters' height: the ink edges of the words at each such joint are set at the free columns
    // of ink between them, and a stop read at the head of a number goes back to the Thai word it
    // closes.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight);
};

} // namespace kelvora
