#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Hebrew line model knows the shekel sign well enough to read it onto other glyphs set
// before figures: a Latin "B" ("B2" as "₪2"), a "0" opening a code ("048217" as "₪48217") and
// a plus sign ("+12.4%" as "₪12.4%"). The sign draws two open hooks that enclose no ground, so
// a "₪" before a digit whose ink holds two counters stacked is a "B" where a straight stem runs
// down its left side (an "8" where that side bulges and narrows), one counter down its middle
// is a "0", and one piece with no counter, shorter than the figures after it and clear of both
// their top and foot, opening the label, is a plus sign. `gray`: the screenshot, 8 bits per pixel.
class ShekelSignInk {
public:
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
