#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line model reads a "ㅎ" lead over a flat vowel as "ㅇ" in small type ("오후" as "오우"):
// the two leads share the ring, and a "ㅎ" caps it with a bar and a tick. Over a flat vowel the
// lead stands alone in the syllable's top, and the cap lies over the ring with ground between.
class HangulLeadCaps {
public:
    // Each syllable of `label` led by "ㅇ" over a flat vowel whose ink in `gray` (8 bits per
    // pixel, the screenshot) caps the ring with a bar as wide as it becomes the syllable led by
    // "ㅎ".
    static void restore(std::vector<RecognizedWord>& label, Pix* gray);
};

}  // namespace kelvora
