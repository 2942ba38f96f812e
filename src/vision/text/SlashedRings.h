#pragma once

#include <vector>

#include "vision/text/DigitRuns.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// An average or diameter sign opening a figure ("Ø Puls 142 bpm", "Ø 12 mm"): a ring a capital's
// height struck through by a slash from its lower left to its upper right. Line models without
// the glyph leave it out or read "@" in its place. The slash cuts the ring's counter in two, an
// upper left and a lower right part, each most of the ring's height: no other glyph holds that
// ("%" has two small counters, "8" and "B" two stacked, "@" one inside another).
class SlashedRings {
public:
    // A label's first word of one symbol, before other words, whose ink is such a ring is the
    // sign; a ring no symbol was read on, close before the first word, opens the label as a word
    // of its own. `label`: one label of a Latin line, left to right; `gray`: the screenshot, 8
    // bits per pixel.
    static void restore(std::vector<RecognizedWord>& label, Pix* gray);

    // Whether `cell` of `gray` is such a ring beside capitals and figures `height` tall (0: unknown).
    static bool isSlashedRing(Pix* gray, const DigitRuns::Cell& cell, double height);
};

} // namespace kelvora
