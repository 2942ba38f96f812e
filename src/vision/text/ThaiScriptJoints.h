#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Where a Thai line turns to a number or a Latin code ("คำสั่งซื้อ 48213", "4K HDR ได้"), the
// engine's boxes stray too far off the glyphs to tell whether a space parts them, and the line's
// glyphs run together where the ink of neighbours nearly touches. The letters on the line, one
// piece of ink each, tell it: where the pieces agree in number with the letters read, the gap
// between the last letter of one script and the first of the other is measured, and the word
// cut there and its edges set to show it.
class ThaiScriptJoints {
public:
    // `label`'s words, in `gray` (8 bits per pixel, the screenshot).
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
