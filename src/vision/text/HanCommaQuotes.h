#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Traditional Chinese faces set the comma in the middle of its em, where the line models read it
// as a closing quote ("GB，共" as "GB’共"). A quote's mark hangs at the top of the glyphs beside it;
// the comma's stands about their middle.
class HanCommaQuotes {
public:
    // Each "’" or "'" right before a Han glyph, whose mark of the line's ink (`glyphs`, the one
    // its box holds the middle of) stands with its middle in the middle third of that glyph's
    // height and clear of its top, becomes "，".
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
