#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A dash closing a line of Han or kana ("バッテリー（86%）—", where the text runs on to the next
// line) stands past the region found for the line, and goes unread. Where the ink right after the
// line's last word, within a glyph's width, is one flat stroke across the glyphs' middle, about as
// long as they are tall, with nothing else up to a glyph's width past it, the line ends with an
// em dash. A stroke before more ink (a minus opening a figure, a rule running on) stays off it.
// `glyphHeight`: the line's glyphs' height; `gray`: 8 bits per pixel.
class HanLineEndDashes {
public:
    static void restore(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray);
};

} // namespace kelvora
