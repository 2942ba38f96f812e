#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Hebrew line model now and then ends a line's word with a full stop no ink shows, doubting
// the word for it ("מזג אוויר." over a title with no stop). A stop is a dot of its own on the
// baseline just past the word's last letter, on its left.
class HebrewFullStops {
public:
    // Drops the stop ending a word of `label` that holds Hebrew letters where no mark of the
    // line's ink (`glyphs`, of letters `glyphHeight` tall), a dot's size, sits on the baseline
    // just left of the word's other symbols.
    static void dropUnseen(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight);
};

} // namespace kelvora
