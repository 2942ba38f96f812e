#pragma once

#include <leptonica/allheaders.h>

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The line model may read a geresh twice, as itself and as a yod after it ("ב׳י", "דק׳י"),
// the yod's box on the geresh's stroke, on blank ground beside it or on the comma after it. A
// real yod after a geresh ("ג׳יפ") is a stroke of its own at the top of the line.
class HebrewRepeatedMarks {
public:
    // Drops each yod that follows a geresh in the label's words where the ink of `gray` (8 bits
    // per pixel, the screenshot) under the yod's box holds no piece but the geresh's.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);

    // The line model may read one figure of a Hebrew line twice, as two words side by side
    // ("8 8" for "8"): of two such words of one and the same figure over the columns of one of
    // the region's `glyphs` and no other, the one less over it goes.
    static void dropFiguresReadTwice(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);

    // Whether `pieces`, the ink about a geresh boxed `geresh` and a yod boxed `yod` after it,
    // hold a piece under the yod's box that is not the geresh's (the piece most under its box)
    // and starts in the geresh's upper half.
    static bool yodHasInkOfItsOwn(const PixelRect& geresh, const PixelRect& yod, const std::vector<PixelRect>& pieces);
};

} // namespace kelvora
