#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Arabic model now and then ends a short word with a mark it makes of the word's own edge
// ("جمعة." or "'جمعة/"): a symbol a few pixels wide standing the whole height of the letters at
// the first or last column of their ink, or one boxed far over and under the word. A mark of
// punctuation has ink of its own; this one lies on a letter's or on none.
class ArabicStrayEdges {
public:
    // Drops, from the ends of the label's Arabic words, each symbol without a letter or digit
    // that holds none of the region's glyphs (`glyphs`, the detector's ink boxes) in its
    // columns and is either a sliver (4 px wide, or a sixth of its height, and three quarters as
    // tall as its word at least) or half again as tall as its word.
    static void drop(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
