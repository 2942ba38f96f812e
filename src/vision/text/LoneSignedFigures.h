#pragma once

#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A short signed figure set large on its own ("+1" on a badge, "−2" on a key): the line models of
// every script read the line as nothing, the sign throwing them off the digit after it. The figure
// read alone comes back, and the sign is plain to see in the ink: a plus's two bars crossing at
// their middles, a minus's one flat bar across the middle of the figure's height.
class LoneSignedFigures {
public:
    // The sign a line's marks (`glyphs`, left to right, of `gray`, 8 bits per pixel) open with
    // before a figure: "+", "−" (a bar as wide as a figure), "-" (a shorter one), or empty.
    static std::string openingSign(Pix* gray, const std::vector<PixelRect>& glyphs);
    // Whether a reading (`words`) of such a line (`glyphs`) lost its figure to the script's
    // letters ("+1" as "十」"): no digit read, and each mark after the sign as narrow as a figure,
    // not as a Han glyph or a wide letter.
    static bool figureReadAsLetters(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);
    // `figure` (the marks after the sign, read alone) with `sign` drawn at `mark` put before it,
    // where it reads as one word of digits only that the engine is fairly sure of; false and
    // unchanged otherwise.
    static bool join(std::vector<RecognizedWord>& figure, const std::string& sign, const PixelRect& mark);
};

}  // namespace kelvora
