#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A quote closing a number ("2024” ואת") stands between the number and the Hebrew word after it,
// and the line model gives it to the word as an opening quote ("\"ואת"). Its shape tells which it
// is: a closing quote's strokes are heavy at the top and taper down, an opening quote's the other
// way up.
class HebrewNumberQuotes {
public:
    // `label`: left to right; `glyphs`: the line's ink pieces; `glyphHeight`: its letter height;
    // `gray`: the screenshot, 8 bits per pixel. A word opening with a straight quote, on the left
    // of a word of figures that no quote closes: where the marks at the top of the line between
    // them (none taller than half a letter) are heavier at their top, the quote ends the
    // number as "”".
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight, Pix* gray);

    // Whether the ink of `gray` in `box` is heavier in its top quarter than in its bottom one, by
    // a tenth at least.
    static bool heavierAtTop(Pix* gray, const PixelRect& box);
};

} // namespace kelvora
