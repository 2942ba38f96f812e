#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Hebrew line model runs a figure into the word beside it ("שיעור4" for "שיעור 4"): a
// figure has no place in its Hebrew words, so where the two meet it sets no space whatever the
// ink shows. The line's ink does show it: a word where a Hebrew letter and a Latin digit meet is
// cut there where the ink between them parts as wide as a word space, wider than any letter
// spacing of the face.
class HebrewFigureSpaces {
public:
    // `label`: one line's words; `glyphs`: the line's ink; `glyphHeight`: its glyphs' height.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight);
};

} // namespace kelvora
