#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Arabic model now and then reads a sliver of a word's own ink as a figure of its own: the
// tail of a final noon ("شحن 5 قريبة"), a noon's tail and dot ("٠."), or a qaf's head the line
// read apart from the rest of its word ("9 قريبة"). A figure has ink of its own; this one lies
// on a glyph another Arabic word of the line holds.
class ArabicFigureSlivers {
public:
    // Drops each word of one or two figures (Latin or Arabic-Indic, with a stop or a comma at
    // most) whose columns share under half of every glyph of the line's ink (`glyphs`, the
    // detector's boxes) they reach, each such glyph held for half its width at least by a word
    // with Arabic letters. Glyphs under half `glyphHeight` tall (dots, a figure zero) do not
    // count, and a word reaching no other glyph stays.
    static void drop(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight);
};

} // namespace kelvora
