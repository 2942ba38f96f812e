#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A figure one in a line of Han ("约可用 1 天"): a serif face's foot and flag on the stem read as
// the two bars of "工", in place of the one or as a second glyph after it ("约可用工天", "约可用 1
// 工天"). The glyph's own ink tells them apart: a one is a narrow stem, "工" spans its cell.
class HanFigureOnes {
public:
    // Each "工" whose ink is one narrow upright piece becomes a one; one read just after a one
    // over that same ink is dropped. `gray`: the screenshot, 8 bits per pixel.
    static void mend(std::vector<RecognizedWord>& words, Pix* gray);
};

} // namespace kelvora
