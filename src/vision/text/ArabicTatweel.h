#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A letter that joins the next one drawn alone before a quote or a name takes a tatweel ("لـ"):
// its stroke runs on flat along the baseline, which the engine reads as nothing, or it reads the
// stem and its foot as "٦" or "J". Where a word of an Arabic label reads as one such letter (a
// "٦" or "J" of lam's height too) and its ink ends on its left in a flat stroke on the line's baseline, no
// higher than a stroke is thick and no lower than its foot, the word gets its tatweel. A letter
// standing alone curls up or down at that end (a lam's bowl, a meem's tail). `glyphHeight`: the
// line's letters' height; `gray`: 8 bits per pixel.
class ArabicTatweel {
public:
    static void restore(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray);
};

} // namespace kelvora
