#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Hebrew line model now and then runs a figure into the word beside it ("שיעור4" for
// "שיעור 4"), though the line's ink shows the space: a word where a Hebrew letter and a Latin
// digit meet is cut there where the ink between them parts as a word space does, a fifth of the
// glyphs' height at least (letters stand far closer) and not much narrower than the line's own
// word spaces.
class HebrewFigureSpaces {
public:
    // `label`: one line's words; `glyphs`: the line's ink; `glyphHeight`: its glyphs' height.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight);
};

} // namespace kelvora
