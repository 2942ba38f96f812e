#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line model reads the ring of a kana's semi-voiced mark as the two ticks of its voiced
// mark in light serif type ("ピザ" as "ビザ"): the two marks differ only there. A ring is one
// small piece of ink around a hole, standing free at the glyph's upper right; the ticks hold no
// hole.
class KanaSoundMarks {
public:
    // Each kana of the h-row read with the voiced mark takes the semi-voiced one where its ink
    // (`gray`) shows a ring in the mark's place.
    static void mend(std::vector<RecognizedWord>& words, Pix* gray);
};

} // namespace kelvora
